/*
 * Checks the BDF writer and reader against one small font whose text was worked by hand.
 * threeGlyphs() builds the font through glyphOf(); rendering it must give kThreeGlyphs, and
 * reading kThreeGlyphs must give the same glyphs back, so a change to the fixture has to be made
 * in both. Further tests cover rows wider than a byte, CR LF line ends and the messages for input
 * that is refused.
 */
#include <gtest/gtest.h>

#include "output/bdf_font.h"

namespace dotmold::output {
namespace {

// The width comes from the first row, so the rows must be equally long or the levels no longer
// number width times height. With no rows the box is 0 by 0 and the glyph just advances.
FontGlyph glyphOf(char32_t code, int left, int bottom, int advance,
                  const std::vector<std::string>& rows) {
    FontGlyph glyph{code,
                    rows.empty() ? 0 : static_cast<int>(rows.front().size()),
                    static_cast<int>(rows.size()),
                    left,
                    bottom,
                    advance,
                    -1,
                    {}};
    for (const std::string& row : rows) {
        for (char c : row) glyph.levels.push_back(c == '#' ? 1 : 0);
    }
    return glyph;
}

BitmapFont threeGlyphs() {
    BitmapFont font;
    font.family = "Three";
    font.pixelSize = 4;
    font.glyphs = {glyphOf(U' ', 0, 0, 2, {}), glyphOf(U'A', 0, 0, 4, {".#.", "#.#", "###"}),
                   glyphOf(U'中', 1, -1, 3, {"#", "#"})};
    return font;
}

// Worked by hand: the ink spans x 0..3 and y -1..3; advances 2, 4 and 3 of
// an em of 4 are 500, 1000 and 750 thousandths; rows .#. #.# ### are 40 A0 E0.
const char* const kThreeGlyphs =
    "STARTFONT 2.1\n"
    "FONT -dotmold-Three-Medium-R-Normal--4-40-72-72-P-30-ISO10646-1\n"
    "SIZE 4 72 72\n"
    "FONTBOUNDINGBOX 3 4 0 -1\n"
    "STARTPROPERTIES 16\n"
    "FOUNDRY \"dotmold\"\n"
    "FAMILY_NAME \"Three\"\n"
    "WEIGHT_NAME \"Medium\"\n"
    "SLANT \"R\"\n"
    "SETWIDTH_NAME \"Normal\"\n"
    "ADD_STYLE_NAME \"\"\n"
    "PIXEL_SIZE 4\n"
    "POINT_SIZE 40\n"
    "RESOLUTION_X 72\n"
    "RESOLUTION_Y 72\n"
    "SPACING \"P\"\n"
    "AVERAGE_WIDTH 30\n"
    "CHARSET_REGISTRY \"ISO10646\"\n"
    "CHARSET_ENCODING \"1\"\n"
    "FONT_ASCENT 3\n"
    "FONT_DESCENT 1\n"
    "ENDPROPERTIES\n"
    "CHARS 3\n"
    "STARTCHAR uni0020\nENCODING 32\nSWIDTH 500 0\nDWIDTH 2 0\nBBX 0 0 0 0\nBITMAP\nENDCHAR\n"
    "STARTCHAR uni0041\nENCODING 65\nSWIDTH 1000 0\nDWIDTH 4 0\nBBX 3 3 0 0\nBITMAP\n"
    "40\nA0\nE0\nENDCHAR\n"
    "STARTCHAR uni4E2D\nENCODING 20013\nSWIDTH 750 0\nDWIDTH 3 0\nBBX 1 2 1 -1\nBITMAP\n"
    "80\n80\nENDCHAR\n"
    "ENDFONT\n";

// AVERAGE_WIDTH 30 is the mean advance in tenths of a pixel: (2 + 4 + 3) / 3 = 3.
TEST(BdfFont, ThreeGlyphsGiveTheTextWorkedByHand) {
    const Expected<std::string> text = renderBdfFont(threeGlyphs());
    ASSERT_TRUE(text.ok()) << text.message();
    EXPECT_EQ(*text, kThreeGlyphs);
}

TEST(BdfFont, TheTextReadsBackToTheGlyphs) {
    ASSERT_TRUE(holdsBdfFont(kThreeGlyphs));
    const Expected<BitmapFont> font = readBdfFont(kThreeGlyphs);
    ASSERT_TRUE(font.ok()) << font.message();
    EXPECT_EQ(font->glyphs, threeGlyphs().glyphs);
    EXPECT_EQ(font->family, "Three");
    EXPECT_EQ(font->pixelSize, 4);
    // threeGlyphs() does not set ascent and descent, so they are held against FONT_ASCENT and
    // FONT_DESCENT in the text.
    EXPECT_EQ(font->ascent, 3);
    EXPECT_EQ(font->descent, 1);
}

TEST(BdfFont, WideRowsAndCrLfRead) {
    BitmapFont font;
    font.pixelSize = 12;
    // Twelve pixels take two bytes with four padding bits: 1111 1111 1110 0000 is FFE0 and 1000
    // 0000 0001 0000 is 8010.
    font.glyphs = {glyphOf(U'-', -1, 2, 12, {"###########.", "#..........#"})};
    std::string text = renderBdfFont(font).value();
    EXPECT_NE(text.find("BBX 12 2 -1 2\nBITMAP\nFFE0\n8010\n"), std::string::npos) << text;
    std::string crlf;
    // Each LF gains a CR, so the hex rows too end in a CR that must not count as a digit.
    for (char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    EXPECT_EQ(readBdfFont(crlf).value().glyphs, font.glyphs);
}

TEST(BdfFont, BrokenFontsNameTheLine) {
    struct Case {
        std::string text;
        const char* says;
    };
    const std::vector<Case> cases = {
        {"FONT x\n", "line 1: a BDF font begins with STARTFONT"},
        {"STARTFONT 2.1\nSTARTCHAR a\nENCODING 97\nBBX 2 2 0 0\nBITMAP\n80\n", "line 6"},
        {"STARTFONT 2.1\nSTARTCHAR a\nENCODING 97\nBBX 2000 2 0 0\n", "line 4: BBX 2000 2"},
        {"STARTFONT 2.1\nSTARTCHAR a\nENCODING 97\nBBX 1 1 0 0\nBITMAP\nZZ\nENDCHAR\n",
         "not hexadecimal"},
        {"STARTFONT 2.1\nSTARTCHAR a\nENCODING 97\nBBX 0 0 0 0\nBITMAP\nENDCHAR\n"
         "STARTCHAR b\nENCODING 97\nBBX 0 0 0 0\nBITMAP\nENDCHAR\nENDFONT\n",
         "two glyphs of U+0061"},
    };
    for (const Case& c : cases) {
        const Expected<BitmapFont> font = readBdfFont(c.text);
        ASSERT_FALSE(font.ok()) << c.text;
        EXPECT_NE(font.message().find(c.says), std::string::npos) << font.message();
    }
    BitmapFont grey = threeGlyphs();
    // The levels stay 0 and 1, so it is the depth alone that gets the font refused.
    grey.bpp = 2;
    EXPECT_NE(renderBdfFont(grey).message().find("1 bit a pixel"), std::string::npos);
}

}  // namespace
}  // namespace dotmold::output
