#include "output/gfx_font.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>
#include "output/output_fixtures.h"

namespace dotmold::output {
namespace {

using testing::drawn;
using testing::lines;

// 'A' drawn on a line of 6 rows, 5 columns wide: the ink box is 3x3 at
// column 1, row 2.         'C' 4 wide: one pixel at column 3, row 5.
//   .....                    ....
//   .....                    ....
//   .#.#.                    ....
//   ..#..                    ....
//   .#.#.                    ....
//   .....                    ...#

// The glyphs above as a font of a 6-row line standing on the baseline (its
// bottom row the cursor's row): a glyph's bearingY is 6 minus its top row,
// so yOffset = 1 - bearingY is its top row minus 5; each advances its width.
ProportionalGlyph glyphA() {
    return {U'A', FontGlyph{drawn({"#.#", ".#.", "#.#"}), 1, 6 - 2, 5}, false};
}
ProportionalGlyph glyphC() { return {U'C', FontGlyph{drawn({"#"}), 3, 6 - 5, 4}, false}; }
ProportionalFont fontOf(std::vector<ProportionalGlyph> glyphs) {
    ProportionalFont font;
    font.metrics = FontMetrics{6, 0, 6};
    font.glyphs = std::move(glyphs);
    return font;
}

TEST(GfxBitmap, RowsAreNotPadded) {
    // #.#  .#.  #.#  -> bits 101 010 101, then padding: 1010 1010  1000 0000
    EXPECT_EQ(packGfxBitmap(drawn({"#.#", ".#.", "#.#"})), (std::vector<std::uint8_t>{0xAA, 0x80}));
    // A 9-pixel row fills a byte and one bit.
    EXPECT_EQ(packGfxBitmap(drawn({"#.......#"})), (std::vector<std::uint8_t>{0x80, 0x80}));
    EXPECT_TRUE(packGfxBitmap(PixelGrid(0, 0)).empty());
}

TEST(GfxFontBuild, InkBoxesOffsetsAndAnEmptyEntryForAGap) {
    const Expected<GfxFont> font = buildGfxFont(fontOf({glyphC(), glyphA()}));
    ASSERT_TRUE(font.ok()) << font.message();
    EXPECT_EQ(font->first, 'A');
    EXPECT_EQ(font->last, 'C');
    EXPECT_EQ(font->yAdvance, 6);
    // A: 3x3 box at (1, 2) of the 6-row line: yOffset 2 - 5. B: nothing. C: 1x1
    // at (3, 5), on the cursor's row: yOffset 0.
    EXPECT_EQ(font->glyphs,
              (std::vector<GfxGlyph>{{0, 3, 3, 5, 1, -3}, {2, 0, 0, 0, 0, 0}, {2, 1, 1, 4, 3, 0}}));
    EXPECT_EQ(font->bitmap, (std::vector<std::uint8_t>{0xAA, 0x80, 0x80}));
}

TEST(GfxFontBuild, RefusesWhatAGfxFontCannotHold) {
    const auto coded = [](char32_t code) {
        ProportionalGlyph glyph = glyphC();
        glyph.character = code;
        return glyph;
    };
    ProportionalGlyph wide = glyphA();
    wide.glyph.advance = 256;
    const struct {
        const char* name;
        std::vector<ProportionalGlyph> glyphs;
        const char* says;
    } cases[] = {
        {"nothing", {}, "at least one"},
        {"a range of 257 codes", {coded(0x20), coded(0x120)}, "spans 257"},
        {"a code above 0xFFFF", {coded(0x1F600)}, "0xFFFF"},
        {"a character twice", {glyphA(), coded('A')}, "twice"},
        {"an advance past 255", {wide}, "at most 255"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        const Expected<GfxFont> font = buildGfxFont(fontOf(test.glyphs));
        ASSERT_FALSE(font.ok());
        EXPECT_NE(font.message().find(test.says), std::string::npos) << font.message();
    }
}

TEST(GfxFontSource, WrittenForAdafruitGfxAsAHeaderWithLfLines) {
    const Expected<GfxFont> font = buildGfxFont(fontOf({glyphA()}));
    ASSERT_TRUE(font.ok());
    RenderOptions options;
    options.prefix = "menu_";
    EXPECT_EQ(
        renderGfxFont(*font, "Font", options),
        "/* dotmold GFX font menu_Font: codes 0x41 'A' to 0x41 'A', 6 rows a line */\n"
        "/* each glyph its ink box, row by row, most significant bit first, rows not padded; */\n"
        "/* xOffset and yOffset from the cursor on the baseline to the box's top-left pixel */\n"
        "#ifndef DOTMOLD_GFX_MENU_FONT\n"
        "#define DOTMOLD_GFX_MENU_FONT\n"
        "#ifdef __AVR__\n"
        "#include <avr/pgmspace.h>\n"
        "#endif\n"
        "#ifndef PROGMEM\n"
        "#define PROGMEM\n"
        "#endif\n"
        "#include <stdint.h>\n"
        "#include <gfxfont.h>\n"
        "\n"
        "#ifndef DOTMOLD_GFX_UNUSED\n"
        "#if defined(__GNUC__)\n"
        "#define DOTMOLD_GFX_UNUSED __attribute__((unused))\n"
        "#else\n"
        "#define DOTMOLD_GFX_UNUSED\n"
        "#endif\n"
        "#endif\n"
        "\n"
        "static const uint8_t menu_FontBitmaps[] DOTMOLD_GFX_UNUSED PROGMEM = {\n"
        "    0xAA,0x80,\n"
        "};\n"
        "\n"
        "static const GFXglyph menu_FontGlyphs[] DOTMOLD_GFX_UNUSED PROGMEM = {\n"
        "    {0, 3, 3, 5, 1, -3}, /* 0x41 'A' */\n"
        "};\n"
        "\n"
        "static const GFXfont menu_Font DOTMOLD_GFX_UNUSED PROGMEM = {(uint8_t *)menu_FontBitmaps, "
        "(GFXglyph *)menu_FontGlyphs, 0x41, 0x41, 6};\n"
        "\n"
        "#endif\n");
}

// Hand-worked: 'g' 3x4 with 2 rows below the baseline, left bearing 1,
// advance 5; 'i' 1x5 standing on the baseline, bearing 0, advance 2. The
// cursor's row is the baseline row: yOffset = 1 - rows above the baseline.
TEST(GfxFontBuild, AProportionalFontKeepsAdvancesBearingsAndTheLine) {
    ProportionalFont source;
    source.metrics = FontMetrics{6, 2, 9};
    source.glyphs = {
        {U'i', FontGlyph{drawn({"#", ".", "#", "#", "#"}), 0, 5, 2}, false},
        {U'g', FontGlyph{drawn({"###", "#.#", "###", "..#"}), 1, 2, 5}, false},
        {U'h', FontGlyph{}, true},                           // missing: an empty entry
        {U'_', FontGlyph{drawn({"####"}), 0, 0, 4}, false},  // one row just below the baseline
    };
    const Expected<GfxFont> font = buildGfxFont(source);
    ASSERT_TRUE(font.ok()) << font.message();
    EXPECT_EQ(font->first, '_');
    EXPECT_EQ(font->last, 'i');
    EXPECT_EQ(font->yAdvance, 9);
    ASSERT_EQ(font->glyphs.size(), 'i' - '_' + 1u);
    EXPECT_EQ(font->glyphs.front(), (GfxGlyph{0, 4, 1, 4, 0, 1}));
    EXPECT_EQ(font->glyphs['g' - '_'], (GfxGlyph{1, 3, 4, 5, 1, -1}));
    EXPECT_EQ(font->glyphs['h' - '_'], (GfxGlyph{3, 0, 0, 0, 0, 0}));
    EXPECT_EQ(font->glyphs['i' - '_'], (GfxGlyph{3, 1, 5, 2, 0, -4}));
    // #### + padding: 1111 0000 | 111 101 111 001 + padding: 1111 0111 1001 0000 | 10111 + padding
    EXPECT_EQ(font->bitmap, (std::vector<std::uint8_t>{0xF0, 0xF7, 0x90, 0xB8}));
}

TEST(GfxFontName, FamilyAndSize) {
    EXPECT_EQ(gfxFontName("DejaVu Sans", 16), "DejaVuSans16px");
    EXPECT_EQ(gfxFontName("WenQuanYi Zen Hei", 12), "WenQuanYiZenHei12px");
    EXPECT_EQ(gfxFontName("", 16), "Font16px");
    EXPECT_EQ(gfxFontName("3270", 9), "Font32709px");
}

TEST(GfxFontSource, ReadsBackWhatItWrites) {
    const Expected<GfxFont> font = buildGfxFont(fontOf({glyphA(), glyphC()}));
    ASSERT_TRUE(font.ok());
    const Expected<GfxFont> back = readGfxFont(renderGfxFont(*font, "Font", {}));
    ASSERT_TRUE(back.ok()) << back.message();
    EXPECT_EQ(back->bitmap, font->bitmap);
    EXPECT_EQ(back->glyphs, font->glyphs);
    EXPECT_EQ(back->first, font->first);
    EXPECT_EQ(back->last, font->last);
    EXPECT_EQ(back->yAdvance, font->yAdvance);
}

// As Adafruit's own font files are laid out, written here by hand: decimal and
// hex numbers, line comments, casts, a baseline above the descender.
constexpr const char* kHandWrittenFont = R"(#pragma once
const uint8_t TinyBitmaps[] PROGMEM = {
  0xF9, 144, // 0xF9: the two rows of a 4-wide glyph, #### and #..#
  0xE0 };

const GFXglyph TinyGlyphs[] PROGMEM = {
  {     0,   4,   2,   5,    0,   -2 },   // 0x30 '0'
  {     1,   1,   3,   2,    0,   -1 } }; // 0x31 '1': one column, reaching below the baseline

const GFXfont Tiny PROGMEM = {
  (uint8_t  *)TinyBitmaps,
  (GFXglyph *)TinyGlyphs,
  0x30, 0x31, 3 };
)";

TEST(GfxFontSource, ReadsAFontWrittenByHandAndDrawsItOnOneLine) {
    const Expected<GfxFont> font = readGfxFont(kHandWrittenFont);
    ASSERT_TRUE(font.ok()) << font.message();
    EXPECT_EQ(font->first, 0x30);
    EXPECT_EQ(font->yAdvance, 3);
    const std::vector<DrawnGfxGlyph> glyphs = drawGfxFont(*font);
    ASSERT_EQ(glyphs.size(), 2u);
    // The line: from yAdvance above the baseline (row -3) to the lowest ink
    // (row 2, the '1' reaching two rows below the baseline): 5 rows.
    EXPECT_EQ(glyphs[0].code, 0x30);
    EXPECT_EQ(glyphs[0].pixels, drawn({".....", "####.", "#..#.", ".....", "....."}));
    // Bitmap byte 1 is 144 = 1001 0000 and byte 2 0xE0; '1' starts at byte 1: bits 1, 0, 0.
    EXPECT_EQ(glyphs[1].pixels, drawn({"..", "..", "#.", "..", ".."}));
}

TEST(GfxFontSource, DrawsTheGlyphsOnTheirLine) {
    const Expected<GfxFont> font = buildGfxFont(fontOf({glyphA(), glyphC()}));
    ASSERT_TRUE(font.ok());
    const std::vector<DrawnGfxGlyph> glyphs = drawGfxFont(*font);
    ASSERT_EQ(glyphs.size(), 3u);
    // The line: yAdvance (6) rows above the cursor's row and that row, which
    // C's ink reaches: a blank row, then the 6 rows as drawn.
    EXPECT_EQ(glyphs[0].pixels,
              drawn({".....", ".....", ".....", ".#.#.", "..#..", ".#.#.", "....."}));
    EXPECT_EQ(glyphs[1].pixels, PixelGrid(0, 7));
    EXPECT_EQ(glyphs[2].pixels, drawn({"....", "....", "....", "....", "....", "....", "...#"}));
}

TEST(GfxFontSource, NamesWhatIsWrongWithASource) {
    const struct {
        const char* name;
        std::string text;
        const char* says;
    } cases[] = {
        {"no bitmap", "const GFXglyph G[] = {{0,0,0,0,0,0}};", "Bitmaps"},
        {"no glyph table", "const uint8_t XBitmaps[] = {1};", "GFXglyph"},
        {"no font", "const uint8_t XBitmaps[] = {1};\nconst GFXglyph XGlyphs[] = {{0,1,1,1,0,-1}};",
         "GFXfont"},
        {"a glyph beyond the bitmap",
         "const uint8_t XBitmaps[] = {1};\nconst GFXglyph XGlyphs[] = {{0,4,4,4,0,-4}};\n"
         "const GFXfont X = {(uint8_t *)XBitmaps, (GFXglyph *)XGlyphs, 65, 65, 4};",
         "beyond the bitmap"},
        {"fewer entries than codes",
         "const uint8_t XBitmaps[] = {1};\nconst GFXglyph XGlyphs[] = {{0,1,1,1,0,-1}};\n"
         "const GFXfont X = {(uint8_t *)XBitmaps, (GFXglyph *)XGlyphs, 65, 66, 4};",
         "fewer than"},
        {"a byte above 255", "const uint8_t XBitmaps[] = {1,\n256};", "line 2"},
        {"an entry of five numbers",
         "const uint8_t XBitmaps[] = {1};\nconst GFXglyph XGlyphs[] = {{0,1,1,1,0}};",
         "six whole numbers"},
        {"a table cut short", "const uint8_t XBitmaps[] = {1};\nconst GFXglyph XGlyphs[] = {",
         "cut short"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        const Expected<GfxFont> font = readGfxFont(test.text);
        ASSERT_FALSE(font.ok());
        EXPECT_NE(font.message().find(test.says), std::string::npos) << font.message();
    }
}

}  // namespace
}  // namespace dotmold::output
