// repackGlyphs of core/layout.h: the general path through the pixel grid, and
// the fast paths for the conversions a whole font goes through.

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstring>

#include "core/layout.h"

namespace dotmold {

namespace {

// Where a page byte holds the top pixel of its eight.
enum class TopPixel { Bit0, Bit7 };

// Two 64-bit words at once; GCC and Clang compile the operators on it to
// vector instructions where the machine has them (SSE2 on x86-64).
using Words2 = std::uint64_t __attribute__((vector_size(16)));

template <typename Word>
Word reverseBitsOfBytes(Word x) {
    x = ((x >> 1) & 0x5555555555555555ULL) | ((x & 0x5555555555555555ULL) << 1);
    x = ((x >> 2) & 0x3333333333333333ULL) | ((x & 0x3333333333333333ULL) << 2);
    return ((x >> 4) & 0x0F0F0F0F0F0F0F0FULL) | ((x & 0x0F0F0F0F0F0F0F0FULL) << 4);
}

std::uint8_t reverseByte(std::uint8_t b) {
    return static_cast<std::uint8_t>(reverseBitsOfBytes(std::uint64_t{b}));
}

// Every byte of a block bit-reversed, sixteen or eight bytes at a time.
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
    for (; i < bytes.size(); ++i) bytes[i] = reverseByte(bytes[i]);
}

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

// An 8-pixel-wide row-scan glyph of up to 16 rows as pages, bit 0 the top
// row of each; the rows of the last page below the glyph stay 0.
void scanPages8(const std::uint8_t* rows, int height, std::uint8_t* pages) {
    scanBand(rows, std::min(height, 8), 1, pages);
    if (height > 8) scanBand(rows + 8, height - 8, 1, pages + 8);
}

// Word8, lit is 1, neither turned nor mirrored: the layouts of the fast paths.
bool plainBytes(const Layout& layout) {
    return layout.wordBits == 8 && layout.polarity == Polarity::LitIsOne &&
           layout.rotation == Rotation::None && !layout.mirror;
}

bool differInBitOrderAlone(const Layout& from, const Layout& to) {
    Layout flipped = from;
    flipped.bitOrder =
        from.bitOrder == BitOrder::MsbFirst ? BitOrder::LsbFirst : BitOrder::MsbFirst;
    return from.wordBits == 8 && flipped == to;
}

// The fast row-to-page conversions: 16x16 (the Hzk16 glyph) and 8 wide up to
// 16 rows (the ASCII and numbered glyphs). False when the sizes are others.
bool rowsToPages(std::span<const std::uint8_t> from, std::span<std::uint8_t> to,
                 const Layout& toLayout, int width, int height, std::size_t count) {
    const bool topInBit0 = toLayout.bitOrder == BitOrder::LsbFirst;
    if (width == 16 && height == 16) {
        for (std::size_t g = 0; g < count; ++g) {
            columnScanGlyph16(from.data() + 32 * g, to.data() + 32 * g,
                              topInBit0 ? TopPixel::Bit0 : TopPixel::Bit7);
        }
        return true;
    }
    if (width == 8 && height <= 16) {
        const auto in = static_cast<std::size_t>(height);
        const std::size_t out = height > 8 ? 16 : 8;
        for (std::size_t g = 0; g < count; ++g) {
            scanPages8(from.data() + in * g, height, to.data() + out * g);
        }
        if (!topInBit0) reverseBitsOfEach(to.first(out * count));
        return true;
    }
    return false;
}

}  // namespace

void repackGlyphs(std::span<const std::uint8_t> from, const Layout& fromLayout,
                  std::span<std::uint8_t> to, const Layout& toLayout, int width, int height) {
    if (fromLayout == toLayout && from.data() == to.data()) return;
    const std::size_t in = bytesPerGlyph(width, height, fromLayout);
    const std::size_t out = bytesPerGlyph(width, height, toLayout);
    const std::size_t count = from.size() / in;
    assert(from.size() == count * in && to.size() == count * out);
    assert(from.data() != to.data() || in == out);
    const bool same = from.data() == to.data();
    if (fromLayout == toLayout || differInBitOrderAlone(fromLayout, toLayout)) {
        if (!same) std::memmove(to.data(), from.data(), from.size());
        if (fromLayout != toLayout) reverseBitsOfEach(to);
        return;
    }
    const bool rowMsb = fromLayout.scan == Scan::Rows && fromLayout.bitOrder == BitOrder::MsbFirst;
    if (plainBytes(fromLayout) && plainBytes(toLayout) && rowMsb && toLayout.scan == Scan::Pages &&
        rowsToPages(from, to, toLayout, width, height, count)) {
        return;
    }
    for (std::size_t g = 0; g < count; ++g) {
        Expected<PixelGrid> pixels =
            decodeBitmap(from.subspan(g * in, in), width, height, fromLayout);
        assert(pixels.ok());
        const std::vector<std::uint8_t> bytes = encodeBitmap(*pixels, toLayout);
        std::copy(bytes.begin(), bytes.end(), to.begin() + static_cast<std::ptrdiff_t>(g * out));
    }
}

}  // namespace dotmold
