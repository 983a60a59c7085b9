#include "core/bit_transforms.h"

#include <bit>
#include <cstring>

#include "core/workspace.h"

namespace dotmold {

std::uint8_t reverseBits(std::uint8_t b) {
    std::uint8_t c = 0;
    for (int i = 0; i < 8; ++i) {
        c = static_cast<std::uint8_t>(c | (b & 1));
        b = static_cast<std::uint8_t>(b >> 1);
        if (i != 7) c = static_cast<std::uint8_t>(c << 1);
    }
    return c;
}

void reverseBitsOfEach(std::span<std::uint8_t> bytes) {
    std::size_t i = 0;
    for (; i + 8 <= bytes.size(); i += 8) {
        std::uint64_t x;
        std::memcpy(&x, bytes.data() + i, sizeof x);
        x = ((x >> 1) & 0x5555555555555555ULL) | ((x & 0x5555555555555555ULL) << 1);
        x = ((x >> 2) & 0x3333333333333333ULL) | ((x & 0x3333333333333333ULL) << 2);
        x = ((x >> 4) & 0x0F0F0F0F0F0F0F0FULL) | ((x & 0x0F0F0F0F0F0F0F0FULL) << 4);
        std::memcpy(bytes.data() + i, &x, sizeof x);
    }
    for (; i < bytes.size(); ++i) bytes[i] = reverseBits(bytes[i]);
}

namespace {

// One band of up to 8 rows and 8 pixel columns: source bytes source[0],
// source[stride], ... (rows top to bottom) become 8 target bytes, bit 7 - j of
// the row-r byte becoming bit r of target j. The band is an 8x8 bit matrix,
// transposed in a 64-bit word instead of pixel by pixel.
void scanBand(const std::uint8_t* source, int rows, int stride, std::uint8_t* target) {
    std::uint64_t band = 0;  // byte r holds row r
#pragma GCC unroll 8
    for (int r = 0; r < 8; ++r) {
        if (r < rows) band |= std::uint64_t{source[r * stride]} << (8 * r);
    }
    // Swap bit (8r + c) with bit (8c + r): byte c then holds bit c of every row.
    std::uint64_t t = (band ^ (band >> 7)) & 0x00AA00AA00AA00AAULL;
    band ^= t ^ (t << 7);
    t = (band ^ (band >> 14)) & 0x0000CCCC0000CCCCULL;
    band ^= t ^ (t << 14);
    t = (band ^ (band >> 28)) & 0x00000000F0F0F0F0ULL;
    band ^= t ^ (t << 28);
    // Bit c of a row byte is pixel column 7 - c: target j is byte 7 - j.
    if constexpr (std::endian::native == std::endian::little) {
        const std::uint64_t columns = __builtin_bswap64(band);
        std::memcpy(target, &columns, sizeof columns);
    } else {
        for (int j = 0; j < 8; ++j) target[j] = static_cast<std::uint8_t>(band >> (8 * (7 - j)));
    }
}

}  // namespace

void columnScan16(Workspace& ws) {
    ws.columnBytes.fill(0);
    const std::uint8_t* rows = ws.rowBytes.data();
    std::uint8_t* columns = ws.columnBytes.data();
    scanBand(rows + 0, 8, 2, columns + 0);
    scanBand(rows + 1, 8, 2, columns + 8);
    scanBand(rows + 16, 8, 2, columns + 16);
    scanBand(rows + 17, 8, 2, columns + 24);
}

void columnScan8(Workspace& ws, int rows) {
    ws.columnBytes.fill(0);
    scanBand(ws.rowBytes.data(), 8, 1, ws.columnBytes.data());
    scanBand(ws.rowBytes.data() + 8, rows - 8, 1, ws.columnBytes.data() + 8);
}

}  // namespace dotmold
