/*
 * Each test is a round trip: a command writes array text, decode() feeds it to `decode --plain` on
 * standard input, and drawingsOfArt turns the printed art back into drawings. They are compared
 * with the fixture glyphs or, for 12-pixel glyphs that have no hand-drawn counterpart, with the
 * decoded text of the default style. run() needs the fonts that SetUp writes and reaches them with
 * --dir. The last test feeds text that is broken on purpose and looks at the error.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "cli/all_commands.h"
#include "cli/cli.h"
#include "view_fixtures.h"

// decode reads every style dotmold writes without being told the style, the
// size or the order: the drawings come out as the hand-drawn fixture glyphs.
namespace dotmold::testing {
namespace {

class StyledDecode : public ::testing::Test {
  protected:
    void SetUp() override { writeViewFixtureFonts(dir_.path()); }

    CliRun run(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), {"--dir", dir_.path().string()});
        return runCliCapture(arguments, dir_.path());
    }

    // `decode --plain` of `text` given on standard input.
    CliRun decode(const std::string& text, std::vector<std::string> options = {}) {
        // runCliCapture takes no input stream, so the environment is put together here with the
        // text as standard input.
        std::istringstream in(text);
        std::ostringstream out;
        std::ostringstream err;
        const CliEnvironment environment{
            allCommands(), in, out, err, [this] { return dir_.path(); }, {}};
        // Goes in front, so that a caller's options such as --char A follow the command; no file
        // is named, which leaves standard input as the source.
        options.insert(options.begin(), {"decode", "--plain"});
        const int status = runCli(options, environment);
        return {status, out.str(), err.str()};
    }

    TempDir dir_;
};

// The styles asked for by name; text written without --style is the reference in the sized-glyph
// test.
const std::vector<std::string> kStyles = {"c", "sdcc", "arduino", "python", "a51"};

TEST_F(StyledDecode, SingleArraysInEveryStyleAndOrder) {
    for (const std::string& style : kStyles) {
        // decode is not told the order. The fixture glyph has no symmetry, so bytes read in a
        // wrong order would not give the same drawing.
        for (const char* order : {"row-msb", "row-lsb", "column-lsb", "column-msb"}) {
            const CliRun single = run({"--style", style, "--order", order, "single", "中中"});
            ASSERT_EQ(single.status, 0) << single.err;
            const CliRun decoded = decode(single.out);
            ASSERT_EQ(decoded.status, 0) << style << " " << order << ": " << decoded.err;
            EXPECT_EQ(drawingsOfArt(decoded.out), (std::vector<Drawing>{kZhong, kZhong}))
                << style << " " << order;
            // Arrays count from gm0, so the second 中 is gm1; the heading must keep both its name
            // and its character.
            EXPECT_NE(decoded.out.find("gm1 '中'"), std::string::npos) << decoded.out;
        }
    }
}

TEST_F(StyledDecode, StructureTablesAndAsciiTablesInEveryStyle) {
    for (const std::string& style : kStyles) {
        const CliRun table = run({"--style", style, "--order", "column-msb", "struct", "中"});
        ASSERT_EQ(table.status, 0) << table.err;
        const CliRun rows = decode(table.out);
        ASSERT_EQ(rows.status, 0) << style << ": " << rows.err;
        EXPECT_EQ(drawingsOfArt(rows.out), std::vector<Drawing>{kZhong}) << style;

        for (const auto& [command, glyph] :
             {std::pair{"ascii16", kAscii16}, {"ascii12", kAscii12}}) {
            const CliRun ascii = run({"--style", style, command});
            ASSERT_EQ(ascii.status, 0) << ascii.err;
            // The table holds a whole ASCII font; --char picks one glyph, so that the output can
            // be compared with a single drawing.
            const CliRun chosen = decode(ascii.out, {"--char", "A"});
            ASSERT_EQ(chosen.status, 0) << style << " " << command << ": " << chosen.err;
            EXPECT_EQ(drawingsOfArt(chosen.out), std::vector<Drawing>{glyph})
                << style << " " << command;
        }
    }
}

TEST_F(StyledDecode, GlyphsOfAnySizeAndLayoutInEveryStyle) {
    // The keil text of the same glyphs is the reference: both must draw alike.
    for (const char* display : {"SSD1306", "ST7920"}) {
        const CliRun keil = run({"glyphs", "--size", "12", "--display", display, "中A"});
        ASSERT_EQ(keil.status, 0) << keil.err;
        const CliRun reference = decode(keil.out);
        ASSERT_EQ(reference.status, 0) << reference.err;
        // Makes sure the reference really holds 中 and A, since two empty results would also
        // compare equal.
        ASSERT_EQ(drawingsOfArt(reference.out).size(), 2u);
        for (const std::string& style : kStyles) {
            const CliRun styled =
                run({"glyphs", "--size", "12", "--display", display, "--style", style, "中A"});
            ASSERT_EQ(styled.status, 0) << styled.err;
            const CliRun decoded = decode(styled.out);
            ASSERT_EQ(decoded.status, 0) << style << ": " << decoded.err;
            EXPECT_EQ(drawingsOfArt(decoded.out), drawingsOfArt(reference.out))
                << style << " " << display;
        }
    }
}

TEST_F(StyledDecode, ProportionalGlyphsKeepTheirOwnWidths) {
    for (const std::string& style : kStyles) {
        const CliRun styled =
            run({"glyphs", "--size", "12", "--proportional", "--style", style, "i中"});
        ASSERT_EQ(styled.status, 0) << styled.err;
        const CliRun decoded = decode(styled.out);
        ASSERT_EQ(decoded.status, 0) << style << ": " << decoded.err;
        const std::vector<Drawing> drawings = drawingsOfArt(decoded.out);
        ASSERT_EQ(drawings.size(), 2u) << style;
        // Only the order of the widths is checked: i must come out narrower than 中, which fails if
        // both are put in equal cells.
        EXPECT_LT(drawings[0].front().size(), drawings[1].front().size()) << style;
    }
}

TEST_F(StyledDecode, BrokenStyledTextNamesTheLine) {
    const std::string cut =
        "/* dotmold single-character arrays, 16x16 row-msb */\n"
        "#include <stdint.h>\n"
        "\n"
        "const uint8_t gm0[32] = {\n"
        "    0x01,0x00,zz,\n"
        "};\n";
    const CliRun decoded = decode(cut);
    EXPECT_EQ(decoded.status, 1);
    // The bad value zz is on the fifth line, counting the comment, the include and the blank line
    // before the array.
    EXPECT_NE(decoded.err.find("line 5"), std::string::npos) << decoded.err;

    // The bracket never closes, so there is no single bad line to point at and the message names
    // the array instead.
    const std::string unclosed = "gm0 = (\n    b\"\\x01\\x00\"\n";
    const CliRun python = decode(unclosed);
    EXPECT_EQ(python.status, 1);
    EXPECT_NE(python.err.find("gm0 is cut short"), std::string::npos) << python.err;
}

}  // namespace
}  // namespace dotmold::testing
