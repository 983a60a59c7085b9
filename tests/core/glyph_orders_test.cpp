/*
 * Compares the four glyph orders with bytes worked out by hand, in both directions. Records with a
 * single set bit go through glyphOfRecord and back through recordOfGlyph, which fixes where each
 * order puts the corners. Whole drawings go through encodeGlyph and decodeGlyph with the layout
 * that layoutOf gives for the order. A last table covers settingsForOrder, which turns an order
 * into the scan and reverse settings of a generating command, or into nothing if the command
 * cannot produce it.
 */
#include "core/glyph_orders.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "core/layout.h"
#include "core/layout_fixtures.h"

namespace dotmold {
namespace {

// The four orders, worked out bit by bit.

struct CornerCase {
    GlyphSize size;
    GlyphOrder order;
    // The record is zero except for this byte, and value has exactly one bit set, so each case
    // ties one bit to one pixel, counted from the top left.
    std::size_t byte;
    std::uint8_t value;
    int x;
    int y;
};

TEST(GlyphRecord, PutsEachSingleBitAtItsPixel) {
    using enum GlyphOrder;
    // At 16 wide a row takes two bytes, so byte 30 begins row 15. Column scan stores rows 0 to 7
    // of all columns first and the lower rows after them: byte 31 of a 16x16 glyph is column 15 of
    // the lower half, and 0x80 with bit 0 the top is row 8 + 7 = 15. In 8x12, byte 15 is column 7
    // of the lower half and 0x08 is bit 3, hence row 8 + 3 = 11.
    const std::vector<CornerCase> cases = {
        // 16x16: top-left, top-right, bottom-left, bottom-right
        {GlyphSize::Size16x16, RowMsb, 0, 0x80, 0, 0},
        {GlyphSize::Size16x16, RowMsb, 1, 0x01, 15, 0},
        {GlyphSize::Size16x16, RowMsb, 30, 0x80, 0, 15},
        {GlyphSize::Size16x16, RowLsb, 0, 0x01, 0, 0},
        {GlyphSize::Size16x16, RowLsb, 31, 0x80, 15, 15},
        {GlyphSize::Size16x16, ColumnLsb, 0, 0x01, 0, 0},
        {GlyphSize::Size16x16, ColumnLsb, 15, 0x01, 15, 0},
        {GlyphSize::Size16x16, ColumnLsb, 16, 0x80, 0, 15},
        {GlyphSize::Size16x16, ColumnLsb, 31, 0x80, 15, 15},
        {GlyphSize::Size16x16, ColumnMsb, 0, 0x80, 0, 0},
        {GlyphSize::Size16x16, ColumnMsb, 31, 0x01, 15, 15},
        // 8x16
        {GlyphSize::Size8x16, RowMsb, 15, 0x80, 0, 15},
        {GlyphSize::Size8x16, ColumnLsb, 8, 0x80, 0, 15},
        {GlyphSize::Size8x16, ColumnLsb, 7, 0x01, 7, 0},
        {GlyphSize::Size8x16, ColumnMsb, 8, 0x01, 0, 15},
        // 8x12 in a 16-byte record: the bottom-right pixel
        {GlyphSize::Size8x12, RowMsb, 11, 0x01, 7, 11},
        {GlyphSize::Size8x12, RowLsb, 11, 0x80, 7, 11},
        {GlyphSize::Size8x12, ColumnLsb, 15, 0x08, 7, 11},
        {GlyphSize::Size8x12, ColumnMsb, 15, 0x10, 7, 11},
    };
    for (const CornerCase& c : cases) {
        const GlyphDimensions dimensions = glyphDimensions(c.size);
        // An 8x12 record has 16 bytes, more than its pixels need. The zero fill covers the spare
        // bits too, so the comparison at the end also demands that recordOfGlyph leaves them zero.
        std::vector<std::uint8_t> record(dimensions.recordBytes, 0);
        record[c.byte] = c.value;
        const PixelGrid pixels = glyphOfRecord(record, c.size, c.order);
        PixelGrid expected(dimensions.width, dimensions.height);
        expected.set(c.x, c.y, true);
        // The whole grid is compared, so a stray second pixel fails the case just as a misplaced
        // one does.
        EXPECT_EQ(pixels, expected)
            << glyphSizeName(c.size) << " " << glyphOrderName(c.order) << " byte " << c.byte;
        EXPECT_EQ(recordOfGlyph(expected, c.size, c.order), record);
    }
}

TEST(GlyphRecord, IgnoresTheBlankRowsOfAn8x12Record) {
    const PixelGrid blank(8, 12);
    // In row scan bytes 0 to 11 hold the twelve rows, so the padding is four whole bytes at the
    // end.
    std::vector<std::uint8_t> rows(16, 0);
    rows[12] = 0xFF;  // row 12 in row scan
    EXPECT_EQ(glyphOfRecord(rows, GlyphSize::Size8x12, GlyphOrder::RowMsb), blank);
    // In column scan the padding sits inside bytes 8 to 15: four bits of each are rows 8 to 11,
    // the other four are blank. Stopping after a number of bytes is not enough here; the bits
    // themselves have to be ignored.
    std::vector<std::uint8_t> columns(16, 0);
    columns[8] = 0xF0;  // rows 12..15 of column 0 with bit 0 the top
    EXPECT_EQ(glyphOfRecord(columns, GlyphSize::Size8x12, GlyphOrder::ColumnLsb), blank);
}

// Whole glyphs in each named order, worked out by hand from the drawings of
// core/layout_fixtures.h: 5x7 (narrower than a byte), 12x12 (a width between
// one and two bytes, a second page four rows deep) and 16x16.
TEST(NamedOrders, HandWorkedGlyphs) {
    using enum GlyphOrder;
    using testing::kCorner16x16;
    using testing::kF5x7;
    using testing::kHook12x12;
    struct Case {
        const testing::DrawnGlyph* glyph;
        GlyphOrder order;
        std::vector<std::uint8_t> bytes;
    };
    // The top row of the F is five set pixels: 0xF8 with bit 7 the leftmost, 0x1F with bit 0 the
    // leftmost, the three unused bits zero. Its first column is set over all seven rows: 0x7F with
    // bit 0 the top, 0xFE with bit 7 the top.
    const std::vector<Case> cases = {
        {&kF5x7, RowMsb, {0xF8, 0x80, 0x80, 0xF0, 0x80, 0x80, 0x88}},
        {&kF5x7, RowLsb, {0x1F, 0x01, 0x01, 0x0F, 0x01, 0x01, 0x11}},
        {&kF5x7, ColumnLsb, {0x7F, 0x09, 0x09, 0x09, 0x41}},
        {&kF5x7, ColumnMsb, {0xFE, 0x90, 0x90, 0x90, 0x82}},
        // Two bytes a row; x = 8..11 in bits 7..4 (msb) or 0..3 (lsb) of the second.
        {&kHook12x12, RowMsb, {0xFF, 0xE0, 0x80, 0x10, 0x80, 0x00, 0x86, 0x00,
                               0x86, 0x00, 0x80, 0x00, 0x80, 0x40, 0x80, 0x80,
                               0x81, 0x00, 0x7C, 0x00, 0x00, 0x00, 0x00, 0x30}},
        {&kHook12x12, RowLsb, {0xFF, 0x07, 0x01, 0x08, 0x01, 0x00, 0x61, 0x00,
                               0x61, 0x00, 0x01, 0x00, 0x01, 0x02, 0x01, 0x01,
                               0x81, 0x00, 0x3E, 0x00, 0x00, 0x00, 0x00, 0x0C}},
        // Twelve columns of rows 0..7, then twelve of rows 8..11 (bits 0..3 or 7..4).
        {&kHook12x12, ColumnLsb, {0xFF, 0x01, 0x01, 0x01, 0x01, 0x19, 0x19, 0x01,
                                  0x81, 0x41, 0x01, 0x02, 0x01, 0x02, 0x02, 0x02,
                                  0x02, 0x02, 0x00, 0x01, 0x00, 0x00, 0x08, 0x08}},
        {&kHook12x12, ColumnMsb, {0xFF, 0x80, 0x80, 0x80, 0x80, 0x98, 0x98, 0x80,
                                  0x81, 0x82, 0x80, 0x40, 0x80, 0x40, 0x40, 0x40,
                                  0x40, 0x40, 0x00, 0x80, 0x00, 0x00, 0x10, 0x10}},
        {&kCorner16x16, RowMsb, {0x80, 0x00, 0xC0, 0x00, 0xA0, 0x00, 0x90, 0x00, 0x88, 0x00, 0x84,
                                 0x00, 0x82, 0x00, 0xFE, 0x00, 0x00, 0x00, 0x00, 0x40, 0x00, 0x00,
                                 0x00, 0x00, 0x00, 0x3C, 0x00, 0x20, 0x00, 0x20, 0x00, 0x01}},
        {&kCorner16x16, RowLsb, {0x01, 0x00, 0x03, 0x00, 0x05, 0x00, 0x09, 0x00, 0x11, 0x00, 0x21,
                                 0x00, 0x41, 0x00, 0x7F, 0x00, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00,
                                 0x00, 0x00, 0x00, 0x3C, 0x00, 0x04, 0x00, 0x04, 0x00, 0x80}},
        {&kCorner16x16, ColumnLsb, {0xFF, 0x82, 0x84, 0x88, 0x90, 0xA0, 0xC0, 0x00,
                                    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                                    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                                    0x00, 0x02, 0x70, 0x10, 0x10, 0x10, 0x00, 0x80}},
        {&kCorner16x16, ColumnMsb, {0xFF, 0x41, 0x21, 0x11, 0x09, 0x05, 0x03, 0x00,
                                    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                                    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                                    0x00, 0x40, 0x0E, 0x08, 0x08, 0x08, 0x00, 0x01}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.glyph->name) + " " + std::string(glyphOrderName(c.order)));
        const PixelGrid grid = testing::gridOf(c.glyph->rows);
        const Layout layout = layoutOf(c.order);
        // Encoding is held against fixed bytes because a round trip alone would pass if encoder
        // and decoder shared the same mistake.
        EXPECT_EQ(encodeGlyph(grid, layout), c.bytes);
        // The bytes do not tell the size: seven bytes of row scan fit a glyph 5 wide as well as
        // one 8 wide. Width and height therefore come from the drawing.
        const Expected<PixelGrid> back = decodeGlyph(c.bytes, grid.width(), grid.height(), layout);
        ASSERT_TRUE(back.ok()) << back.message();
        EXPECT_EQ(*back, grid);
    }
}

TEST(OrderSettings, FollowEachCommandsReverseRule) {
    using enum GlyphOrder;
    struct Case {
        GeneratingCommand command;
        GlyphOrder order;
        bool horizontal;
        bool reverse;
    };
    // The flags cannot be read off the order alone. ColumnLsb needs byteReverse off for
    // SingleCharArrays but on for StructureTable and ChineseLibrary, and NumberedGlyph reaches it
    // with horizontalScan on.
    const std::vector<Case> cases = {
        {GeneratingCommand::SingleCharArrays, RowMsb, true, false},
        {GeneratingCommand::SingleCharArrays, RowLsb, true, true},
        {GeneratingCommand::SingleCharArrays, ColumnLsb, false, false},
        {GeneratingCommand::SingleCharArrays, ColumnMsb, false, true},
        {GeneratingCommand::StructureTable, ColumnLsb, false, true},
        {GeneratingCommand::StructureTable, ColumnMsb, false, false},
        {GeneratingCommand::ChineseLibrary, ColumnLsb, false, true},
        {GeneratingCommand::Ascii8x12Table, ColumnMsb, false, false},
        {GeneratingCommand::Ascii8x16Table, RowLsb, true, true},
        {GeneratingCommand::NumberedGlyph, ColumnLsb, true, false},
    };
    for (const Case& c : cases) {
        const std::optional<OrderSettings> settings = settingsForOrder(c.command, c.order);
        // Stops the test before the lines below dereference an empty optional.
        ASSERT_TRUE(settings) << glyphOrderName(c.order);
        EXPECT_EQ(settings->horizontalScan, c.horizontal) << glyphOrderName(c.order);
        EXPECT_EQ(settings->byteReverse, c.reverse) << glyphOrderName(c.order);
    }
    // An order that a command cannot produce gives an empty optional, not the nearest settings, so
    // callers have to check before using the result.
    EXPECT_FALSE(settingsForOrder(GeneratingCommand::NumberedGlyph, RowMsb));
    EXPECT_FALSE(settingsForOrder(GeneratingCommand::NumberedGlyph, ColumnMsb));
}

}  // namespace
}  // namespace dotmold
