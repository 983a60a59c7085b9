/*
 * Feeds C text with glyph arrays and tables to readCSource() and checks the glyphs it returns or
 * the message it fails with. Glyphs come back in the order of the text; a failure names a line and
 * what was wrong there. The expected line numbers are counted from the joined strings, so adding
 * or removing a line break in a sample shifts them.
 */
#include "inspect/c_source_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dotmold {
namespace {

using Bytes = std::vector<std::uint8_t>;

std::string bytesLine(int count, const char* literal, const char* separator = ",") {
    std::string line;
    // The separator also follows the last literal, so a caller can append one more byte or end the
    // line there.
    for (int i = 0; i < count; ++i) line += std::string(literal) + separator;
    return line;
}

TEST(CSourceReader, ReadsGmArraysTablesAndNumberedBlocks) {
    const std::string text =
        "UBYTE code gm0[]={ \r\n/*--  文字:  中  --横向取模  --*/\r\n" + bytesLine(16, "0x80") +
        "\r\n" + bytesLine(15, "0x00") + "0x01};\r\n" +
        "typedef struct typFNT_GB16  // 汉字字模显示数据结构\r\n{\r\nUBYTE Index[2];\r\nUBYTE "
        "Msk[32];\r\n};\r\nstruct typFNT_GB16 code GB_16[] = {  // 显示为16*16 横向取模\r\n"
        "\"文\"," +
        bytesLine(32, "0x0F") + "\r\n};" +
        "UBYTE code ASC_MSK[96*16]={ \r\n/*--  8x16横向取模，显示为8x12    --*/\r\n" +
        bytesLine(16, "0x00") + "// '''\r\n" + bytesLine(16, "0x3C") + "// '\\'\r\n};" +
        // a numbered block appended straight after a table's "};"
        "UBYTE code gm1[]={ \r\n/*--  文字:  12  --*/\r\n" + bytesLine(15, "0xA") + "0x0};\r\n";
    const Expected<std::vector<SourceGlyph>> reading = readCSource(text);
    ASSERT_TRUE(reading.ok()) << reading.message();
    const std::vector<SourceGlyph>& glyphs = *reading;
    ASSERT_EQ(glyphs.size(), 5u);

    const SourceGlyph& gm0 = glyphs[0];
    EXPECT_EQ(gm0.name, "gm0");
    EXPECT_EQ(gm0.label, "中");
    EXPECT_EQ(gm0.line, 3);
    EXPECT_EQ(gm0.size, GlyphSize::Size16x16);
    ASSERT_EQ(gm0.bytes.size(), 32u);
    EXPECT_EQ(gm0.bytes[0], 0x80);
    EXPECT_EQ(gm0.bytes[31], 0x01);

    EXPECT_EQ(glyphs[1].label, "文");
    EXPECT_EQ(glyphs[1].line, 11);
    EXPECT_EQ(glyphs[1].bytes, Bytes(32, 0x0F));

    EXPECT_EQ(glyphs[2].label, "'");
    EXPECT_EQ(glyphs[2].size, GlyphSize::Size8x12);
    EXPECT_EQ(glyphs[3].label, "\\");
    EXPECT_EQ(glyphs[3].bytes, Bytes(16, 0x3C));

    EXPECT_EQ(glyphs[4].name, "gm1");
    EXPECT_EQ(glyphs[4].label, "12");
    EXPECT_EQ(glyphs[4].size, GlyphSize::Size8x16);
    EXPECT_EQ(glyphs[4].bytes.back(), 0x00);
    // A single hex digit makes a whole byte: 0xA reads as 0x0A.
    EXPECT_EQ(glyphs[4].bytes.front(), 0x0A);
}

TEST(CSourceReader, NamesTheLineOfWhatItCannotRead) {
    const std::string gmHead = "UBYTE code gm0[]={ \r\n/*--  文字:  中  --横向取模  --*/\r\n";
    struct Case {
        std::string text;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"\r\n\r\nint main() {}", "line 3: unknown text 'int main() {}'"},
        {gmHead + bytesLine(16, "0x00") + "\r\n" + bytesLine(5, "0x00"),
         "line 4: the array gm0 begun on line 1 is cut short"},
        {gmHead + bytesLine(16, "0x00") + "\r\n0x00};\r\n",
         "line 1: the array gm0 holds 17 bytes, which fill no glyph"},
        {gmHead + "0x00,0x100,", "line 3: '0x100' in the array gm0 is more than one byte"},
        {gmHead + "0x00,12,", "line 3: unexpected '12' in the array gm0"},
        {"UBYTE code foo[]={0x00};", "line 1: unknown array 'foo'"},
        {"/* never closed\r\n", "line 2: the comment begun on line 1 has no closing \"*/\""},
        {"struct typFNT_GB16 code GB_16[] = {\r\n\"中\"," + bytesLine(31, "0x00") + "\r\n};",
         "line 2: row 0 (\"中\") of the table GB_16 holds 31 bytes; a 16x16 glyph is 32"},
        {"UBYTE code ASC_MSK[96*16]={ \r\n" + bytesLine(16, "0x00") + "// ' '\r\n" +
             bytesLine(15, "0x00") + "// '!'\r\n};",
         "line 3: the table ASC_MSK has a glyph of 15 bytes; each glyph line holds 16"},
        {"\xFF\xFE garbage", "line 1: unknown text '\\xFF\\xFE garbage'"},
    };
    for (const Case& c : cases) {
        const Expected<std::vector<SourceGlyph>> reading = readCSource(c.text);
        ASSERT_FALSE(reading.ok()) << c.message;
        EXPECT_TRUE(reading.message().starts_with(c.message)) << reading.message();
    }
}

TEST(CSourceReader, BlankAndCommentsAloneHoldNoGlyphs) {
    const Expected<std::vector<SourceGlyph>> reading =
        readCSource("  \n// a note\n/* another */\r\n");
    ASSERT_TRUE(reading.ok()) << reading.message();
    // Nothing to read is a success with an empty list, not an error.
    EXPECT_TRUE(reading->empty());
}

}  // namespace
}  // namespace dotmold
