// Runs `dotmold-cli fonts` as a process, as the build does.

#include <gtest/gtest.h>

#include <bitset>
#include <cstdlib>
#include <sstream>

#include "bdf_fixture.h"
#include "support/run_program.h"

namespace dotmold {
namespace {

using testing::Bytes;
using testing::TempDir;

using ProcessResult = testing::ProgramRun;

// Callers pass only what follows the subcommand. An unset CLI path throws, which GoogleTest
// reports as a failed test, so a broken setup cannot look like a pass.
ProcessResult runFonts(std::vector<std::string> arguments) {
    const std::string cli = testing::builtCli();
    if (cli.empty()) throw std::runtime_error("DOTMOLD_CLI is not set");
    arguments.insert(arguments.begin(), "fonts");
    return testing::runProgram(cli, arguments);
}

// The order matters: listing() builds the expected standard output from it, one path per line. The
// sizes are cells times bytes per cell: 8,363 slots of 32 bytes make 267,616, and 96 characters of
// 16 or 12 bytes make 1,536 or 1,152.
const std::vector<std::pair<std::string, std::size_t>> kFiles = {{"Hzk16.fnb", 267'616},
                                                                 {"My_asc.fnb", 1'232},
                                                                 {"ascii_8x12.fnb", 1'152},
                                                                 {"GBASCII_8x16.fnb", 1'536}};

std::string listing(const TempDir& dir) {
    std::string text;
    for (const auto& [name, size] : kFiles) text += dir.file(name) + "\n";
    return text;
}

bool noFontFiles(const TempDir& dir) {
    for (const auto& [name, size] : kFiles) {
        if (std::filesystem::exists(dir.file(name))) return false;
    }
    // Also rejects a leftover under any other name, so a partly written file with a different name
    // counts too.
    return std::filesystem::is_empty(dir.path());
}

// The range must lie inside bytes; the iterators are not checked.
Bytes slice(const Bytes& bytes, std::size_t offset, std::size_t size) {
    return Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(offset),
                 bytes.begin() + static_cast<std::ptrdiff_t>(offset + size));
}

TEST(FontsCommand, BuildsFromTheDefaultDebianFonts) {
    TempDir dir;
    // No font option is given, so the command must find its own fonts, and the test needs them
    // installed.
    const ProcessResult run = runFonts({"--dir", dir.path().string()});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, listing(dir));
    for (const auto& [name, size] : kFiles) {
        EXPECT_EQ(testing::readFile(dir.file(name)).size(), size) << name;
    }

    // 一 (0xD2BB) in WenQuanYi Bitmap Song is one horizontal bar: its set pixels
    // lie in one or two adjacent rows, most of the cell wide.
    const Bytes hzk16 = testing::readFile(dir.file("Hzk16.fnb"));
    // A slot is (first byte - 0xA1) * 94 + (second byte - 0xA1), each taking 32 bytes. For 0xD2BB
    // that is 49 * 94 + 26 = 4,632, at offset 148,224.
    const Bytes one = slice(hzk16, 32 * (49 * 94 + 26), 32);
    std::vector<int> inkedRows;
    for (int y = 0; y < 16; ++y) {
        // Two bytes make one row of 16 pixels. Only the count is used, so it does not matter here
        // which byte is the left half.
        const int pixels =
            static_cast<int>(std::bitset<16>((one[2 * y] << 8) | one[2 * y + 1]).count());
        if (pixels == 0) continue;
        inkedRows.push_back(y);
        EXPECT_GE(pixels, 12) << "row " << y;
    }
    // Must stop the test here, since front() and back() below are undefined on an empty vector.
    ASSERT_FALSE(inkedRows.empty());
    EXPECT_LE(inkedRows.back() - inkedRows.front(), 1);
    // Zone 16 starts at slot 15 * 94 = 1,410, which is offset 45,120.
    EXPECT_NE(slice(hzk16, 32 * 15 * 94, 32), Bytes(32, 0)) << "啊 has a glyph";
    EXPECT_EQ(slice(hzk16, 32 * 9 * 94, 32), Bytes(32, 0)) << "zone 10 is blank";

    // '|' in both ASCII fonts is one column: the same single pixel in every
    // inked row, and it spans most of the cell.
    struct Ascii {
        std::string file;
        int height;
    };
    for (const Ascii& font : {Ascii{"GBASCII_8x16.fnb", 16}, Ascii{"ascii_8x12.fnb", 12}}) {
        const Bytes bytes = testing::readFile(dir.file(font.file));
        // The cells start at the space, so '|' (0x7C) is cell 92: offset 1,472 in the 16-row font
        // and 1,104 in the 12-row one.
        const Bytes bar = slice(bytes, font.height * ('|' - 0x20), font.height);
        int inked = 0;
        // Zero means that no inked row has been seen yet. That is unambiguous because blank rows
        // are skipped before it is set.
        std::uint8_t bit = 0;
        for (std::uint8_t row : bar) {
            if (row == 0) continue;
            ++inked;
            EXPECT_EQ(std::bitset<8>(row).count(), 1u) << font.file;
            if (bit == 0) bit = row;
            EXPECT_EQ(row, bit) << font.file;
        }
        // At least 12 of 16 rows, or 8 of 12.
        EXPECT_GE(inked, font.height - 4) << font.file;
        // Cell 95 is 0x7F - 0x20, the last one: in the 16-row font it covers bytes 1,520 to 1,535
        // and ends with the file.
        EXPECT_EQ(slice(bytes, font.height * 95, font.height), Bytes(font.height, 0))
            << font.file << ": DEL is blank";
    }
}

TEST(FontsCommand, TakesEachFontFromItsOption) {
    TempDir fonts;
    testing::BdfFont sixteen;
    // One pixel per glyph, 11 rows above and 4 below the baseline: 15 rows apart, they mark the
    // top-left and bottom-right corners of an 8x16 cell.
    sixteen.glyphs = {{'0', 0, 11, {"#"}}, {'A', 7, -4, {"#"}}};
    const std::string sixteenPath = writeBdf(fonts, "sixteen.bdf", sixteen);
    testing::BdfFont twelve;
    twelve.pixelSize = 12;
    twelve.ascent = 10;
    twelve.descent = 2;
    // With an ascent of 10, a pixel at offset 9 falls in row 0.
    twelve.glyphs = {{'A', 0, 9, {"#"}}};
    const std::string twelvePath = writeBdf(fonts, "twelve.bdf", twelve);

    TempDir dir;
    // The directory uses the "--dir=value" spelling and the fonts use separate arguments, so both
    // forms are covered.
    const ProcessResult run =
        runFonts({"--dir=" + dir.path().string(), "--hzk16-font", sixteenPath, "--ascii16-font",
                  sixteenPath, "--ascii12-font", twelvePath, "--numbered-font", sixteenPath});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, listing(dir));
    // Characters the font lacks are reported on standard error, yet the status stays 0.
    EXPECT_NE(run.err.find("have no glyph in " + sixteenPath), std::string::npos) << run.err;

    const Bytes numbered = testing::readFile(dir.file("My_asc.fnb"));
    EXPECT_EQ(numbered[0], 0x80) << "glyph 0 is '0', its top-left pixel";
    const Bytes ascii16 = testing::readFile(dir.file("GBASCII_8x16.fnb"));
    // 'A' is cell 33, so this is byte 16 * 33 + 15 = 543. Column 7 is the lowest bit, as the
    // leftmost pixel is the highest.
    EXPECT_EQ(ascii16[16 * ('A' - 0x20) + 15], 0x01) << "'A' is its bottom-right pixel";
    const Bytes ascii12 = testing::readFile(dir.file("ascii_8x12.fnb"));
    // Byte 12 * 33 = 396. Column 0 is the lowest bit here, the reverse of the 16-row font.
    EXPECT_EQ(ascii12[12 * ('A' - 0x20)], 0x01) << "top-left pixel, least significant bit";
    // The font holds only '0' and 'A', so every slot is blank, but the file still has its full
    // size.
    EXPECT_EQ(testing::readFile(dir.file("Hzk16.fnb")), Bytes(267'616, 0));
}

TEST(FontsCommand, FailuresWriteNothing) {
    TempDir dir;
    struct Case {
        std::vector<std::string> arguments;
        int status;
        std::string message;
    };
    const std::string missingFont = dir.file("missing.pcf");
    const std::string missingDir = dir.file("no-such-directory");
    // Status 1 is for a font or directory that cannot be used, 2 for a malformed command line. One
    // bad font must also keep the other three files from being written.
    const std::vector<Case> cases = {
        {{"--dir", dir.path().string(), "--hzk16-font", missingFont},
         1,
         "cannot build Hzk16.fnb: cannot open font file " + missingFont},
        {{"--dir", dir.path().string(), "--ascii12-font", "No Such Family Dotmold"},
         1,
         "no installed font matches 'No Such Family Dotmold'"},
        {{"--dir", missingDir}, 1, "cannot write the font data files into " + missingDir},
        {{"--dir", dir.path().string(), "--bold"}, 2, "unknown option '--bold'"},
        {{"--dir", dir.path().string(), "--numbered-font"}, 2, "--numbered-font needs a value"},
        {{"--dir", dir.path().string(), "extra"}, 2, "unexpected argument 'extra'"},
    };
    for (const Case& c : cases) {
        const ProcessResult run = runFonts(c.arguments);
        EXPECT_EQ(run.status, c.status) << c.message;
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        // All cases share dir, so a file left by one case would fail the later ones as well.
        EXPECT_TRUE(noFontFiles(dir)) << c.message;
    }
}

TEST(FontsCommand, HelpNamesTheOptions) {
    const ProcessResult run = runFonts({"--help"});
    EXPECT_EQ(run.status, 0);
    for (const char* option :
         {"--dir", "--hzk16-font", "--ascii16-font", "--ascii12-font", "--numbered-font"}) {
        EXPECT_NE(run.out.find(option), std::string::npos) << option;
    }
}

}  // namespace
}  // namespace dotmold
