// Layouts that combine a scan with wide words, inversion, turns and mirrors,
// each against bytes worked out bit by bit from the drawing beside it.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/layout.h"
#include "core/layout_fixtures.h"

namespace dotmold {
namespace {

// 18 wide, 2 tall: wider than a 16-bit word, so groups and rows differ.
const std::vector<std::string> kTwoGroups = {
    "#................#",
    "...............##.",
};

struct Case {
    const char* layout;
    std::vector<std::string> drawing;
    std::vector<std::uint8_t> bytes;
};

TEST(LayoutCombinations, WideWordsTurnsMirrorsAndInversionGiveTheWorkedBytes) {
    const std::vector<std::string>& f = testing::kF5x7.rows;
    const std::vector<Case> cases = {
        // Group 0 (columns 0-15) row by row, then group 1 (columns 16-31):
        // 0x8000 0x0001 | 0x4000 0x8000, high byte first.
        {"groups-msb,word16be", kTwoGroups, {0x80, 0x00, 0x00, 0x01, 0x40, 0x00, 0x80, 0x00}},
        // The same pixels row by row: 0x8000 0x4000 | 0x0001 0x8000.
        {"rows-msb,word16be", kTwoGroups, {0x80, 0x00, 0x40, 0x00, 0x00, 0x01, 0x80, 0x00}},
        // Bit 0 the leftmost, low byte first: 0x0001 0x8000 | 0x0002 0x0001.
        {"groups-lsb,word16le", kTwoGroups, {0x01, 0x00, 0x00, 0x80, 0x02, 0x00, 0x01, 0x00}},
        // One group of 32 columns; the F's rows 0x1F, 0x01, 0x01, 0x0F, 0x01,
        // 0x01, 0x11, each the low byte of a little-endian word.
        {"groups-lsb,word32le", f, {0x1F, 0, 0,    0, 0x01, 0, 0,    0, 0x01, 0, 0,    0, 0x0F, 0,
                                    0,    0, 0x01, 0, 0,    0, 0x01, 0, 0,    0, 0x11, 0, 0,    0}},
        // Bit 31 the leftmost, high byte first: the F's rows 0xF8000000, ...
        {"groups-msb,word32be", f, {0xF8, 0, 0,    0, 0x80, 0, 0,    0, 0x80, 0, 0,    0, 0xF0, 0,
                                    0,    0, 0x80, 0, 0,    0, 0x80, 0, 0,    0, 0x88, 0, 0,    0}},
        // The F turned a quarter clockwise is 7 wide and 5 tall:
        //   #######   0xFE
        //   ...#..#   0x12
        //   ...#..#   0x12
        //   ...#..#   0x12
        //   #.....#   0x82
        // inverted, unused bits included.
        {"rows-msb,invert,rot90", f, {0x01, 0xED, 0xED, 0xED, 0x7D}},
        // The turned F's columns, bit 0 the top: 0x11 0x01 0x01 0x0F 0x01 0x01
        // 0x1F, inverted.
        {"pages-lsb,invert,rot90", f, {0xEE, 0xFE, 0xFE, 0xF0, 0xFE, 0xFE, 0xE0}},
        // The F mirrored: #####, ....#, ....#, .####, ....#, ....#, #...#
        // (0xF8 0x08 0x08 0x78 0x08 0x08 0x88), inverted.
        {"rows-msb,invert,mirror", f, {0x07, 0xF7, 0xF7, 0x87, 0xF7, 0xF7, 0x77}},
        // Mirrored, then turned a quarter clockwise (7 wide, 5 tall):
        //   #.....#
        //   ...#..#
        //   ...#..#
        //   ...#..#
        //   #######   column 4 of the mirror is column 0 of the F
        // column by column, bit 0 the top: 0x11 0x10 0x10 0x1E 0x10 0x10 0x1F.
        {"pages-lsb,rot90,mirror", f, {0x11, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layout);
        const Expected<Layout> layout = parseLayout(c.layout);
        ASSERT_TRUE(layout.ok()) << layout.message();
        const PixelGrid pixels = testing::gridOf(c.drawing);
        EXPECT_EQ(encodeGlyph(pixels, *layout), c.bytes);
        const Expected<PixelGrid> back =
            decodeGlyph(c.bytes, pixels.width(), pixels.height(), *layout);
        ASSERT_TRUE(back.ok()) << back.message();
        EXPECT_EQ(*back, pixels);
    }
}

}  // namespace
}  // namespace dotmold
