/*
 * Checks the C code generated for a subset font, largely by compiling and using it. Many tests
 * build a small SubsetFont, write the output of subsetCHeader and subsetCSource into a temporary
 * folder, and pass a driver program to compileAndRun, whose printed output is compared. Others
 * search the generated text itself, or just compile it for several targets. The commands run
 * through the shell, so the compilers have to be on the path, and file names and name prefix must
 * agree between generated code, driver and command.
 */
#include "subset/subset_c_source.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "support/fixture_fonts.h"

namespace dotmold {
namespace {

// An 8 by 2 glyph takes one byte a row, hence 2 bytes. The codes ascend, as the binary search over
// them needs. The glyphs leave out a width, which makes them as wide as the font.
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
    // The unnamed stream is flushed and closed at the end of this statement, so the file is
    // complete before a compiler reads it.
    std::ofstream(path, std::ios::binary) << text;
}

// Compiles the generated files with a driver that looks codes up and prints
// each glyph's bytes, runs it and returns what it printed.
std::string compileAndRun(const testing::TempDir& dir, const std::string& compile,
                          const std::string& driver) {
    writeText(dir.file("driver.c"), driver);
    // The caller must have written font.c before, and font.h if it is included. The && chain runs
    // the driver only after a successful compile, and the status is 0 only if the driver returns 0
    // as well.
    const std::string command = "cd '" + dir.path().string() + "' && " + compile +
                                " -o driver driver.c font.c 2> compile.log && ./driver > out.txt";
    EXPECT_EQ(std::system(command.c_str()), 0) << testing::readText(dir.file("compile.log"));
    return testing::readText(dir.file("out.txt"));
}

// The first three codes are held. The others probe the search's edges: 0x0000 and 0xFFFF far
// outside, 0xB0A0 just below the first code, 0xB2CC just above the middle one and 0xD6CF just
// below the last. uint16_t has to come from font.h, as the driver includes nothing else that
// defines it.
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
    writeText(dir.file("font.h"), subsetCHeader(font, "menu", "font.h"));
    writeText(dir.file("font.c"), subsetCSource(font, "menu", "font.h"));
    // With these flags a warning fails the compile, so the generated files must keep to C89: //
    // comments, for example, would not pass.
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
            // Steps of 3 leave two codes not held between neighbours. With 300 glyphs the last
            // code is 0xB0A1 + 897 = 0xB422, within 16 bits. Some, such as 0xB101 for i = 32, are
            // no GB2312 characters; the lookup goes by number alone.
            const auto code = static_cast<std::uint32_t>(0xB0A1 + 3 * i);
            // The first byte wraps after 255, so glyph 256 holds 0 again; the driver casts its
            // expected value the same way.
            font.glyphs.push_back({code, "", {static_cast<std::uint8_t>(i), 0x5A}});
        }
        testing::TempDir dir;
        writeText(dir.file("font.h"), subsetCHeader(font, "menu", "font.h"));
        writeText(dir.file("font.c"), subsetCSource(font, "menu", "font.h"));
        // Tries all 65536 codes. The counter is an unsigned long because a 16-bit one would wrap
        // at 0xFFFF and the loop would not end. held tests code >= 0xB0A1 first, as the unsigned
        // subtraction would wrap below it.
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
    // 0xF600 is 0x1F600 cut to 16 bits: a table that narrow would give 😀 for it. The driver should
    // print the second byte of 😀, 4, then -1 for no glyph, then the first byte of 中, 1.
    font.glyphs = {{0x4E2D, "中", {0x01, 0x02}}, {0x1F600, "😀", {0x03, 0x04}}};
    testing::TempDir dir;
    writeText(dir.file("font.c"), subsetCSource(font, "emoji", ""));
    // No font.h is written here, so the driver declares the lookup itself and font.c must compile
    // alone.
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
    writeText(dir.file("font.h"), subsetCHeader(font, "menu", "font.h"));
    writeText(dir.file("font.c"), subsetCSource(font, "menu", "font.h"));
    const std::string driver =
        "#include <stdio.h>\n#include \"font.h\"\n"
        "int main(void) { printf(\"%d\\n\", menu_find_glyph(0xD6D0) == 0); return 0; }\n";
    // Standard C has no arrays of size zero, and -pedantic with -Werror refuses them, so the
    // source for an empty font has to do without one.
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
    const std::string header = subsetCHeader(threeGlyphs(), "menu", "font.h");
    EXPECT_TRUE(header.starts_with("#ifndef FONT_H\n#define FONT_H\n"));
    EXPECT_NE(header.find("const uint8_t *menu_find_glyph(uint16_t code);"), std::string::npos);
    // __code is the SDCC keyword that puts data in program memory on the 8051; the tables carry
    // MENU_ROM for that.
    EXPECT_NE(header.find("#define MENU_ROM __code"), std::string::npos);
}

TEST(SubsetCSource, NamesAndGuards) {
    EXPECT_TRUE(checkCName("menu_font2", "--name").ok());
    // Refused are an empty name, a leading digit, a hyphen and a character outside ASCII. The
    // second argument is the option the message has to name.
    for (const char* bad : {"", "2font", "menu-font", "中"}) {
        SCOPED_TRACE(bad);
        const Status status = checkCName(bad, "--name");
        ASSERT_FALSE(status.ok());
        EXPECT_NE(status.message().find("--name"), std::string::npos);
    }
    // The guard is the header's file name in capitals, with the dot and the hyphen turned into
    // underscores.
    EXPECT_TRUE(subsetCHeader(threeGlyphs(), "menu", "menu_font.h")
                    .starts_with("#ifndef MENU_FONT_H\n#define MENU_FONT_H\n"));
    EXPECT_TRUE(subsetCHeader(threeGlyphs(), "menu", "gen-font.h")
                    .starts_with("#ifndef GEN_FONT_H\n#define GEN_FONT_H\n"));
}

}  // namespace
}  // namespace dotmold

namespace dotmold {
namespace {

TEST(SubsetCSource, CodesReadBackFromTheSource) {
    EXPECT_EQ(codesInCSource(subsetCSource(threeGlyphs(), "menu", "font.h"), "menu"),
              (std::vector<std::uint32_t>{0xB0A1, 0xB2CB, 0xD6D0}));
    // A prefix that does not occur, or text without a table, gives an empty list.
    EXPECT_TRUE(codesInCSource(subsetCSource(threeGlyphs(), "menu", ""), "other").empty());
    EXPECT_TRUE(codesInCSource("int x;", "menu").empty());
}

}  // namespace
}  // namespace dotmold

namespace dotmold {
namespace {

// A space and an A four pixels wide (half-width) and 中 the full eight, 8x2 pixels.
SubsetFont halfWidthGlyphs(CodeKind codes) {
    SubsetFont font = threeGlyphs();
    font.codes = codes;
    // Space and A have the same codes in both kinds; 中 is 0xD6D0 or 0x4E2D, the largest either
    // way, so the order stays ascending.
    const bool unicode = codes == CodeKind::Unicode;
    font.glyphs = {{0x20, " ", {0x00, 0x00}, 4},
                   {0x41, "A", {0xF0, 0x90}, 4},
                   {unicode ? 0x4E2Du : 0xD6D0u, "中", {0xFF, 0x00}}};
    return font;
}

// Steps through the string and prints each code and its glyph's width, as a
// menu line is drawn: code by code, each glyph `width` columns further on.
const char* const kStepDriver =
    "#include <stdio.h>\n"
    "#include \"font.h\"\n"
    "static void walk(const char *text) {\n"
    "    unsigned long code;\n"
    "    while ((code = menu_next_code(&text)) != 0)\n"
    "        printf(\"%lX:%u \", code, (unsigned)menu_glyph_width(menu_code_t_cast));\n"
    "    printf(\"end\\n\");\n"
    "}\n"
    "int main(void) {\n"
    "    walk(TEXT_ONE);\n"
    "    walk(TEXT_TWO);\n"
    "    return 0;\n"
    "}\n";

std::string stepDriver(const std::string& codeType, const std::string& one,
                       const std::string& two) {
    // The template does not compile until its three markers are replaced; 16, 8 and 8 are their
    // lengths. one and two are C literals with their quotes and escapes. The cast must name the
    // header's code type, or a code above 0xFFFF would be cut.
    std::string driver = kStepDriver;
    driver.replace(driver.find("menu_code_t_cast"), 16, "(" + codeType + ")code");
    driver.replace(driver.find("TEXT_ONE"), 8, one);
    driver.replace(driver.find("TEXT_TWO"), 8, two);
    return driver;
}

TEST(SubsetCSource, Gb2312TextIsSteppedCodeByCodeWithEachWidth) {
    // The same files must pass as C89 and as C++17. A code the font lacks still comes out of the
    // stepping, once, with width 0, and the walk goes on behind it.
    for (const char* compiler : {"gcc -std=c89 -pedantic -Wall -Wextra -Werror",
                                 "g++ -x c++ -std=c++17 -pedantic -Wall -Wextra -Werror"}) {
        SCOPED_TRACE(compiler);
        testing::TempDir dir;
        const SubsetFont font = halfWidthGlyphs(CodeKind::Gb2312);
        writeText(dir.file("font.h"), subsetCHeader(font, "menu", "font.h"));
        writeText(dir.file("font.c"), subsetCSource(font, "menu", "font.h"));
        // "A 中A", then 啊 (not held), 丂 (GBK, lead byte 0x81), the euro sign's
        // byte 0x80, 0xFF and a lead byte the string ends after: each of those one
        // code the font lacks.
        EXPECT_EQ(compileAndRun(dir, compiler,
                                stepDriver("uint16_t", "\"A \\xD6\\xD0\" \"A\"",
                                           "\"\\xB0\\xA1\\x81\\x40\\x80\\xFF\\xD6\"")),
                  "41:4 20:4 D6D0:8 41:4 end\n"
                  "B0A1:0 8140:0 80:0 FF:0 D6:0 end\n");
    }
}

TEST(SubsetCSource, Utf8TextIsSteppedToCodePoints) {
    struct Case {
        bool wide;  // a code above U+FFFF in the font: 32-bit codes
        const char* printed;
    };
    // A 中 😀, then a stray 0xC0, then E4 B8 cut short by the end of the string.
    for (const Case& c : {Case{true, "41:4 4E2D:8 1F600:8 FFFD:0 end\nFFFD:0 end\n"},
                          Case{false, "41:4 4E2D:8 FFFD:0 FFFD:0 end\nFFFD:0 end\n"}}) {
        SCOPED_TRACE(c.wide);
        SubsetFont font = halfWidthGlyphs(CodeKind::Unicode);
        // Appended after 中, this code keeps the order. It alone makes the code type 32 bits;
        // without it codes are 16 bits wide and the four bytes of 😀 step as a single 0xFFFD. The
        // cut-short E4 B8 also gives one, not two.
        if (c.wide) font.glyphs.push_back({0x1F600, "😀", {0x18, 0x18}});
        testing::TempDir dir;
        writeText(dir.file("font.h"), subsetCHeader(font, "menu", "font.h"));
        writeText(dir.file("font.c"), subsetCSource(font, "menu", "font.h"));
        const std::string type = c.wide ? "uint32_t" : "uint16_t";
        EXPECT_EQ(compileAndRun(dir, "gcc -std=c89 -pedantic -Wall -Wextra -Werror",
                                stepDriver(type, "\"A\\xE4\\xB8\\xAD\\xF0\\x9F\\x98\\x80\\xC0\"",
                                           "\"\\xE4\\xB8\"")),
                  c.printed);
    }
}

TEST(SubsetCSource, WidthsAreATableOnlyWhenTheyDiffer) {
    const SubsetFont half = halfWidthGlyphs(CodeKind::Gb2312);
    const std::string source = subsetCSource(half, "menu", "font.h");
    EXPECT_NE(source.find("static const uint8_t MENU_ROM menu_widths[MENU_GLYPH_COUNT] = {\n"
                          "    4, 4, 8\n};\n"),
              std::string::npos)
        << source;
    EXPECT_EQ(half.totalBytes(), 3u * 2 + 3u * 2 + 3u);  // codes, records, widths
    // With equal widths no table is written: held codes get the constant and others 0, and the
    // size drops from 15 to 12 bytes.
    const std::string full = subsetCSource(threeGlyphs(), "menu", "font.h");
    EXPECT_EQ(full.find("_widths"), std::string::npos);
    EXPECT_NE(full.find("MENU_GLYPH_WIDTH : 0"), std::string::npos);
    EXPECT_EQ(threeGlyphs().totalBytes(), 3u * 2 + 3u * 2);
}

// Compiles the header, the source and a menu line drawn with them alone for each
// compiler firmware uses, warnings as errors.
TEST(SubsetCSource, CompilersOfFirmwareTakeTheLookupAndTheStepping) {
    // x + width is computed as int, so the cast back is needed under -Wconversion with -Werror. A
    // code not held has a null glyph and width 0, so nothing is drawn and x stays. The test x +
    // column < 16 keeps writes inside screen.
    const std::string line =
        "#include \"font.h\"\n"
        "static unsigned char screen[16][2];\n"
        "void draw_line(const char *text)\n"
        "{\n"
        "    uint16_t x = 0;\n"
        "    uint16_t code;\n"
        "    while ((code = menu_next_code(&text)) != 0) {\n"
        "        const uint8_t *glyph = menu_find_glyph(code);\n"
        "        uint16_t width = menu_glyph_width(code);\n"
        "        uint16_t column;\n"
        "        for (column = 0; glyph != 0 && column < width && x + column < 16; ++column)\n"
        "            screen[x + column][0] = glyph[0];\n"
        "        x = (uint16_t)(x + width);\n"
        "    }\n"
        "}\n";
    struct Compiler {
        const char* command;
    };
    // -c stops before linking, so line.c needs no main and nothing has to run on the host.
    for (const Compiler& c : {
             Compiler{"sdcc -mmcs51 --std-c89 --Werror -c"},
             Compiler{"arm-none-eabi-gcc -mcpu=cortex-m3 -mthumb -std=c89 -pedantic -Wall -Wextra "
                      "-Werror -c"},
             Compiler{"avr-gcc -mmcu=atmega328p -std=c89 -pedantic -Wall -Wextra -Werror -c"},
             Compiler{"gcc -std=c89 -pedantic -Wall -Wextra -Werror -Wconversion -c"},
             Compiler{"g++ -x c++ -std=c++17 -pedantic -Wall -Wextra -Werror -c"},
         }) {
        // The kinds step differently, through byte pairs or UTF-8, but both fonts stay at 16-bit
        // codes, which the uint16_t in line relies on.
        for (CodeKind codes : {CodeKind::Gb2312, CodeKind::Unicode}) {
            SCOPED_TRACE(std::string(c.command) + " " + std::string(codeKindName(codes)));
            testing::TempDir dir;
            const SubsetFont font = halfWidthGlyphs(codes);
            writeText(dir.file("font.h"), subsetCHeader(font, "menu", "font.h"));
            writeText(dir.file("font.c"), subsetCSource(font, "menu", "font.h"));
            writeText(dir.file("line.c"), line);
            const std::string command = "cd '" + dir.path().string() + "' && " + c.command +
                                        " font.c > log.txt 2>&1 && " + c.command +
                                        " line.c >> log.txt 2>&1";
            EXPECT_EQ(std::system(command.c_str()), 0) << testing::readText(dir.file("log.txt"));
        }
    }
}

}  // namespace
}  // namespace dotmold
