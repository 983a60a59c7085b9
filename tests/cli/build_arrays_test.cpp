// dotmold.toml outputs of glyph arrays, built from a font drawn by hand: the
// bytes worked out from the drawing, the C compiled by gcc, build --check and
// the budget.

#include <gtest/gtest.h>

#include <filesystem>

#include "fontdata/bdf_fixture.h"
#include "project/project_file.h"
#include "project_fixture.h"
#include "support/run_program.h"
#include "view_fixtures.h"

namespace dotmold::testing {
namespace {

// An 8-pixel font: A in the left half of its cell, 中 the whole cell, 文 for
// the source that changes. Every glyph reaches from the descent to the ascent.
BdfFont handFont() {
    BdfFont font;
    font.pixelSize = 8;
    font.ascent = 7;
    font.descent = 1;
    font.advance = 8;
    // The two numbers after the code are the glyph's left edge and its bottom row against the
    // baseline. Eight rows from -1 reach 7 above the baseline, which gives ascent 7 and descent 1,
    // so a row of the drawing is the same row of an 8-pixel cell. A's blank last row keeps that
    // true for it as well.
    font.glyphs.push_back(
        {U'A', 0, -1, {".##.", "#..#", "#..#", "####", "#..#", "#..#", "#..#", "...."}});
    font.glyphs.push_back({U'中',
                           0,
                           -1,
                           {"...##...", "########", "#..##..#", "#..##..#", "########", "...##...",
                            "...##...", "...##..."}});
    font.glyphs.push_back({U'文',
                           0,
                           -1,
                           {"...##...", "########", ".#....#.", "..#..#..", "...##...", "..#..#..",
                            ".#....#.", "#......#"}});
    return font;
}

// The bytes between the braces after each `name` in C text, in order.
std::vector<int> arrayBytes(const std::string& text, const std::string& name) {
    std::vector<int> bytes;
    // The bracket keeps gm1 from matching gm10, while a bare suffix such as "gm1" still finds
    // menu_gm1. If the name is missing, npos + 1 wraps to 0, every later search gives npos and the
    // result is an empty vector, so the caller's comparison fails without an exception.
    const std::size_t at = text.find(name + "[");
    // Where the name occurs twice, the second one counts, so a declaration or mention ahead of the
    // definition is passed over. Further occurrences are not looked at.
    const std::size_t defined =
        text.find(name + "[", at + 1) != std::string::npos ? text.find(name + "[", at + 1) : at;
    const std::size_t open = text.find('{', defined);
    // The first closing brace ends the array, so this works for flat initialisers only; nested
    // braces would cut the list short.
    const std::size_t close = text.find('}', open);
    // Each byte must be written as 0x and two hex digits: "0x18" gives 24. Stepping on by 2 moves
    // past the prefix just read, and a 0x inside a comment between the braces would be counted
    // too.
    for (std::size_t k = text.find("0x", open); k < close; k = text.find("0x", k + 2)) {
        bytes.push_back(std::stoi(text.substr(k + 2, 2), nullptr, 16));
    }
    return bytes;
}

// Every test here starts with the hand font and one source file in the project. It then writes
// dotmold.toml, mostly from arrays(), runs build() and compares exit status, messages and
// generated text.
class BuildArrays : public ProjectTest {
  protected:
    void SetUp() override {
        writeText(project() / "fonts/hand.bdf", bdfText(handFont()));
        // The scanned source brings in A and 中, hence the 2 characters in the summaries below; 文
        // is in the font but unused until a test adds it.
        writeText(project() / "src/menu.c", "const char *m = \"A中\";\n");
    }

    static std::string arrays(const std::string& name, const std::string& file,
                              const std::string& more = "") {
        return "[[output]]\nname = \"" + name +
               "\"\nformat = \"arrays\"\nfont = \"fonts/hand.bdf\"\nsize = \"8x8\"\nfile = \"" +
               file + "\"\n" + more + "\n";
    }
};

TEST_F(BuildArrays, TheArraysHoldTheHandDrawnGlyphsInTheirLayout) {
    // The budget equals the size exactly, which must pass with 0 left. For the second output,
    // half-width is turned off so that A fills an 8-column cell; at 4 columns it would take only 4
    // bytes in this layout.
    writeProject(arrays("menu", "gen/menu.c", "style = \"c\"\nbudget = 16\n") +
                 arrays("oled", "gen/oled.c", "display = \"SSD1306\"\nhalfwidth = \"off\"\n"));
    const CliRun built = build();
    ASSERT_EQ(built.status, 0) << built.err;
    // A half-width, 4x8 (one byte a row), and 中 8x8: 8 + 8 bytes each.
    EXPECT_EQ(built.out,
              "menu: 2 characters, arrays, 16 bytes, budget 16: 0 left\n"
              "oled: 2 characters, arrays, 16 bytes\n");

    // Rows from the top, the first pixel in bit 7: .##. is 0110 0000.
    const std::string menu = readText(project() / "gen/menu.c");
    // A's four pixels fill the high half of each byte and the low half stays 0: #..# is 1001 0000,
    // 0x90.
    EXPECT_EQ(arrayBytes(menu, "menu_gm0"),
              (std::vector<int>{0x60, 0x90, 0x90, 0xF0, 0x90, 0x90, 0x90, 0x00}));
    EXPECT_EQ(arrayBytes(menu, "menu_gm1"),
              (std::vector<int>{0x18, 0xFF, 0x99, 0x99, 0xFF, 0x18, 0x18, 0x18}));
    // Columns of one 8-row page, the top pixel in bit 0; A centred in the
    // full cell (columns 2 to 5). 中's first column: rows 1 to 4, 0001 1110.
    const std::string oled = readText(project() / "gen/oled.c");
    // keil too names the arrays after the output, so two outputs link side by side.
    EXPECT_NE(oled.find("UBYTE code oled_gm0[]={"), std::string::npos) << oled;
    // A's outer strokes cover rows 1 to 6, bits 1 to 6, 0x7E; its inner columns are lit in rows 0
    // and 3, 1 + 8 = 0x09.
    EXPECT_EQ(arrayBytes(oled, "oled_gm0"),
              (std::vector<int>{0x00, 0x00, 0x7E, 0x09, 0x09, 0x7E, 0x00, 0x00}));
    // Column 1 of 中 is lit where the two bars cross it, rows 1 and 4: 2 + 16 = 0x12. The two
    // middle columns are lit in all eight rows, 0xFF.
    EXPECT_EQ(arrayBytes(oled, "oled_gm1"),
              (std::vector<int>{0x1E, 0x12, 0x12, 0xFF, 0xFF, 0x12, 0x12, 0x1E}));

    // Nothing changed since the build, so the check must agree. Characters are counted once,
    // although both outputs hold them.
    const CliRun checked = build({"--check"});
    EXPECT_EQ(checked.status, 0) << checked.out << checked.err;
    EXPECT_EQ(checked.out, "up to date: 2 outputs, 2 characters\n");
}

// A fix of the output's patch file replaces the whole cell, as glyphs --patch does.
TEST_F(BuildArrays, AnOutputsFixesAreInItsArrays) {
    writeText(project() / "fixes.patch",
              "dotmold-patch 1\n\nfont fonts/hand.bdf\nsize 8x8\n\nglyph U+4E2D 中\n"
              "#.......\n.#......\n..#.....\n...#....\n....#...\n.....#..\n......#.\n"
              ".......#\n");
    writeProject(arrays("menu", "gen/menu.c", "style = \"c\"\npatch = \"fixes.patch\"\n"));
    const CliRun built = build();
    ASSERT_EQ(built.status, 0) << built.err;
    const std::string menu = readText(project() / "gen/menu.c");
    // Row k of the fix lights column k alone, 0x80 >> k, so a mirrored or flipped cell would show.
    // Had the fix been merged with the drawing, the first byte would be 0x80 | 0x18 = 0x98.
    EXPECT_EQ(arrayBytes(menu, "menu_gm1"),
              (std::vector<int>{0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01}));
    // A has no entry in the patch and must stay as drawn.
    EXPECT_EQ(arrayBytes(menu, "menu_gm0"),
              (std::vector<int>{0x60, 0x90, 0x90, 0xF0, 0x90, 0x90, 0x90, 0x00}));
}

TEST_F(BuildArrays, TheCCompilesAndHoldsTheBytes) {
    writeProject(arrays("menu", "gen/menu.c", "style = \"c\"\n"));
    const CliRun built = build();
    ASSERT_EQ(built.status, 0) << built.err;
    // This program refers to the arrays by extern, so it links only if the generated names are
    // visible outside their own file. It prints what the compiler made of the bytes, independently
    // of arrayBytes().
    writeText(project() / "main.c",
              "#include <stdint.h>\n#include <stdio.h>\n"
              "extern const uint8_t menu_gm0[8];\nextern const uint8_t menu_gm1[8];\n"
              "int main(void) {\n"
              "    for (int k = 0; k < 8; ++k) printf(\"%02X\", menu_gm0[k]);\n"
              "    printf(\" \");\n"
              "    for (int k = 0; k < 8; ++k) printf(\"%02X\", menu_gm1[k]);\n"
              "    return 0;\n}\n");
    const std::string program = (project() / "menu").string();
    // With -Werror and -pedantic, any warning in the generated file fails the test, not only an
    // error.
    const ProgramRun compiled = runProgram(
        "/usr/bin/gcc", {"-std=c99", "-Wall", "-Wextra", "-Werror", "-pedantic", "-o", program,
                         (project() / "main.c").string(), (project() / "gen/menu.c").string()});
    ASSERT_EQ(compiled.status, 0) << compiled.err;
    const ProgramRun ran = runProgram(program, {});
    EXPECT_EQ(ran.status, 0);
    EXPECT_EQ(ran.out, "609090F090909000 18FF9999FF181818");
}

TEST_F(BuildArrays, CheckNamesACharacterTheFileLacksAndTheBudgetCountsTheArrays) {
    writeProject(arrays("menu", "gen/menu.c", "style = \"sdcc\"\nbudget = 24\n"));
    // Both runs must succeed first, so that the failure below can only come from the edited
    // source.
    ASSERT_EQ(build().status, 0);
    ASSERT_EQ(build({"--check"}).status, 0);

    writeText(project() / "src/menu.c", "const char *m = \"A中\";\nconst char *n = \"文\";\n");
    const CliRun checked = build({"--check"});
    EXPECT_EQ(checked.status, 1);
    EXPECT_EQ(checked.out,
              "stale: gen/menu.c\n"
              "not covered: 文 (U+6587), first used at src/menu.c:2:18\n");

    // Three arrays of 8 bytes fill the budget; one byte less is exceeded.
    CliRun built = build();
    ASSERT_EQ(built.status, 0) << built.err;
    EXPECT_EQ(built.out, "menu: 3 characters, arrays, 24 bytes, budget 24: 0 left\n");
    writeProject(arrays("menu", "gen/menu.c", "style = \"sdcc\"\nbudget = 23\n"));
    built = build({"--check"});
    EXPECT_EQ(built.status, 1);
    EXPECT_NE(built.out.find("dotmold.toml:11: output 'menu': 24 bytes exceed the budget of 23 "
                             "by 1 (3 glyphs in the arrays)\n"),
              std::string::npos)
        << built.out;
}

TEST_F(BuildArrays, EveryStyleIsReadBackForTheCheck) {
    // These are the six names the parser lists when it rejects a style. A failed ASSERT ends the
    // whole test, so the styles after it are not tried.
    for (const std::string style : {"keil", "sdcc", "c", "arduino", "a51", "python"}) {
        SCOPED_TRACE(style);
        // Each pass overwrites the same file, and its .txt ending says nothing of the style, which
        // comes from the key alone. The size stays 16 bytes in every style because it counts glyph
        // data, not text.
        writeProject(arrays("menu", "gen/menu.txt", "style = \"" + style + "\"\n"));
        const CliRun built = build();
        ASSERT_EQ(built.status, 0) << built.err;
        EXPECT_EQ(built.out, "menu: 2 characters, arrays, 16 bytes\n");
        const CliRun checked = build({"--check"});
        EXPECT_EQ(checked.status, 0) << checked.out << checked.err;
    }
}

TEST_F(BuildArrays, AGlyphCutOffFailsAtTheSizeUnlessItClips) {
    // The project is written out in full because arrays() fixes the size at 8x8. At 7 columns A, 4
    // wide, still fits and only 中 loses ink.
    writeText(project() / "dotmold.toml",
              "[scan]\nsources = [\"src\"]\n\n[[output]]\nname = \"menu\"\nformat = \"arrays\"\n"
              "font = \"fonts/hand.bdf\"\nsize = \"7x8\"\nfile = \"gen/menu.c\"\n");
    const CliRun cut = build();
    EXPECT_EQ(cut.status, 1);
    const std::string file = (project() / "dotmold.toml").string();
    EXPECT_EQ(cut.err.find("dotmold-cli: " + file +
                           ":8: output 'menu': size = \"7x8\": the ink of '中' (U+4E2D) does "
                           "not fit the 7x8 cell in font " +
                           (project() / "fonts/hand.bdf").string() +
                           "; give a larger size, another font (" + file +
                           ":7: font = \"fonts/hand.bdf\"), or overflow = \"clip\" in the output "
                           "to cut it off\n"),
              0u)
        << cut.err;
    // A failed build must not leave even the output directory behind.
    EXPECT_FALSE(std::filesystem::exists(project() / "gen"));

    // A key appended to the end of the file belongs to the last table, here the output.
    writeText(project() / "dotmold.toml",
              readText(project() / "dotmold.toml") + "overflow = \"clip\"\n");
    // A full row of eight pixels keeps seven, 1111 1110 or 0xFE; bit 0 is padding in a 7-pixel
    // row.
    const CliRun clipped = build();
    EXPECT_EQ(clipped.status, 0) << clipped.err;
    // 中, 8 wide, centred in 7 columns from column -1: its first column is
    // cut. ...##... gives ..##... (0011 0000), #..##..# gives ..##..# (0011 0010).
    EXPECT_EQ(arrayBytes(readText(project() / "gen/menu.c"), "gm1"),
              (std::vector<int>{0x30, 0xFE, 0x32, 0x32, 0xFE, 0x30, 0x30, 0x30}));
}

TEST_F(BuildArrays, AGlyphTheFontLacksNamesTheFontKey) {
    writeProject(arrays("menu", "gen/menu.c", "extra = \"字\"\n"));
    const CliRun built = build();
    EXPECT_EQ(built.status, 1);
    const std::string file = (project() / "dotmold.toml").string();
    EXPECT_EQ(built.err.find(
                  "dotmold-cli: " + file + ":10:1: “字” of 'extra': output 'menu': font " +
                  (project() / "fonts/hand.bdf").string() + " (" + file + ":7: font) lacks it; "),
              0u)
        << built.err;
    EXPECT_FALSE(std::filesystem::exists(project() / "gen"));
}

// Grey arrays of the hand-drawn font at 2 bits a pixel, each lit pixel 11:
// A (half width, 4 columns a byte) .##. 0x3C, #..# 0xC3, #### 0xFF; 中 two
// bytes a row, ...##... 0x03 0xC0, ######## 0xFF 0xFF, #..##..# 0xC3 0xC3.
TEST_F(BuildArrays, GreyArraysHoldTheLevelsRowByRow) {
    // A takes 8 rows of 1 byte and 中 8 rows of 2, together the 24 bytes of the budget.
    writeProject(arrays("menu", "gen/menu.c", "style = \"c\"\nbpp = 2\nbudget = 24\n"));
    const CliRun built = build();
    ASSERT_EQ(built.status, 0) << built.err;
    EXPECT_EQ(built.out, "menu: 2 characters, arrays, 24 bytes, budget 24: 0 left\n");
    const std::string menu = readText(project() / "gen/menu.c");
    EXPECT_NE(menu.find("grey2-msb"), std::string::npos) << menu;
    EXPECT_EQ(arrayBytes(menu, "menu_gm0"),
              (std::vector<int>{0x3C, 0xC3, 0xC3, 0xFF, 0xC3, 0xC3, 0xC3, 0x00}));
    // The bytes go in pairs, left half first: ...##... is 00 00 00 11 and 11 00 00 00, 0x03 then
    // 0xC0.
    EXPECT_EQ(arrayBytes(menu, "menu_gm1"),
              (std::vector<int>{0x03, 0xC0, 0xFF, 0xFF, 0xC3, 0xC3, 0xC3, 0xC3, 0xFF, 0xFF, 0x03,
                                0xC0, 0x03, 0xC0, 0x03, 0xC0}));
    const CliRun checked = build({"--check"});
    EXPECT_EQ(checked.status, 0) << checked.out << checked.err;
}

// No project directory is needed here: parseProject() takes the text itself, and the file name
// passed with it only appears in the messages.
TEST(ArraysProjectKeys, AKeyOutOfPlaceNamesItsLine) {
    struct Case {
        std::string more;
        std::string said;
    };
    const std::string head =
        "[[output]]\nformat = \"arrays\"\nfile = \"gen/menu.c\"\n";  // lines 1 to 3
    for (const Case& c : {
             Case{"c_source = \"a.c\"\n",
                  "dotmold.toml:4:12: 'c_source' belongs to format = \"subset\"; arrays are one "
                  "file: file = \"src/menu_glyphs.c\""},
             Case{"codes = \"gbk\"\n", "dotmold.toml:4:9: 'codes' belongs to format = \"subset\""},
             Case{"display = \"SSD1306\"\nbpp = 4\n",
                  "dotmold.toml:5:7: 'bpp' = 4: grey arrays are packed row by row, several "
                  "pixels a byte: layout = \"rows-msb\" (the default) or \"rows-lsb\""},
             Case{"bpp = 2\npatch = \"fix.toml\"\n",
                  "dotmold.toml:5:9: 'patch' fixes pixels lit or clear: it takes arrays of bpp = "
                  "1, not 2"},
             Case{"lvgl = 8\n", "dotmold.toml:4:8: 'lvgl' belongs to format = \"lvgl\""},
             Case{"style = \"pascal\"\n",
                  "dotmold.toml:4:9: 'style' of arrays should be keil, sdcc, c, arduino, a51 or "
                  "python, not 'pascal'"},
             Case{"size = 8\n", "dotmold.toml:4:8: 'size' should be a string of width and height"},
         }) {
        SCOPED_TRACE(c.more);
        const Expected<Project> project = parseProject(head + c.more, "dotmold.toml");
        ASSERT_FALSE(project.ok());
        // `said` must begin the message but need not be all of it; the 'codes' case gives only the
        // opening words.
        EXPECT_EQ(project.message().find(c.said), 0u) << project.message();
    }
    // The head alone must parse, which shows that each error above came from the added keys. It
    // also leaves every optional key out, so the values below are the defaults.
    const Expected<Project> plain = parseProject(head, "dotmold.toml");
    ASSERT_TRUE(plain.ok()) << plain.message();
    const ProjectOutput& output = plain->outputs[0];
    EXPECT_EQ(output.format, OutputFormat::Arrays);
    EXPECT_EQ(output.style, "keil");
    EXPECT_EQ(output.size, (CellSize{16, 16}));
    EXPECT_TRUE(output.halfwidth);
    // Fit is the setting under which a glyph that loses ink fails the build, as in the 7x8 test,
    // so clipping has to be asked for.
    EXPECT_EQ(output.overflow, Overflow::Fit);
}

}  // namespace
}  // namespace dotmold::testing
