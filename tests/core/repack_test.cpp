#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "core/glyph_orders.h"
#include "core/layout.h"

namespace dotmold {
namespace {

const Layout kRowMsb = layoutOf(GlyphOrder::RowMsb);
const Layout kRowLsb = layoutOf(GlyphOrder::RowLsb);
const Layout kColumnLsb = layoutOf(GlyphOrder::ColumnLsb);
const Layout kColumnMsb = layoutOf(GlyphOrder::ColumnMsb);

std::vector<std::uint8_t> randomBytes(std::size_t count, unsigned seed) {
    std::mt19937 random(seed);
    std::vector<std::uint8_t> bytes(count);
    for (std::uint8_t& byte : bytes) byte = static_cast<std::uint8_t>(random());
    return bytes;
}

std::uint8_t mirroredByte(std::uint8_t b) {
    std::uint8_t out = 0;
    for (int k = 0; k < 8; ++k) out = static_cast<std::uint8_t>(out | (((b >> k) & 1) << (7 - k)));
    return out;
}

// A change of bit order alone turns every byte, whatever the length of the
// run (the fast path takes 16 and 8 bytes at a time, then one by one).
TEST(RepackGlyphs, BitOrderAloneReversesEveryByte) {
    for (std::size_t length :
         {0u, 1u, 7u, 8u, 9u, 15u, 16u, 17u, 23u, 24u, 25u, 33u, 256u, 267'616u}) {
        const std::vector<std::uint8_t> original = randomBytes(length, 37);
        std::vector<std::uint8_t> bytes = original;
        repackGlyphs(bytes, kRowMsb, bytes, kRowLsb, 8, 1);
        for (std::size_t i = 0; i < length; ++i) {
            ASSERT_EQ(bytes[i], mirroredByte(original[i])) << "length " << length << " byte " << i;
        }
    }
}

// The pixel (x, y) of glyph g in a run of 16x16 row-scan glyphs.
bool rowScanPixel(const std::vector<std::uint8_t>& glyphs, int g, int x, int y) {
    return glyphs[32 * g + 2 * y + x / 8] & (0x80 >> (x % 8));
}

TEST(RepackGlyphs, SixteenCornerPixelsInBothBitOrders) {
    struct Case {
        int rowIndex;
        std::uint8_t rowValue;
        int columnIndex;
        std::uint8_t topInBit0;
        std::uint8_t topInBit7;
    };
    for (Case c : {Case{0, 0x80, 0, 0x01, 0x80},       // row 0, column 0
                   Case{1, 0x01, 15, 0x01, 0x80},      // row 0, column 15
                   Case{14, 0x80, 0, 0x80, 0x01},      // row 7, column 0
                   Case{16, 0x80, 16, 0x01, 0x80},     // row 8, column 0
                   Case{31, 0x01, 31, 0x80, 0x01},     // row 15, column 15
                   Case{21, 0x20, 26, 0x04, 0x20}}) {  // row 10, column 10
        for (const Layout& to : {kColumnLsb, kColumnMsb}) {
            std::vector<std::uint8_t> glyph(32, 0);
            glyph[c.rowIndex] = c.rowValue;
            repackGlyphs(glyph, kRowMsb, glyph, to, 16, 16);
            std::vector<std::uint8_t> expected(32, 0);
            expected[c.columnIndex] = to == kColumnLsb ? c.topInBit0 : c.topInBit7;
            EXPECT_EQ(glyph, expected) << "row byte " << c.rowIndex;
        }
    }
}

// Pixel (x, y) of each glyph becomes bit y mod 8 (or 7 - y mod 8) of byte
// 16 * (y / 8) + x of the same slot; the bytes after the run stay.
TEST(RepackGlyphs, SixteenRandomGlyphsFollowTheLayoutPixelByPixel) {
    constexpr int kGlyphs = 37;
    const std::vector<std::uint8_t> rows = randomBytes(32 * kGlyphs + 5, 1222);
    for (const Layout& to : {kColumnLsb, kColumnMsb}) {
        std::vector<std::uint8_t> columns = rows;
        const std::span<std::uint8_t> run = std::span(columns).first(32 * kGlyphs);
        repackGlyphs(run, kRowMsb, run, to, 16, 16);
        for (int g = 0; g < kGlyphs; ++g) {
            for (int y = 0; y < 16; ++y) {
                const int bit = to == kColumnLsb ? y % 8 : 7 - y % 8;
                for (int x = 0; x < 16; ++x) {
                    const bool column = columns[32 * g + 16 * (y / 8) + x] & (1 << bit);
                    ASSERT_EQ(rowScanPixel(rows, g, x, y), column)
                        << "glyph " << g << " x " << x << " y " << y;
                }
            }
        }
        EXPECT_TRUE(std::equal(rows.end() - 5, rows.end(), columns.end() - 5));
    }
}

// Every conversion between the named orders, at the sizes of the fast paths
// and beside them, gives the bytes of the pixel grid packed afresh.
TEST(RepackGlyphs, EveryNamedOrderPairAgreesWithThePixelGrid) {
    struct Size {
        int width;
        int height;
    };
    for (Size size : {Size{16, 16}, Size{8, 16}, Size{8, 12}, Size{8, 5}, Size{12, 12}, Size{5, 7},
                      Size{24, 24}}) {
        for (GlyphOrder fromOrder : kGlyphOrders) {
            for (GlyphOrder toOrder : kGlyphOrders) {
                const Layout from = layoutOf(fromOrder);
                const Layout to = layoutOf(toOrder);
                constexpr int kGlyphs = 9;
                // Random pixels, packed in `from` (so unused bits are 0).
                std::vector<std::uint8_t> input;
                std::vector<std::uint8_t> expected;
                std::mt19937 random(static_cast<unsigned>(size.width * 100 + size.height));
                for (int g = 0; g < kGlyphs; ++g) {
                    PixelGrid grid(size.width, size.height);
                    for (int y = 0; y < size.height; ++y) {
                        for (int x = 0; x < size.width; ++x) grid.set(x, y, random() & 1);
                    }
                    const std::vector<std::uint8_t> in = encodeGlyph(grid, from);
                    const std::vector<std::uint8_t> out = encodeGlyph(grid, to);
                    input.insert(input.end(), in.begin(), in.end());
                    expected.insert(expected.end(), out.begin(), out.end());
                }
                std::vector<std::uint8_t> output(expected.size(), 0xEE);
                repackGlyphs(input, from, output, to, size.width, size.height);
                EXPECT_EQ(output, expected)
                    << size.width << "x" << size.height << " " << glyphOrderName(fromOrder)
                    << " to " << glyphOrderName(toOrder);
            }
        }
    }
}

}  // namespace
}  // namespace dotmold
