#include "core/bit_transforms.h"

#include <array>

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

namespace {

// Byte j of kSpread[b] holds bit 7 - j of b in its bit 0: the eight pixels of
// one source byte, one to each target byte. A table instead of a test per bit
// keeps the whole-font column scan free of unpredictable branches.
constexpr auto kSpread = [] {
    std::array<std::uint64_t, 256> table{};
    for (unsigned b = 0; b < 256; ++b) {
        for (unsigned j = 0; j < 8; ++j) table[b] |= std::uint64_t{(b >> (7 - j)) & 1} << (8 * j);
    }
    return table;
}();

// One band of up to 8 rows: source bytes source[0], source[stride], ... (top to
// bottom, weights 1, 2, 4, ...) become 8 target bytes, bit 7 - j of a source byte
// setting bit r of target j.
void scanBand(const std::uint8_t* source, int rows, int stride, std::uint8_t* target) {
    std::uint64_t band = 0;
    for (int r = 0; r < rows; ++r) band |= kSpread[source[r * stride]] << r;
    for (int j = 0; j < 8; ++j) {
        target[j] = static_cast<std::uint8_t>(target[j] | ((band >> (8 * j)) & 0xFF));
    }
}

}  // namespace

void columnScan16() {
    Workspace& ws = workspace();
    ws.columnBytes.fill(0);
    const std::uint8_t* rows = ws.rowBytes.data();
    std::uint8_t* columns = ws.columnBytes.data();
    scanBand(rows + 0, 8, 2, columns + 0);
    scanBand(rows + 1, 8, 2, columns + 8);
    scanBand(rows + 16, 8, 2, columns + 16);
    scanBand(rows + 17, 8, 2, columns + 24);
}

void columnScan8(int rows) {
    Workspace& ws = workspace();
    ws.columnBytes.fill(0);
    scanBand(ws.rowBytes.data(), 8, 1, ws.columnBytes.data());
    scanBand(ws.rowBytes.data() + 8, rows - 8, 1, ws.columnBytes.data() + 8);
}

}  // namespace dotmold
