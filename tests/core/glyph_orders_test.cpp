#include "core/glyph_orders.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace dotmold {
namespace {

// The four orders, worked out bit by bit.

struct CornerCase {
    GlyphSize size;
    GlyphOrder order;
    std::size_t byte;
    std::uint8_t value;
    int x;
    int y;
};

TEST(DecodeGlyph, PutsEachSingleBitAtItsPixel) {
    using enum GlyphOrder;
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
        std::vector<std::uint8_t> record(dimensions.recordBytes, 0);
        record[c.byte] = c.value;
        const PixelGrid pixels = decodeGlyph(record, c.size, c.order);
        PixelGrid expected(dimensions.width, dimensions.height);
        expected.set(c.x, c.y, true);
        EXPECT_EQ(pixels, expected)
            << glyphSizeName(c.size) << " " << glyphOrderName(c.order) << " byte " << c.byte;
        EXPECT_EQ(encodeGlyph(expected, c.size, c.order), record);
    }
}

TEST(DecodeGlyph, IgnoresTheBlankRowsOfAn8x12Record) {
    const PixelGrid blank(8, 12);
    std::vector<std::uint8_t> rows(16, 0);
    rows[12] = 0xFF;  // row 12 in row scan
    EXPECT_EQ(decodeGlyph(rows, GlyphSize::Size8x12, GlyphOrder::RowMsb), blank);
    std::vector<std::uint8_t> columns(16, 0);
    columns[8] = 0xF0;  // rows 12..15 of column 0 with bit 0 the top
    EXPECT_EQ(decodeGlyph(columns, GlyphSize::Size8x12, GlyphOrder::ColumnLsb), blank);
}

TEST(OrderSettings, FollowEachCommandsReverseRule) {
    using enum GlyphOrder;
    struct Case {
        GeneratingCommand command;
        GlyphOrder order;
        bool horizontal;
        bool reverse;
    };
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
        ASSERT_TRUE(settings) << glyphOrderName(c.order);
        EXPECT_EQ(settings->horizontalScan, c.horizontal) << glyphOrderName(c.order);
        EXPECT_EQ(settings->byteReverse, c.reverse) << glyphOrderName(c.order);
    }
    EXPECT_FALSE(settingsForOrder(GeneratingCommand::NumberedGlyph, RowMsb));
    EXPECT_FALSE(settingsForOrder(GeneratingCommand::NumberedGlyph, ColumnMsb));
}

}  // namespace
}  // namespace dotmold
