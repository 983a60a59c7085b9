// dotmold.toml outputs in the font formats, built from a font drawn by hand
// and read back by the formats' own readers.

#include <gtest/gtest.h>

#include <filesystem>

#include "fontdata/bdf_fixture.h"
#include "output/bdf_font.h"
#include "output/gfx_font.h"
#include "output/lvgl_font.h"
#include "output/u8g2_font.h"
#include "project_fixture.h"
#include "view_fixtures.h"

namespace dotmold::testing {
namespace {

// The glyphs of the font below, as each format must hold them.
struct HandGlyph {
    char32_t code;
    int left;
    int bottom;
    std::vector<std::string> rows;
};
const HandGlyph kA{U'A', 0, 0, {".#.", "#.#", "###", "#.#"}};
const HandGlyph kZhong{U'中', 1, 0, {"..#..", "#####", "#.#.#", "#####", "..#..", "..#.."}};
const HandGlyph kWen{U'文', 0, -1, {"..#..", "#####", ".#.#.", "..#..", "##.##"}};

// An 8-pixel font, each glyph advancing 6 columns.
BdfFont handFont() {
    BdfFont font;
    font.pixelSize = 8;
    font.ascent = 7;
    font.descent = 1;
    font.advance = 6;
    for (const HandGlyph& glyph : {kA, kZhong, kWen}) {
        font.glyphs.push_back({glyph.code, glyph.left, glyph.bottom, glyph.rows});
    }
    return font;
}

void expectHandGlyphs(const output::BitmapFont& font, const std::vector<HandGlyph>& glyphs,
                      int bpp) {
    ASSERT_EQ(font.glyphs.size(), glyphs.size());
    for (std::size_t k = 0; k < glyphs.size(); ++k) {
        const output::FontGlyph& got = font.glyphs[k];
        const HandGlyph& want = glyphs[k];
        SCOPED_TRACE(output::codeName(want.code));
        EXPECT_EQ(got.code, want.code);
        EXPECT_EQ(got.width, static_cast<int>(want.rows[0].size()));
        EXPECT_EQ(got.height, static_cast<int>(want.rows.size()));
        EXPECT_EQ(got.left, want.left);
        EXPECT_EQ(got.bottom, want.bottom);
        EXPECT_EQ(got.advance, 6);
        std::vector<std::uint8_t> levels;
        for (const std::string& row : want.rows) {
            for (char c : row) levels.push_back(c == '#' ? output::maxLevel(bpp) : 0);
        }
        EXPECT_EQ(got.levels, levels);
    }
}

class BuildFontFormats : public ProjectTest {
  protected:
    void SetUp() override {
        writeText(project() / "fonts/hand.bdf", bdfText(handFont()));
        writeText(project() / "src/menu.c", "const char *m = \"中文\";\n");
    }

    static std::string output(const std::string& name, const std::string& format,
                              const std::string& file, const std::string& more = "") {
        return "[[output]]\nname = \"" + name + "\"\nformat = \"" + format +
               "\"\nfont = \"fonts/hand.bdf\"\nsize = 8\nfile = \"" + file + "\"\n" + more + "\n";
    }
};

TEST_F(BuildFontFormats, EachFormatHoldsTheHandDrawnGlyphs) {
    writeProject(output("menu_lvgl", "lvgl", "gen/menu_lvgl.c", "extra = \"A\"\n") +
                 output("menu_grey", "lvgl", "gen/menu_grey.c", "extra = \"A\"\nbpp = 4\n") +
                 output("menu_u8g2", "u8g2", "gen/menu_u8g2.c") +
                 output("menu_bin", "lvgl-bin", "gen/menu.bin", "bpp = 2\nextra = \"A\"\n") +
                 output("menu_bdf", "bdf", "gen/menu.bdf"));
    CliRun built = build();
    ASSERT_EQ(built.status, 0) << built.err;

    // LVGL C: bitmaps of 12, 30 and 25 bits (2 + 4 + 4 bytes), four glyph
    // descriptions of 8 bytes (id 0 too), one sparse map of 20 bytes and three
    // listed codes: 10 + 32 + 26. At 4 bits a pixel 6 + 15 + 13 bytes of bitmap.
    // u8g2: the length its array is declared with; lvgl-bin and BDF: the file.
    const std::string u8g2 = readText(project() / "gen/menu_u8g2.c");
    const std::size_t open = u8g2.find("menu_u8g2[");
    ASSERT_NE(open, std::string::npos) << u8g2;
    const std::string declared = u8g2.substr(open + 10, u8g2.find(']', open) - open - 10);
    EXPECT_EQ(built.out,
              "menu_lvgl: 3 characters, lvgl font, 68 bytes\n"
              "menu_grey: 3 characters, lvgl font, 92 bytes\n"
              "menu_u8g2: 2 characters, u8g2 font, " +
                  declared +
                  " bytes\n"
                  "menu_bin: 3 characters, lvgl-bin font, " +
                  std::to_string(std::filesystem::file_size(project() / "gen/menu.bin")) +
                  " bytes\n"
                  "menu_bdf: 2 characters, bdf font, " +
                  std::to_string(std::filesystem::file_size(project() / "gen/menu.bdf")) +
                  " bytes\n");

    const Expected<output::BitmapFont> lvgl =
        output::readLvglSource(readText(project() / "gen/menu_lvgl.c"));
    ASSERT_TRUE(lvgl.ok()) << lvgl.message();
    expectHandGlyphs(*lvgl, {kA, kZhong, kWen}, 1);
    const Expected<output::BitmapFont> grey =
        output::readLvglSource(readText(project() / "gen/menu_grey.c"));
    ASSERT_TRUE(grey.ok()) << grey.message();
    expectHandGlyphs(*grey, {kA, kZhong, kWen}, 4);
    const Expected<std::vector<std::uint8_t>> array = output::readU8g2Source(u8g2);
    ASSERT_TRUE(array.ok()) << array.message();
    const Expected<output::BitmapFont> fromU8g2 = output::decodeU8g2Font(*array);
    ASSERT_TRUE(fromU8g2.ok()) << fromU8g2.message();
    expectHandGlyphs(*fromU8g2, {kZhong, kWen}, 1);
    const Bytes binary = readFile((project() / "gen/menu.bin").string());
    const Expected<output::BitmapFont> fromBinary = output::decodeLvglBinary(binary);
    ASSERT_TRUE(fromBinary.ok()) << fromBinary.message();
    expectHandGlyphs(*fromBinary, {kA, kZhong, kWen}, 2);
    const Expected<output::BitmapFont> bdf =
        output::readBdfFont(readText(project() / "gen/menu.bdf"));
    ASSERT_TRUE(bdf.ok()) << bdf.message();
    expectHandGlyphs(*bdf, {kZhong, kWen}, 1);

    CliRun checked = build({"--check"});
    EXPECT_EQ(checked.status, 0) << checked.err;
    EXPECT_EQ(checked.out, "up to date: 5 outputs, 2 characters\n");
}

TEST_F(BuildFontFormats, AGfxFontOfLatinLetters) {
    writeText(project() / "src/menu.c", "int menu;\n");
    writeProject(output("menu_gfx", "gfx", "gen/menu_gfx.h", "extra = \"A\"\n"));
    CliRun built = build();
    ASSERT_EQ(built.status, 0) << built.err;
    // 12 bits of 'A' in two bytes, one GFXglyph of 8 bytes.
    EXPECT_EQ(built.out, "menu_gfx: 1 character, gfx font, 10 bytes\n");
    const Expected<output::GfxFont> gfx =
        output::readGfxFont(readText(project() / "gen/menu_gfx.h"));
    ASSERT_TRUE(gfx.ok()) << gfx.message();
    EXPECT_EQ(gfx->first, 0x41);
    EXPECT_EQ(gfx->last, 0x41);
    // .#. #.# ### #.#: 0101 0111 1101 (0000)
    EXPECT_EQ(gfx->bitmap, (std::vector<std::uint8_t>{0x57, 0xD0}));
    ASSERT_EQ(gfx->glyphs.size(), 1u);
    EXPECT_EQ(gfx->glyphs[0], (output::GfxGlyph{0, 3, 4, 6, 0, -3}));
}

// An output's patch file fixes its font as glyphs --patch does. 'A' is 3x4
// on the baseline at bearing 0; the fonts' baseline in the 8x8 cell lies under
// row 6 (中's six rows centred: floor((8 - 6) / 2) + 6 = 7 rows from the top)
// and the ink is centred, at column 2. The fix's 2x2 box at column 1, rows 6
// and 7 therefore stands one column left of the pen, its top row on the
// baseline's row and its bottom row below it.
TEST_F(BuildFontFormats, AnOutputsFixesAreInItsFont) {
    writeText(project() / "src/menu.c", "int menu;\n");
    writeText(project() / "fixes.patch",
              "dotmold-patch 1\n\nfont fonts/hand.bdf\nsize 8x8\n\nglyph U+0041 A\n"
              "........\n........\n........\n........\n........\n........\n.##.....\n"
              "..#.....\n");
    writeProject(
        output("menu_bdf", "bdf", "gen/menu.bdf", "extra = \"A\"\npatch = \"fixes.patch\"\n") +
        output("menu_gfx", "gfx", "gen/menu_gfx.h", "extra = \"A\"\npatch = \"fixes.patch\"\n"));
    CliRun built = build();
    ASSERT_EQ(built.status, 0) << built.err;
    const Expected<output::BitmapFont> bdf =
        output::readBdfFont(readText(project() / "gen/menu.bdf"));
    ASSERT_TRUE(bdf.ok()) << bdf.message();
    expectHandGlyphs(*bdf, {{U'A', -1, -1, {"##", ".#"}}}, 1);
    const Expected<output::GfxFont> gfx =
        output::readGfxFont(readText(project() / "gen/menu_gfx.h"));
    ASSERT_TRUE(gfx.ok()) << gfx.message();
    // ## .#: 1101 (0000); yOffset = 1 - 1 row above the baseline.
    EXPECT_EQ(gfx->bitmap, (std::vector<std::uint8_t>{0xD0}));
    ASSERT_EQ(gfx->glyphs.size(), 1u);
    EXPECT_EQ(gfx->glyphs[0], (output::GfxGlyph{0, 2, 2, 6, -1, 0}));

    writeText(project() / "fixes.patch", "dotmold-patch 1\nfont\n");
    const CliRun broken = build();
    EXPECT_EQ(broken.status, 1);
    EXPECT_NE(broken.err.find("fixes.patch"), std::string::npos) << broken.err;
}

// A fix draws a glyph the font lacks, in every format: the hand font has no
// 字. In a whole font it advances the cell's width, the pen at column 0, so
// the fix's 2x2 box at column 1, rows 6 and 7 has a left bearing of 1 and
// its top row on the baseline's row; in arrays it is the cell.
TEST_F(BuildFontFormats, AFixDrawsAGlyphTheFontLacks) {
    writeText(project() / "src/menu.c", "int menu;\n");
    writeText(project() / "fixes.patch",
              "dotmold-patch 1\n\nfont fonts/hand.bdf\nsize 8x8\n\nglyph U+5B57 字\n"
              "........\n........\n........\n........\n........\n........\n.##.....\n"
              "..#.....\n");
    const std::string fixed = "extra = \"字\"\npatch = \"fixes.patch\"\n";
    writeProject(output("menu_bdf", "bdf", "gen/menu.bdf", fixed) +
                 output("menu_gfx", "gfx", "gen/menu_gfx.h", fixed) +
                 "[[output]]\nname = \"menu\"\nformat = \"arrays\"\nfont = \"fonts/hand.bdf\"\n"
                 "size = \"8x8\"\nfile = \"gen/menu.c\"\n" +
                 fixed);
    const CliRun built = build();
    ASSERT_EQ(built.status, 0) << built.err;
    const Expected<output::BitmapFont> bdf =
        output::readBdfFont(readText(project() / "gen/menu.bdf"));
    ASSERT_TRUE(bdf.ok()) << bdf.message();
    ASSERT_EQ(bdf->glyphs.size(), 1u);
    const output::FontGlyph& zi = bdf->glyphs[0];
    EXPECT_EQ(zi.code, U'字');
    EXPECT_EQ(zi.width, 2);
    EXPECT_EQ(zi.height, 2);
    EXPECT_EQ(zi.left, 1);
    EXPECT_EQ(zi.bottom, -1);
    EXPECT_EQ(zi.advance, 8);
    EXPECT_EQ(zi.levels, (std::vector<std::uint8_t>{1, 1, 0, 1}));
    const Expected<output::GfxFont> gfx =
        output::readGfxFont(readText(project() / "gen/menu_gfx.h"));
    ASSERT_TRUE(gfx.ok()) << gfx.message();
    EXPECT_EQ(gfx->bitmap, (std::vector<std::uint8_t>{0xD0}));
    ASSERT_EQ(gfx->glyphs.size(), 1u);
    EXPECT_EQ(gfx->glyphs[0], (output::GfxGlyph{0, 2, 2, 8, 1, 0}));
    // Rows 6 and 7 of the cell, rows-msb: .##..... and ..#......
    EXPECT_NE(readText(project() / "gen/menu.c").find("0x00,0x00,0x00,0x00,0x00,0x00,0x60,0x20"),
              std::string::npos)
        << readText(project() / "gen/menu.c");
}

TEST_F(BuildFontFormats, CheckAndBudgetsCountTheFontsBytes) {
    writeText(project() / "src/menu.c", "const char *m = \"中\";\n");
    writeProject(output("menu_lvgl", "lvgl", "gen/menu_lvgl.c", "budget = 100\nlvgl = 8\n"));
    CliRun built = build();
    ASSERT_EQ(built.status, 0) << built.err;
    // 4 bytes of bitmap, two descriptions, one map with one listed code.
    EXPECT_EQ(built.out, "menu_lvgl: 1 character, lvgl font, 42 bytes, budget 100: 58 left\n");
    EXPECT_NE(readText(project() / "gen/menu_lvgl.c").find("LV_VERSION_CHECK(8, 2, 0)"),
              std::string::npos);
    // One glyph over its budget, in the singular.
    writeProject(output("menu_lvgl", "lvgl", "gen/menu_lvgl.c", "budget = 41\nlvgl = 8\n"));
    CliRun over = build({"--check"});
    EXPECT_EQ(over.status, 1);
    EXPECT_NE(over.out.find(": output 'menu_lvgl': 42 bytes exceed the budget of 41 by 1 (1 "
                            "glyph in the lvgl font)\n"),
              std::string::npos)
        << over.out;
    writeProject(output("menu_lvgl", "lvgl", "gen/menu_lvgl.c", "budget = 100\nlvgl = 8\n"));

    writeText(project() / "src/menu.c", "const char *m = \"中文\";\n");
    CliRun checked = build({"--check"});
    EXPECT_EQ(checked.status, 1);
    EXPECT_EQ(checked.out,
              "stale: gen/menu_lvgl.c\n"
              "not covered: 文 (U+6587), first used at src/menu.c:1:19\n");

    // 8 bytes of bitmap, three descriptions, one map with two listed codes.
    writeProject(output("menu_lvgl", "lvgl", "gen/menu_lvgl.c", "budget = 55\nlvgl = 8\n"));
    checked = build({"--check"});
    EXPECT_EQ(checked.status, 1);
    EXPECT_NE(checked.out.find(": output 'menu_lvgl': 56 bytes exceed the budget of "
                               "55 by 1 (2 glyphs in the lvgl font)\n"),
              std::string::npos)
        << checked.out;
    built = build();
    EXPECT_EQ(built.status, 1);
    EXPECT_NE(built.err.find("nothing written"), std::string::npos) << built.err;
}

TEST_F(BuildFontFormats, CompressedLvglFontsAreCountedAsCompressed) {
    writeText(project() / "src/menu.c", "const char *m = \"中\";\n");
    writeProject(output("menu_z", "lvgl", "gen/menu_z.c",
                        "bpp = 4\ncompress = \"rle-no-prefilter\"\nbudget = 51\n") +
                 output("menu_bin", "lvgl-bin", "gen/menu_z.bin", "bpp = 2\ncompress = \"rle\"\n"));
    CliRun built = build();
    ASSERT_EQ(built.status, 0) << built.err;
    // 中 at 4 bits, its levels as runs: 0x2 F 0x2 Fx6 0 F 0 Fx6 0x2 F 0x4 F 0x2,
    //   0000 0000 0 | 1111 | 0000 0000 0 | 1111 1111 1111 0 | 0000 | 1111 | 0000 |
    //   1111 1111 1111 0 | 0000 0000 0 | 1111 | 0000 0000 11 0 | 1111 | 0000 0000 0
    // 97 bits: 13 bytes (raw: 15), two descriptions, a map with one listed code.
    const std::string source = readText(project() / "gen/menu_z.c");
    EXPECT_NE(
        source.find("/* U+4E2D \"中\" */\n    0x00, 0x78, 0x03, 0xFF, 0xC1, 0xE1, 0xFF, 0xE0, "
                    "0x07, 0x80, 0x6F, 0x00, 0x00,\n"),
        std::string::npos)
        << source;
    EXPECT_NE(source.find(".bitmap_format = 2,"), std::string::npos);
    EXPECT_NE(built.out.find("menu_z: 1 character, lvgl font, 51 bytes, budget 51: 0 left\n"),
              std::string::npos)
        << built.out;
    const Expected<output::BitmapFont> lvgl = output::readLvglSource(source);
    ASSERT_TRUE(lvgl.ok()) << lvgl.message();
    expectHandGlyphs(*lvgl, {kZhong}, 4);
    const Bytes binary = readFile((project() / "gen/menu_z.bin").string());
    const Expected<output::BitmapFont> fromBinary = output::decodeLvglBinary(binary);
    ASSERT_TRUE(fromBinary.ok()) << fromBinary.message();
    expectHandGlyphs(*fromBinary, {kZhong}, 2);
    CliRun checked = build({"--check"});
    EXPECT_EQ(checked.status, 0) << checked.out << checked.err;
}

// Each failure points at what causes it: the key whose value it depends on
// (its line), or the character, where it is first used. Lines: 1 [scan],
// 4 [[output]], 5 name, 6 format, 7 font, 8 size, 9 file, 10 the more.
TEST_F(BuildFontFormats, AFailurePointsAtTheKeyOrTheCharacterThatCausesIt) {
    struct Case {
        std::string outputs;
        std::string said;  // how standard error begins, after "dotmold-cli: "
        bool inProjectFile;
    };
    for (const Case& c : {
             // 中 (U+4E2D) and 文 (U+6587) of src/menu.c are 0x175B codes apart.
             Case{output("menu_gfx", "gfx", "gen/g.h"),
                  "src/menu.c:1:19: “文”: output 'menu_gfx': a GFX font holds at most 256 "
                  "consecutive codes, none above U+FFFF, and this character lies beyond them, "
                  "counted from '中' (U+4E2D); take it out, or choose format = \"u8g2\" or "
                  "\"lvgl\", which hold any codes\n",
                  false},
             Case{output("menu_u8g2", "u8g2", "gen/u.c", "extra = \"B\"\n"),
                  "dotmold.toml:10:1: “B” of 'extra': output 'menu_u8g2': font ", true},
             Case{output("menu_bdf", "bdf", "gen/b.bdf") +
                      "[[output]]\nname = \"big\"\nformat = \"bdf\"\nsize = 12\n"
                      "font = \"fonts/hand.bdf\"\nfile = \"gen/big.bdf\"\n",
                  "dotmold.toml:15: output 'big': font = \"fonts/hand.bdf\": font ", true},
             Case{output("menu_lvgl", "lvgl", "gen/l.c", "patch = \"fixes.txt\"\n"),
                  "dotmold.toml:10: output 'menu_lvgl': ", true},
             Case{"[[output]]\nname = \"menu\"\nformat = \"u8g2\"\nsize = 8\n"
                  "font = \"fonts/none.bdf\"\nfile = \"gen/u.c\"\n",
                  "dotmold.toml:8: output 'menu': font = \"fonts/none.bdf\": ", true},
         }) {
        SCOPED_TRACE(c.outputs);
        writeProject(c.outputs);
        CliRun built = build();
        EXPECT_EQ(built.status, 1);
        const std::string begins =
            c.inProjectFile ? (project() / "dotmold.toml").string() + c.said.substr(12) : c.said;
        EXPECT_EQ(built.err.find("dotmold-cli: " + begins), 0u) << built.err;
        EXPECT_FALSE(std::filesystem::exists(project() / "gen"));
    }
}

// The hand font has no B: a project points at where the character comes
// from and names the output's font key, at its line; the command line's way
// out is --font or --missing blank.
TEST_F(BuildFontFormats, AMissingGlyphSaysWhatToChangeWhereItIsGiven) {
    writeText(project() / "src/menu.c", "int menu;\n");
    const std::string file = (project() / "dotmold.toml").string();
    for (const char* format : {"u8g2", "lvgl", "bdf", "gfx"}) {
        SCOPED_TRACE(format);
        writeProject(output("menu", format, "gen/menu.out", "extra = \"AB\"\n"));
        const CliRun built = build();
        EXPECT_EQ(built.status, 1);
        EXPECT_EQ(built.err.find("dotmold-cli: " + file +
                                 ":10:1: “B” of 'extra': output "
                                 "'menu': font " +
                                 (project() / "fonts/hand.bdf").string() + " (" + file +
                                 ":7: font) lacks it; "),
                  0u)
            << built.err;
        EXPECT_EQ(built.err.find("--missing"), std::string::npos) << built.err;
    }
    // Without a font key the output's table is where to add one.
    writeProject(
        "[[output]]\nname = \"menu\"\nformat = \"u8g2\"\nsize = 16\n"
        "file = \"gen/menu.c\"\nextra = \"\\uE000\"\n");
    const CliRun unnamed = build();
    EXPECT_EQ(unnamed.status, 1);
    EXPECT_EQ(unnamed.err.find("dotmold-cli: " + file +
                               ":9:1: “\uE000” of 'extra': output 'menu': "
                               "font "),
              0u)
        << unnamed.err;
    EXPECT_NE(unnamed.err.find(" (" + file + ":4: no 'font', the default) lacks it"),
              std::string::npos)
        << unnamed.err;

    const CliRun glyphs =
        runCliCapture({"glyphs", "--format", "u8g2", "--font",
                       (project() / "fonts/hand.bdf").string(), "--size", "8", "AB"},
                      dir_.path());
    EXPECT_EQ(glyphs.status, 1);
    EXPECT_NE(glyphs.err.find("has no glyph of 'B' (U+0042); choose another --font, or give "
                              "--missing blank to leave it out\n"),
              std::string::npos)
        << glyphs.err;
}

}  // namespace
}  // namespace dotmold::testing
