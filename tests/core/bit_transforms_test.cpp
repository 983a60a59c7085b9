#include "core/bit_transforms.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>

namespace dotmold {
namespace {

using GlyphBuffer = std::array<std::uint8_t, 32>;

TEST(ReverseBits, KnownBytes) {
    struct Case {
        std::uint8_t in, out;
    };
    for (Case c :
         {Case{0x00, 0x00}, Case{0xFF, 0xFF}, Case{0x01, 0x80}, Case{0x80, 0x01}, Case{0x12, 0x48},
          Case{0xF0, 0x0F}, Case{0x0F, 0xF0}, Case{0xA5, 0xA5}, Case{0x03, 0xC0}}) {
        EXPECT_EQ(reverseBits(c.in), c.out) << int(c.in);
    }
}

TEST(ReverseBits, EveryBitMovesToItsMirror) {
    for (int b = 0; b < 256; ++b) {
        const std::uint8_t reversed = reverseBits(static_cast<std::uint8_t>(b));
        for (int k = 0; k < 8; ++k) {
            EXPECT_EQ((b >> k) & 1, (reversed >> (7 - k)) & 1) << b;
        }
        EXPECT_EQ(reverseBits(reversed), b);
    }
}

class ColumnScanTest : public ::testing::Test {
  protected:
    // The two glyph buffers of the window's workspace.
    struct Buffers {
        GlyphBuffer rowBytes{};
        GlyphBuffer columnBytes{};
    } ws;
    void SetUp() override {
        ws.rowBytes.fill(0);
        ws.columnBytes.fill(0xEE);  // stale content must leave no trace
    }
    GlyphBuffer& rows() { return ws.rowBytes; }
    const GlyphBuffer& columns() { return ws.columnBytes; }

    // Every entry zero except the listed ones.
    void expectOnly(std::initializer_list<std::pair<int, std::uint8_t>> entries) {
        GlyphBuffer expected{};
        for (auto [index, value] : entries) expected[index] = value;
        EXPECT_EQ(columns(), expected);
    }
};

TEST_F(ColumnScanTest, SixteenCornerPixels) {
    struct Case {
        int rowIndex;
        std::uint8_t rowValue;
        int columnIndex;
        std::uint8_t columnValue;
    };
    for (Case c : {Case{0, 0x80, 0, 0x01},     // top-left
                   Case{1, 0x01, 15, 0x01},    // top-right
                   Case{30, 0x80, 16, 0x80},   // bottom-left
                   Case{31, 0x01, 31, 0x80},   // bottom-right
                   Case{14, 0x80, 0, 0x80},    // row 7, column 0: bottom of the top band
                   Case{16, 0x80, 16, 0x01},   // row 8, column 0: top of the bottom band
                   Case{3, 0x40, 9, 0x02}}) {  // row 1, column 9
        SetUp();
        rows()[c.rowIndex] = c.rowValue;
        columnScan16(ws.rowBytes, ws.columnBytes);
        expectOnly({{c.columnIndex, c.columnValue}});
    }
}

TEST_F(ColumnScanTest, SixteenTopRowAndLeftColumn) {
    rows()[0] = rows()[1] = 0xFF;
    columnScan16(ws.rowBytes, ws.columnBytes);
    GlyphBuffer expected{};
    for (int i = 0; i < 16; ++i) expected[i] = 0x01;
    EXPECT_EQ(columns(), expected);

    SetUp();
    for (int y = 0; y < 16; ++y) rows()[2 * y] = 0x80;
    columnScan16(ws.rowBytes, ws.columnBytes);
    expectOnly({{0, 0xFF}, {16, 0xFF}});
}

// The 16x16 corner of core/layout_fixtures.h, its row bytes and its column
// bytes worked out by hand.
TEST_F(ColumnScanTest, SixteenHandDrawnCorner) {
    rows() = {0x80, 0x00, 0xC0, 0x00, 0xA0, 0x00, 0x90, 0x00, 0x88, 0x00, 0x84,
              0x00, 0x82, 0x00, 0xFE, 0x00, 0x00, 0x00, 0x00, 0x40, 0x00, 0x00,
              0x00, 0x00, 0x00, 0x3C, 0x00, 0x20, 0x00, 0x20, 0x00, 0x01};
    columnScan16(ws.rowBytes, ws.columnBytes);
    EXPECT_EQ(columns(),
              (GlyphBuffer{0xFF, 0x82, 0x84, 0x88, 0x90, 0xA0, 0xC0, 0x00, 0x00, 0x00, 0x00,
                           0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                           0x00, 0x00, 0x00, 0x02, 0x70, 0x10, 0x10, 0x10, 0x00, 0x80}));
}

TEST_F(ColumnScanTest, EightPixelWideGlyphs) {
    rows()[15] = 0x80;  // 16 rows, bottom-left
    columnScan8(ws.rowBytes, 16, ws.columnBytes);
    expectOnly({{8, 0x80}});

    SetUp();
    rows()[11] = 0x01;  // 12 rows, bottom-right
    columnScan8(ws.rowBytes, 12, ws.columnBytes);
    expectOnly({{15, 0x08}});

    SetUp();
    rows()[0] = 0x01;  // top-right
    columnScan8(ws.rowBytes, 16, ws.columnBytes);
    expectOnly({{7, 0x01}});
}

TEST_F(ColumnScanTest, TwelveRowsIgnoreTheRowsBelow) {
    for (int y = 12; y < 32; ++y) rows()[y] = 0xFF;
    rows()[8] = 0x80;
    columnScan8(ws.rowBytes, 12, ws.columnBytes);
    expectOnly({{8, 0x01}});
}

// Every pixel of random glyphs lands where the column-scan layout puts it:
// pixel (x, y) of a 16x16 glyph is bit y mod 8 of columnBytes[16 * (y / 8) + x];
// of an 8-wide glyph, bit y mod 8 of columnBytes[8 * (y / 8) + x].
TEST_F(ColumnScanTest, RandomGlyphsFollowTheLayoutPixelByPixel) {
    std::mt19937 random(20261222);
    for (int round = 0; round < 500; ++round) {
        for (std::uint8_t& byte : rows()) byte = static_cast<std::uint8_t>(random());
        columnScan16(ws.rowBytes, ws.columnBytes);
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 16; ++x) {
                const bool pixel = rows()[2 * y + x / 8] & (0x80 >> (x % 8));
                const bool column = columns()[16 * (y / 8) + x] & (1 << (y % 8));
                ASSERT_EQ(pixel, column) << "x " << x << " y " << y;
            }
        }
        for (int height : {16, 12}) {
            columnScan8(ws.rowBytes, height, ws.columnBytes);
            for (int y = 0; y < 16; ++y) {
                for (int x = 0; x < 8; ++x) {
                    const bool pixel = y < height && (rows()[y] & (0x80 >> x));
                    const bool column = columns()[8 * (y / 8) + x] & (1 << (y % 8));
                    ASSERT_EQ(pixel, column) << "height " << height << " x " << x << " y " << y;
                }
            }
            for (int i = 16; i < 32; ++i) ASSERT_EQ(columns()[i], 0);
        }
    }
}

}  // namespace
}  // namespace dotmold
