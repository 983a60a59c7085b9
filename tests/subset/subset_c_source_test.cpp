#include "subset/subset_c_source.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "support/fixture_fonts.h"

namespace dotmold {
namespace {

SubsetFont threeGlyphs() {
    SubsetFont font;
    font.codes = CodeKind::Gb2312;
    font.width = 8;
    font.height = 2;
    font.bytesPerGlyph = 2;
    font.layout = "rows-msb";
    font.glyphs = {
        {0xB0A1, "啊", {0x81, 0x42}}, {0xB2CB, "菜", {0x18, 0x24}}, {0xD6D0, "中", {0xFF, 0x00}}};
    return font;
}

void writeText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Compiles the generated files with a driver that looks codes up and prints
// each glyph's bytes, runs it and returns what it printed.
std::string compileAndRun(const testing::TempDir& dir, const std::string& compile,
                          const std::string& driver) {
    writeText(dir.file("driver.c"), driver);
    const std::string command = "cd '" + dir.path().string() + "' && " + compile +
                                " -o driver driver.c font.c 2> compile.log && ./driver > out.txt";
    EXPECT_EQ(std::system(command.c_str()), 0) << testing::readText(dir.file("compile.log"));
    return testing::readText(dir.file("out.txt"));
}

const char* const kDriver16 =
    "#include <stdio.h>\n"
    "#include \"font.h\"\n"
    "static void show(uint16_t code) {\n"
    "    const uint8_t *glyph = menu_find_glyph(code);\n"
    "    int i;\n"
    "    printf(\"%04X:\", (unsigned)code);\n"
    "    if (glyph == 0) { printf(\" none\\n\"); return; }\n"
    "    for (i = 0; i < MENU_GLYPH_BYTES; ++i) printf(\" %02X\", (unsigned)glyph[i]);\n"
    "    printf(\"\\n\");\n"
    "}\n"
    "int main(void) {\n"
    "    show(0xB0A1); show(0xB2CB); show(0xD6D0);\n"
    "    show(0x0000); show(0xB0A0); show(0xB2CC); show(0xD6CF); show(0xFFFF);\n"
    "    printf(\"%d %d %d %d\\n\", MENU_GLYPH_COUNT, MENU_GLYPH_WIDTH, MENU_GLYPH_HEIGHT,\n"
    "           MENU_GLYPH_BYTES);\n"
    "    return 0;\n"
    "}\n";

TEST(SubsetCSource, TheLookupFindsEveryGlyphAndNothingElse) {
    testing::TempDir dir;
    const SubsetFont font = threeGlyphs();
    writeText(dir.file("font.h"), subsetCDeclarations(font, "menu", includeGuardFor("font.h")));
    writeText(dir.file("font.c"), subsetCSource(font, "menu", "font.h"));
    const std::string printed =
        compileAndRun(dir, "gcc -std=c89 -pedantic -Wall -Wextra -Werror", kDriver16);
    EXPECT_EQ(printed,
              "B0A1: 81 42\n"
              "B2CB: 18 24\n"
              "D6D0: FF 00\n"
              "0000: none\n"
              "B0A0: none\n"
              "B2CC: none\n"
              "D6CF: none\n"
              "FFFF: none\n"
              "3 8 2 2\n");
}

TEST(SubsetCSource, EveryFontSizeFindsItsGlyphs) {
    // One glyph, two, and many: the binary search's edges.
    for (std::size_t count : {1u, 2u, 300u}) {
        SCOPED_TRACE(count);
        SubsetFont font = threeGlyphs();
        font.glyphs.clear();
        for (std::size_t i = 0; i < count; ++i) {
            const auto code = static_cast<std::uint32_t>(0xB0A1 + 3 * i);
            font.glyphs.push_back({code, "", {static_cast<std::uint8_t>(i), 0x5A}});
        }
        testing::TempDir dir;
        writeText(dir.file("font.h"), subsetCDeclarations(font, "menu", "FONT_H"));
        writeText(dir.file("font.c"), subsetCSource(font, "menu", "font.h"));
        const std::string driver =
            "#include <stdio.h>\n#include \"font.h\"\n"
            "int main(void) {\n"
            "    unsigned long code, found = 0, wrong = 0;\n"
            "    for (code = 0; code <= 0xFFFF; ++code) {\n"
            "        const uint8_t *g = menu_find_glyph((uint16_t)code);\n"
            "        int held = code >= 0xB0A1 && (code - 0xB0A1) % 3 == 0 &&\n"
            "                   (code - 0xB0A1) / 3 < MENU_GLYPH_COUNT;\n"
            "        if (g != 0) ++found;\n"
            "        if ((g != 0) != held ||\n"
            "            (g != 0 && (g[0] != (uint8_t)((code - 0xB0A1) / 3) || g[1] != 0x5A)))\n"
            "            ++wrong;\n"
            "    }\n"
            "    printf(\"%lu %lu\\n\", found, wrong);\n"
            "    return 0;\n"
            "}\n";
        EXPECT_EQ(compileAndRun(dir, "gcc -std=c89 -Wall -Werror", driver),
                  std::to_string(count) + " 0\n");
    }
}

TEST(SubsetCSource, UnicodeCodesAboveFfffTakeThirtyTwoBits) {
    SubsetFont font = threeGlyphs();
    font.codes = CodeKind::Unicode;
    font.glyphs = {{0x4E2D, "中", {0x01, 0x02}}, {0x1F600, "😀", {0x03, 0x04}}};
    testing::TempDir dir;
    writeText(dir.file("font.c"), subsetCSource(font, "emoji", ""));
    const std::string driver =
        "#include <stdio.h>\n#include <stdint.h>\n"
        "const uint8_t *emoji_find_glyph(uint32_t code);\n"
        "int main(void) {\n"
        "    const uint8_t *a = emoji_find_glyph(0x1F600UL);\n"
        "    const uint8_t *b = emoji_find_glyph(0xF600UL);\n"
        "    const uint8_t *c = emoji_find_glyph(0x4E2DUL);\n"
        "    printf(\"%d %d %d %d\\n\", a ? a[1] : -1, b ? b[0] : -1, c ? c[0] : -1,\n"
        "           EMOJI_GLYPH_COUNT);\n"
        "    return 0;\n"
        "}\n";
    // The driver uses the macro without the header, so it is given on the command line.
    EXPECT_EQ(compileAndRun(dir, "gcc -std=c89 -Wall -Werror -DEMOJI_GLYPH_COUNT=2", driver),
              "4 -1 1 2\n");
    EXPECT_NE(testing::readText(dir.file("font.c")).find("0x01F600"), std::string::npos);
}

TEST(SubsetCSource, AnEmptyFontFindsNothing) {
    SubsetFont font = threeGlyphs();
    font.glyphs.clear();
    testing::TempDir dir;
    writeText(dir.file("font.h"), subsetCDeclarations(font, "menu", "FONT_H"));
    writeText(dir.file("font.c"), subsetCSource(font, "menu", "font.h"));
    const std::string driver =
        "#include <stdio.h>\n#include \"font.h\"\n"
        "int main(void) { printf(\"%d\\n\", menu_find_glyph(0xD6D0) == 0); return 0; }\n";
    EXPECT_EQ(compileAndRun(dir, "gcc -std=c89 -pedantic -Wall -Wextra -Werror", driver), "1\n");
}

TEST(SubsetCSource, TablesAsWritten) {
    const std::string source = subsetCSource(threeGlyphs(), "menu", "font.h");
    for (const char* line : {
             "#include \"font.h\"\n",
             "static const uint16_t MENU_ROM menu_codes[MENU_GLYPH_COUNT] = {\n"
             "    0xB0A1, 0xB2CB, 0xD6D0\n};\n",
             "    /* 菜 0xB2CB */\n    {0x18, 0x24},\n",
             "    /* 中 0xD6D0 */\n    {0xFF, 0x00}\n};\n",
         }) {
        EXPECT_NE(source.find(line), std::string::npos) << line << "\nin\n" << source;
    }
    const std::string header = subsetCDeclarations(threeGlyphs(), "menu", "FONT_H");
    EXPECT_TRUE(header.starts_with("#ifndef FONT_H\n#define FONT_H\n"));
    EXPECT_NE(header.find("const uint8_t *menu_find_glyph(uint16_t code);"), std::string::npos);
    EXPECT_NE(header.find("#define MENU_ROM __code"), std::string::npos);
}

TEST(SubsetCSource, NamesAndGuards) {
    EXPECT_TRUE(checkCName("menu_font2", "--name").ok());
    for (const char* bad : {"", "2font", "menu-font", "中"}) {
        SCOPED_TRACE(bad);
        const Status status = checkCName(bad, "--name");
        ASSERT_FALSE(status.ok());
        EXPECT_NE(status.message().find("--name"), std::string::npos);
    }
    EXPECT_EQ(includeGuardFor("menu_font.h"), "MENU_FONT_H");
    EXPECT_EQ(includeGuardFor("gen-font.h"), "GEN_FONT_H");
}

}  // namespace
}  // namespace dotmold

namespace dotmold {
namespace {

TEST(SubsetCSource, CodesReadBackFromTheSource) {
    EXPECT_EQ(codesInCSource(subsetCSource(threeGlyphs(), "menu", "font.h"), "menu"),
              (std::vector<std::uint32_t>{0xB0A1, 0xB2CB, 0xD6D0}));
    EXPECT_TRUE(codesInCSource(subsetCSource(threeGlyphs(), "menu", ""), "other").empty());
    EXPECT_TRUE(codesInCSource("int x;", "menu").empty());
}

}  // namespace
}  // namespace dotmold
