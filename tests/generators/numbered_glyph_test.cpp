/*
 * Checks the command that takes a glyph number from the input box and appends the glyph as a gm1
 * array, in column order to the result box and in row order to the status box. The fixture writes
 * a font of 77 glyphs, 16 bytes each, and a press runs the command on in-memory boxes that also
 * collect its messages. One font has a few drawn pixels, for checking the bit order; the other
 * holds its own byte indices, for checking which bytes a number selects. Refused input and font
 * failures must give one message and leave both boxes as they were.
 */
#include "generators/numbered_glyph.h"
#include "generators/command_context.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <filesystem>
#include <string>
#include <vector>

#include "core/memory_text_boxes.h"
#include "generators/ascii_8x16_table.h"
#include "generators/workspace.h"
#include "support/fixture_fonts.h"

namespace dotmold {
namespace {

using testing::Bytes;
using testing::TempDir;

constexpr const char* kFontName = "My_asc.fnb";

// Glyph 0: only the top-left and the bottom-right pixel.
// Glyph 2: row 3 column 1 and row 9 column 5.
// Glyph 76: row 0 all set, row 15 the right half.
Bytes drawnFont() {
    // One byte holds one row, with the leftmost pixel in bit 7. Glyph 2 starts at byte 32, so its
    // row 3, column 1 is 0x80 >> 1 = 0x40 in byte 35.
    Bytes font(1'232, 0);
    font[0] = 0x80;
    font[15] = 0x01;
    font[32 + 3] = 0x40;
    font[32 + 9] = 0x04;
    font[16 * 76] = 0xFF;
    font[16 * 76 + 15] = 0x0F;
    return font;
}

// Byte n of the file is n mod 256, so a row-scan line names the indices it read.
Bytes countingFont() {
    Bytes font(1'232);
    // Values repeat after 256 bytes, which is 16 glyphs, so numbers that differ by a multiple of
    // 16 give the same line, as 12 and 76 do below.
    for (std::size_t n = 0; n < font.size(); ++n) font[n] = static_cast<std::uint8_t>(n);
    return font;
}

// The number appears exactly as typed, with its blanks and line breaks. The literals must come
// without a trailing comma, since the closing brace follows them directly.
std::string block(const std::string& text2, const std::string& literals) {
    return "UBYTE code gm1[]={ \r\n/*--  文字:  " + text2 + "  --*/\r\n" + literals + "};\r\n";
}

class NumberedGlyphTest : public ::testing::Test {
  protected:
    Workspace ws;
    void SetUp() override {
        initWorkspace(ws);
        useFont(drawnFont());
    }
    void useFont(const Bytes& font) { testing::writeFile(dir.file(kFontName), font); }
    void press(const std::string& text2, const std::string& text3 = "",
               const std::string& text4 = "") {
        // New boxes drop the output and the messages of an earlier press, so the tests can loop
        // over cases and still expect exact texts and message counts.
        boxes = MemoryTextBoxes(text2, text3, text4);
        pressAgain();
    }
    // Runs the command on the boxes as they stand, which shows what a further press adds. The same
    // object fills both box places of the context, so texts and messages are read back from one
    // spot.
    void pressAgain() { generateNumberedGlyph(CommandContext{boxes, boxes, dir.path(), ws}); }

    TempDir dir;
    MemoryTextBoxes boxes;
};

TEST_F(NumberedGlyphTest, ColumnScanToTheResultAndRowScanToTheStatus) {
    struct Case {
        const char* number;
        const char* columns;  // column scan, top pixel in bit 0
        const char* rows;     // the file's own bytes
    };
    // In the column scan bytes 0 to 7 are the columns of rows 0 to 7, and bytes 8 to 15 those of
    // rows 8 to 15. Glyph 2 has a pixel at row 9, column 5: byte 8 + 5 = 13, bit 9 - 8 = 1, so
    // 0x2. For glyph 76 the right half of row 15 sets bit 7 in bytes 12 to 15.
    const Case cases[] = {
        {"0", "0x1,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x80",
         "0x80,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x1"},
        {"2", "0x0,0x8,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x2,0x0,0x0",
         "0x0,0x0,0x0,0x40,0x0,0x0,0x0,0x0,0x0,0x4,0x0,0x0,0x0,0x0,0x0,0x0"},
        {"76", "0x1,0x1,0x1,0x1,0x1,0x1,0x1,0x1,0x0,0x0,0x0,0x0,0x80,0x80,0x80,0x80",
         "0xFF,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0xF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        press(c.number);
        EXPECT_TRUE(boxes.messages().empty());
        EXPECT_EQ(boxes.readText(Box::Result), block(c.number, c.columns));
        EXPECT_EQ(boxes.readText(Box::Status), block(c.number, c.rows));
    }
}

TEST_F(NumberedGlyphTest, SettingsChangeNothingAndNoFileIsWritten) {
    press("0");
    const std::string text3 = boxes.readText(Box::Result);
    const std::string text4 = boxes.readText(Box::Status);
    setScanMode(ws, false);
    setByteReverse(ws, true);
    setWriteBin(ws, true);
    // This press starts from empty boxes again, so equal texts mean that the changed settings had
    // no effect on the output. The directory listing then shows that no binary file appeared
    // although writing one is switched on.
    press("0");
    EXPECT_EQ(boxes.readText(Box::Result), text3);
    EXPECT_EQ(boxes.readText(Box::Status), text4);
    EXPECT_EQ(testing::directoryEntries(dir.path()), std::vector<std::string>{kFontName});
}

TEST_F(NumberedGlyphTest, NumbersSelectRoundedByteIndices) {
    useFont(countingFont());
    struct Case {
        const char* text2;
        const char* rows;
    };
    // Byte i of the output comes from file index 16 * v + i, rounded for each byte on its own,
    // with halves going to the even neighbour. For 0.03125 that reads 0.5, 1.5 and 2.5 as 0, 2 and
    // 2, so some bytes repeat and others are skipped. A leading zero does not mean octal: 007 is
    // glyph 7, from byte 112 = 0x70.
    const Case cases[] = {
        {"0", "0x0,0x1,0x2,0x3,0x4,0x5,0x6,0x7,0x8,0x9,0xA,0xB,0xC,0xD,0xE,0xF"},
        {"12", "0xC0,0xC1,0xC2,0xC3,0xC4,0xC5,0xC6,0xC7,0xC8,0xC9,0xCA,0xCB,0xCC,0xCD,0xCE,0xCF"},
        // 16 * 76 = 1216 = 4 * 256 + 0xC0: the last 16 bytes of the file.
        {"76", "0xC0,0xC1,0xC2,0xC3,0xC4,0xC5,0xC6,0xC7,0xC8,0xC9,0xCA,0xCB,0xCC,0xCD,0xCE,0xCF"},
        // Rows 8..15 of glyph 0, then rows 0..7 of glyph 1.
        {"0.5", "0x8,0x9,0xA,0xB,0xC,0xD,0xE,0xF,0x10,0x11,0x12,0x13,0x14,0x15,0x16,0x17"},
        {".5", "0x8,0x9,0xA,0xB,0xC,0xD,0xE,0xF,0x10,0x11,0x12,0x13,0x14,0x15,0x16,0x17"},
        // 16 * v + i = i + 0.5: each half goes to its even neighbour.
        {"0.03125", "0x0,0x2,0x2,0x4,0x4,0x6,0x6,0x8,0x8,0xA,0xA,0xC,0xC,0xE,0xE,0x10"},
        // i - 0.5: -0.5 rounds to 0, so this still lies inside the file.
        {"-0.03125", "0x0,0x0,0x2,0x2,0x4,0x4,0x6,0x6,0x8,0x8,0xA,0xA,0xC,0xC,0xE,0xE"},
        // 16 * 76.03 + 15 = 1231.48, rounded to 1231: the last byte.
        {"76.03",
         "0xC0,0xC1,0xC2,0xC3,0xC4,0xC5,0xC6,0xC7,0xC8,0xC9,0xCA,0xCB,0xCC,0xCD,0xCE,0xCF"},
        {"+1", "0x10,0x11,0x12,0x13,0x14,0x15,0x16,0x17,0x18,0x19,0x1A,0x1B,0x1C,0x1D,0x1E,0x1F"},
        {"-0", "0x0,0x1,0x2,0x3,0x4,0x5,0x6,0x7,0x8,0x9,0xA,0xB,0xC,0xD,0xE,0xF"},
        {"1.", "0x10,0x11,0x12,0x13,0x14,0x15,0x16,0x17,0x18,0x19,0x1A,0x1B,0x1C,0x1D,0x1E,0x1F"},
        {"007", "0x70,0x71,0x72,0x73,0x74,0x75,0x76,0x77,0x78,0x79,0x7A,0x7B,0x7C,0x7D,0x7E,0x7F"},
        // Blanks around the number are allowed and kept in the comment as typed.
        {" 1\t", "0x10,0x11,0x12,0x13,0x14,0x15,0x16,0x17,0x18,0x19,0x1A,0x1B,0x1C,0x1D,0x1E,0x1F"},
        {"1\r\n",
         "0x10,0x11,0x12,0x13,0x14,0x15,0x16,0x17,0x18,0x19,0x1A,0x1B,0x1C,0x1D,0x1E,0x1F"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text2);
        press(c.text2);
        EXPECT_TRUE(boxes.messages().empty());
        EXPECT_EQ(boxes.readText(Box::Status), block(c.text2, c.rows));
    }
}

TEST_F(NumberedGlyphTest, RejectedInputChangesNothing) {
    struct Case {
        const char* text2;
        const char* message;
    };
    // The first character decides between the two messages: a double-byte one asks for digits, so
    // 中12 and 1中 are answered differently. Anything else that is no plain decimal number, or whose
    // rounded indices leave 0 to 1231, gets the range message. Exponents and hexadecimal are not
    // accepted, and a number too large for an integer must be refused too, not wrapped round to a
    // valid index.
    const Case cases[] = {
        {"１２", "请输入数字"},  // full-width digits are double-byte characters
        {"中", "请输入数字"},
        {"中12", "请输入数字"},
        {"", "请输入0到76之间的字模编号"},
        {"  ", "请输入0到76之间的字模编号"},
        {"abc", "请输入0到76之间的字模编号"},
        {"1中", "请输入0到76之间的字模编号"},
        {"12abc", "请输入0到76之间的字模编号"},
        {"1 2", "请输入0到76之间的字模编号"},
        {"1,5", "请输入0到76之间的字模编号"},
        {"1e1", "请输入0到76之间的字模编号"},
        {"0x1", "请输入0到76之间的字模编号"},
        {".", "请输入0到76之间的字模编号"},
        {"+", "请输入0到76之间的字模编号"},
        {"--1", "请输入0到76之间的字模编号"},
        {"1.2.3", "请输入0到76之间的字模编号"},
        {"77", "请输入0到76之间的字模编号"},
        {"-1", "请输入0到76之间的字模编号"},
        // 16 * 76.5 + 15 = 1239 lies beyond the file.
        {"76.5", "请输入0到76之间的字模编号"},
        // 16 * 76.03125 + 15 = 1231.5, which rounds to 1232.
        {"76.03125", "请输入0到76之间的字模编号"},
        // 16 * -0.05 = -0.8, which rounds to -1.
        {"-0.05", "请输入0到76之间的字模编号"},
        {"100000000000000000000000000000000000000000", "请输入0到76之间的字模编号"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text2);
        // The boxes start with known text, so a partial write or a cleared box would show.
        press(c.text2, "result", "status");
        ASSERT_EQ(boxes.messages().size(), 1u);
        EXPECT_EQ(boxes.messages()[0], c.message);
        EXPECT_EQ(boxes.readText(Box::Result), "result");
        EXPECT_EQ(boxes.readText(Box::Status), "status");
    }
}

TEST_F(NumberedGlyphTest, InputIsCheckedBeforeTheFontIsRead) {
    // With the font gone, a command that opened it first would report the file and not the range.
    std::filesystem::remove(dir.file(kFontName));
    press("77");
    EXPECT_EQ(boxes.messages(), std::vector<std::string>{"请输入0到76之间的字模编号"});
}

TEST_F(NumberedGlyphTest, FontFailuresChangeNothing) {
    struct Case {
        const char* name;
        std::size_t size;  // 0: the file is missing
    };
    // Glyph 0 lies wholly inside the file of 1,231 bytes, so its refusal shows that the size of
    // the whole font is checked and not just the bytes in use.
    for (const Case& c : {Case{"missing", 0}, Case{"one byte short", 1'231}}) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(dir.file(kFontName));
        if (c.size > 0) useFont(Bytes(c.size, 0));
        press("0", "result", "status");
        ASSERT_EQ(boxes.messages().size(), 1u);
        EXPECT_NE(boxes.messages()[0].find(dir.file(kFontName)), std::string::npos)
            << boxes.messages()[0];
        EXPECT_EQ(boxes.readText(Box::Result), "result");
        EXPECT_EQ(boxes.readText(Box::Status), "status");
    }
}

TEST_F(NumberedGlyphTest, LongerFontFileGivesTheSameGlyphs) {
    const Bytes drawn = drawnFont();
    // Glyph 76 ends right before the 0xFF filler, so a read shifted by one byte would end in 0xFF
    // in place of 0xF.
    Bytes font(2'000, 0xFF);  // the drawn glyphs, then bytes past the 77th
    std::copy(drawn.begin(), drawn.end(), font.begin());
    useFont(font);
    press("76");
    EXPECT_EQ(boxes.readText(Box::Status),
              block("76", "0xFF,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0xF"));
}

TEST_F(NumberedGlyphTest, EveryPressAppendsAnotherGm1) {
    // The status box starts with text and the result box empty, so both ways of appending are
    // covered. The second block keeps the name gm1, as the command does not count its presses.
    press("0", "", "status\r\n");
    pressAgain();
    const std::string columns = "0x1,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x80";
    const std::string rows = "0x80,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x1";
    EXPECT_EQ(boxes.readText(Box::Result), block("0", columns) + block("0", columns));
    EXPECT_EQ(boxes.readText(Box::Status), "status\r\n" + block("0", rows) + block("0", rows));
}

TEST_F(NumberedGlyphTest, BlockAfterAnAsciiTableContinuesItsLastLine) {
    testing::writeFile(dir.file("GBASCII_8x16.fnb"), Bytes(1'536, 0));
    boxes = MemoryTextBoxes("0");
    generateAscii8x16Table(CommandContext{boxes, boxes, dir.path(), ws});
    const std::string table = boxes.readText(Box::Result);
    // The table ends in a closing brace without a line break, and the command adds none of its
    // own. That is why the next array starts on the same line.
    ASSERT_TRUE(table.ends_with("// '\x7F'\r\n};"));
    pressAgain();
    EXPECT_TRUE(boxes.messages().empty());
    EXPECT_EQ(boxes.readText(Box::Result),
              table +
                  "UBYTE code gm1[]={ \r\n/*--  文字:  0  --*/\r\n"
                  "0x1,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x80};\r\n");
}

}  // namespace
}  // namespace dotmold
