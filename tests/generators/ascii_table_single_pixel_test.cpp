#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/memory_text_boxes.h"
#include "generators/ascii_8x12_table.h"
#include "generators/ascii_8x16_table.h"
#include "generators/command_context.h"
#include "generators/workspace.h"
#include "support/fixture_fonts.h"

namespace dotmold {
namespace {

using testing::Bytes;

// One lit pixel in glyph '#' (code 0x23): where it lands in each scan mode and
// bit order, and that every other byte of the table is 0x00.
struct PixelCase {
    const char* name;
    bool is8x12;
    int storedRow;
    std::uint8_t storedByte;  // as the font file holds it
    bool horizontal;
    bool reverse;
    int index;  // the byte of the glyph's record that holds the pixel
    std::uint8_t value;
};

// Worked out bit by bit: the 8x16 file keeps the leftmost pixel in bit 7, the
// 8x12 file in bit 0; vertical bytes 0..7 are columns of rows 0..7, bytes 8..15
// columns of the rows below.
const PixelCase kCases[] = {
    {"8x16 top-left, horizontal", false, 0, 0x80, true, false, 0, 0x80},
    {"8x16 top-left, horizontal reversed", false, 0, 0x80, true, true, 0, 0x01},
    {"8x16 top-left, vertical", false, 0, 0x80, false, false, 0, 0x80},
    {"8x16 top-left, vertical reversed", false, 0, 0x80, false, true, 0, 0x01},
    {"8x16 top-right, vertical", false, 0, 0x01, false, false, 7, 0x80},
    {"8x16 top-right, vertical reversed", false, 0, 0x01, false, true, 7, 0x01},
    {"8x16 bottom-left, horizontal", false, 15, 0x80, true, false, 15, 0x80},
    {"8x16 bottom-left, vertical", false, 15, 0x80, false, false, 8, 0x01},
    {"8x16 bottom-left, vertical reversed", false, 15, 0x80, false, true, 8, 0x80},
    {"8x12 top-left, horizontal", true, 0, 0x01, true, false, 0, 0x80},
    {"8x12 top-left, horizontal reversed", true, 0, 0x01, true, true, 0, 0x01},
    {"8x12 top-left, vertical", true, 0, 0x01, false, false, 0, 0x80},
    {"8x12 top-left, vertical reversed", true, 0, 0x01, false, true, 0, 0x01},
    {"8x12 bottom-right, horizontal", true, 11, 0x80, true, false, 11, 0x01},
    {"8x12 bottom-right, horizontal reversed", true, 11, 0x80, true, true, 11, 0x80},
    {"8x12 bottom-right, vertical", true, 11, 0x80, false, false, 15, 0x10},
    {"8x12 bottom-right, vertical reversed", true, 11, 0x80, false, true, 15, 0x08},
};

constexpr int kHash = '#' - 0x20;

std::string literal(std::uint8_t value) {
    static const char* hex = "0123456789ABCDEF";
    return std::string("0x") + hex[value >> 4] + hex[value & 15] + ",";
}

std::string glyphLine(int k, int index, std::uint8_t value) {
    std::string line;
    for (int i = 0; i < 16; ++i) line += literal(i == index ? value : 0);
    return line + "// '" + static_cast<char>(0x20 + k) + "'\r\n";
}

TEST(AsciiTableSinglePixelTest, PixelLandsInItsByteAndBit) {
    Workspace ws;
    for (const PixelCase& c : kCases) {
        SCOPED_TRACE(c.name);
        testing::TempDir dir;
        const int rows = c.is8x12 ? 12 : 16;
        // Longer than the font: the bytes after the 96 glyphs are never read.
        Bytes font(96 * rows + 64, 0xFF);
        std::fill_n(font.begin(), 96 * rows, 0);
        font[rows * kHash + c.storedRow] = c.storedByte;
        testing::writeFile(dir.file(c.is8x12 ? "ascii_8x12.fnb" : "GBASCII_8x16.fnb"), font);

        ws = Workspace{};
        initWorkspace(ws);
        setScanMode(ws, c.horizontal);
        if (c.reverse) setByteReverse(ws, true);
        MemoryTextBoxes boxes;
        (c.is8x12 ? generateAscii8x12Table
                  : generateAscii8x16Table)(CommandContext{boxes, boxes, dir.path(), ws});
        ASSERT_TRUE(boxes.messages().empty());

        const std::string mode = c.horizontal ? "横向取模" : "纵向取模";
        std::string expected = "UBYTE code ASC_MSK[96*16]={ \r\n/*--  8x16" + mode +
                               (c.reverse ? "_字节倒序" : "") + "，显示为" +
                               (c.is8x12 ? "8x12" : "8x16") + "    --*/\r\n";
        for (int k = 0; k < 96; ++k) {
            expected += k == kHash ? glyphLine(k, c.index, c.value) : glyphLine(k, 0, 0);
        }
        EXPECT_EQ(boxes.readText(Box::Result), expected + "};");
    }
}

}  // namespace
}  // namespace dotmold
