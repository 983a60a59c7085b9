#include "core/bit_transforms.h"

#include <algorithm>
#include <bit>
#include <cstring>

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

// Two 64-bit words at once; GCC and Clang compile the operators on it to
// vector instructions where the machine has them (SSE2 on x86-64).
using Words2 = std::uint64_t __attribute__((vector_size(16)));

template <typename Word>
Word reverseBitsOfBytes(Word x) {
    x = ((x >> 1) & 0x5555555555555555ULL) | ((x & 0x5555555555555555ULL) << 1);
    x = ((x >> 2) & 0x3333333333333333ULL) | ((x & 0x3333333333333333ULL) << 2);
    return ((x >> 4) & 0x0F0F0F0F0F0F0F0FULL) | ((x & 0x0F0F0F0F0F0F0F0FULL) << 4);
}

}  // namespace

void reverseBitsOfEach(std::span<std::uint8_t> bytes) {
    std::size_t i = 0;
    for (; i + sizeof(Words2) <= bytes.size(); i += sizeof(Words2)) {
        Words2 x;
        std::memcpy(&x, bytes.data() + i, sizeof x);
        x = reverseBitsOfBytes(x);
        std::memcpy(bytes.data() + i, &x, sizeof x);
    }
    for (; i + 8 <= bytes.size(); i += 8) {
        std::uint64_t x;
        std::memcpy(&x, bytes.data() + i, sizeof x);
        x = reverseBitsOfBytes(x);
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

using Bytes16 = std::uint8_t __attribute__((vector_size(16)));
using Halves8 = std::uint16_t __attribute__((vector_size(16)));

// Reverses the order of the bytes of each 64-bit word.
Words2 reverseBytesOfWords(Words2 x) {
    Halves8 halves = std::bit_cast<Halves8>(x);
    halves = __builtin_shufflevector(halves, halves, 3, 2, 1, 0, 7, 6, 5, 4);
    return std::bit_cast<Words2>(Halves8((halves << 8) | (halves >> 8)));
}

// Byte k of each word of memory as bits 8k..8k+7, on any machine, and back.
Words2 littleEndianWords(Words2 x) {
    if constexpr (std::endian::native == std::endian::big) x = reverseBytesOfWords(x);
    return x;
}

// Mirrors 8x8 bit matrices about their anti-diagonal: bit 8a + b takes bit
// 8(7 - b) + (7 - a). Given a band whose byte r is pixel row r (bit 7
// leftmost), byte a of the result is pixel column a with row r in bit 7 - r;
// given the rows in the reverse order, row r lands in bit r.
[[gnu::always_inline]] inline Words2 mirrorAntiDiagonal(Words2 x) {
    Words2 t = x ^ (x << 36);
    x ^= (t ^ (x >> 36)) & 0xF0F0F0F00F0F0F0FULL;
    t = (x ^ (x << 18)) & 0xCCCC0000CCCC0000ULL;
    x ^= t ^ (t >> 18);
    t = (x ^ (x << 9)) & 0xAA00AA00AA00AA00ULL;
    return x ^ t ^ (t >> 9);
}

// The glyph's even bytes are the left halves of its rows, the odd bytes the
// right halves: gathered, they are its four 8x8 bands (left and right of rows
// 0..7 and of rows 8..15), a band a word, mirrored two at a time. `columns`
// may be `rows` itself: the glyph is read whole before it is written.
void columnScanGlyph16(const std::uint8_t* rows, std::uint8_t* columns, TopPixel top) {
    Bytes16 upper, lower;  // rows 0..7, rows 8..15
    std::memcpy(&upper, rows, sizeof upper);
    std::memcpy(&lower, rows + 16, sizeof lower);
    Words2 lefts = littleEndianWords(std::bit_cast<Words2>(__builtin_shufflevector(
        upper, lower, 0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30)));
    Words2 rights = littleEndianWords(std::bit_cast<Words2>(__builtin_shufflevector(
        upper, lower, 1, 3, 5, 7, 9, 11, 13, 15, 17, 19, 21, 23, 25, 27, 29, 31)));
    if (top == TopPixel::Bit0) {
        lefts = reverseBytesOfWords(lefts);
        rights = reverseBytesOfWords(rights);
    }
    lefts = mirrorAntiDiagonal(lefts);
    rights = mirrorAntiDiagonal(rights);
    // Bytes 0..15 are the columns of rows 0..7, left band first; 16..31 those of rows 8..15.
    const Words2 upperColumns = littleEndianWords(__builtin_shufflevector(lefts, rights, 0, 2));
    const Words2 lowerColumns = littleEndianWords(__builtin_shufflevector(lefts, rights, 1, 3));
    std::memcpy(columns, &upperColumns, sizeof upperColumns);
    std::memcpy(columns + 16, &lowerColumns, sizeof lowerColumns);
}

}  // namespace

void columnScan16(std::span<const std::uint8_t, 32> rowBytes,
                  std::span<std::uint8_t, 32> columnBytes) {
    columnScanGlyph16(rowBytes.data(), columnBytes.data(), TopPixel::Bit0);
}

void columnScan16Each(std::span<std::uint8_t> glyphs, TopPixel top) {
    constexpr std::size_t kGlyphSize = 32;
    for (std::size_t i = 0; i + kGlyphSize <= glyphs.size(); i += kGlyphSize) {
        columnScanGlyph16(glyphs.data() + i, glyphs.data() + i, top);
    }
}

void columnScan8(std::span<const std::uint8_t, 32> rowBytes, int rows,
                 std::span<std::uint8_t, 32> columnBytes) {
    std::fill(columnBytes.begin(), columnBytes.end(), std::uint8_t{0});
    scanBand(rowBytes.data(), 8, 1, columnBytes.data());
    scanBand(rowBytes.data() + 8, rows - 8, 1, columnBytes.data() + 8);
}

}  // namespace dotmold
