/*
 * Runs the command line in process and checks what the options for source text, headers, image
 * names and font decoding do to its exit status, standard output and error text. The fixture puts
 * a font with one drawn glyph in a temporary directory, and run points the program there. Headers,
 * library images and handwritten fonts go to the same directory, so a test can read back what was
 * written. The tests tell three results apart: 0 for success, 1 for work that failed and 2 for
 * arguments that are refused.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>

#include "cli/cli.h"
#include "support/fixture_fonts.h"

namespace dotmold {
namespace {

using testing::TempDir;

// GB 2312 rows hold 94 cells and both bytes count from 0xA1. 中 is 0xD6 0xD0, so its row is 0xD6 -
// 0xA1 = 53, its cell 0xD0 - 0xA1 = 47 and its slot 5029.
constexpr int kZhongSlot = 53 * 94 + 47;  // 中

struct CliRun {
    int status;
    std::string out;
    std::string err;
};

class OutputOptionsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // A 16x16 glyph takes 32 bytes, two a row. Only the top left pixel is lit, so a reversed
        // bit order would turn the leading 0x80 into 0x01 and show at once.
        testing::Bytes topLeft(32, 0);
        topLeft[0] = 0x80;
        testing::writeHzk16(dir.path(), {{kZhongSlot, topLeft}});
    }
    CliRun run(std::vector<std::string> arguments) {
        // The list is a copy, so --dir can go in front of it while the case tables stay const.
        arguments.insert(arguments.begin(), {"--dir", dir.path().string()});
        std::ostringstream out, err;
        const int status = runCli(arguments, out, err, "/nonexistent");
        return {status, out.str(), err.str()};
    }
    TempDir dir;
};

TEST_F(OutputOptionsTest, CombinationsThatMeanNothingAreUsageErrors) {
    const struct {
        std::vector<std::string> arguments;
        const char* says;
    } cases[] = {
        {{"--style", "gcc", "single", "中"}, "unknown style 'gcc'"},
        {{"--style", "c", "--name", "9x", "single", "中"}, "--name 9x"},
        {{"--name", "menu_", "single", "中"}, "need --style"},
        {{"--static", "single", "中"}, "need --style"},
        {{"--style", "python", "--static", "single", "中"}, "--static"},
        {{"--style", "python", "--header", "g.h", "single", "中"}, "not python"},
        {{"--style", "a51", "--header", "g.h", "single", "中"}, "not a51"},
        {{"--style", "c", "--static", "--header", "g.h", "single", "中"}, "--static hides"},
        {{"--style", "c", "library"}, "'library' writes no source"},
        {{"--ascii-names", "single", "中"}, "'single' writes no image"},
        {{"--style"}, "--style needs a value"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.arguments.front() + " ... " + test.arguments.back());
        const CliRun result = run(test.arguments);
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.out, "");
        // The text is searched for, not compared whole, so the wording around it may change
        // without breaking the case.
        EXPECT_NE(result.err.find(test.says), std::string::npos) << result.err;
    }
}

TEST_F(OutputOptionsTest, TheHeaderIsWrittenAndTheSourceIncludesIt) {
    const std::string header = dir.file("menu.h");
    const CliRun result =
        run({"--style", "c", "--name", "menu_", "--header", header, "single", "中"});
    // Stops on failure, since the header read further down exists only after a good run.
    ASSERT_EQ(result.status, 0) << result.err;
    // The include holds the bare file name, although --header was given the full path in the
    // temporary directory.
    EXPECT_NE(result.out.find("#include \"menu.h\"\r\n"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("const uint8_t menu_gm0[32] = {\r\n    0x80,0x00,"),
              std::string::npos)
        << result.out;
    const std::string declared = testing::readText(header);
    EXPECT_NE(declared.find("#ifndef MENU_H\r\n#define MENU_H\r\n"), std::string::npos);
    EXPECT_NE(declared.find("extern const uint8_t menu_gm0[32];\r\n"), std::string::npos);
}

TEST_F(OutputOptionsTest, AHeaderThatCannotBeWrittenFailsAndWritesNoSource) {
    // The directory "missing" is not created, so the header cannot be opened. Empty standard
    // output then shows that no source is printed for a header that does not exist.
    const std::string header = dir.file("missing/glyphs.h");
    const CliRun result = run({"--style", "sdcc", "--header", header, "single", "中"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_NE(result.err.find(header), std::string::npos) << result.err;
}

TEST_F(OutputOptionsTest, AStyleKeepsTheRefusalOfTheKeilText) {
    const CliRun result = run({"--style", "c", "struct", "中a"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    // Compared whole, since the text must stay the same under --style c, down to its bare LF.
    EXPECT_EQ(result.err, "汉字串中不能含有字符、空格、回车等！\n");
}

TEST_F(OutputOptionsTest, AsciiNamesNameTheLibraryImageByItsOrder) {
    const struct {
        std::vector<std::string> options;
        const char* file;
    } cases[] = {
        {{}, "hzk16_row-msb.bin"},
        {{"--byte-reverse"}, "hzk16_row-lsb.bin"},
        {{"--vertical"}, "hzk16_column-msb.bin"},
        {{"--vertical", "--byte-reverse"}, "hzk16_column-lsb.bin"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.file);
        std::vector<std::string> arguments = test.options;
        // The options under test go before the command name, as in the other calls here.
        arguments.insert(arguments.end(), {"--ascii-names", "library"});
        const CliRun result = run(arguments);
        ASSERT_EQ(result.status, 0) << result.err;
        EXPECT_TRUE(std::filesystem::exists(dir.path() / test.file));
        // rfind from position 0 matches only at the start, so more text may follow the
        // created-file line.
        EXPECT_EQ(result.err.rfind("已创建文件：" + dir.file(test.file) + "\r\n", 0), 0u)
            << result.err;
    }
}

}  // namespace
}  // namespace dotmold

namespace dotmold {
namespace {

// An Adafruit GFX font written by hand: '0' is 4x2 (#### over #..#) standing
// on the baseline, '1' one pixel a row below it, reaching two rows under it.
constexpr const char* kTinyGfxFont = R"(const uint8_t TinyBitmaps[] PROGMEM = {
  0xF9, 144 };
const GFXglyph TinyGlyphs[] PROGMEM = {
  {     0,   4,   2,   5,    0,   -2 },   // 0x30 '0'
  {     1,   1,   3,   2,    0,   -1 } };  // 0x31 '1'
const GFXfont Tiny PROGMEM = { (uint8_t *)TinyBitmaps, (GFXglyph *)TinyGlyphs, 0x30, 0x31, 3 };
)";

TEST_F(OutputOptionsTest, DecodeDrawsAGfxFontOnItsLine) {
    const std::string font = dir.file("tiny.h");
    // The length comes from strlen, so the closing zero of the literal stays out of the file.
    testing::writeFile(font,
                       testing::Bytes(kTinyGfxFont, kTinyGfxFont + std::strlen(kTinyGfxFont)));
    // A lit pixel prints as "##" and a dark one as a dot and a space, with the last space dropped.
    // 0xF9 is 1111 1001, which gives '0' its two rows. With yOffset -2 and the baseline after row
    // 2, they land on rows 1 and 2.
    const CliRun all = run({"decode", "--plain", font});
    ASSERT_EQ(all.status, 0) << all.err;
    // Rows: 3 above the baseline (yAdvance) and the 2 the '1' reaches below it.
    EXPECT_EQ(all.out,
              "GFX glyph 0 '0'  5x5\r\n   0 1 2 3 4\r\n 0 . . . . .\r\n 1 ########.\r\n"
              " 2 ##. . ##.\r\n 3 . . . . .\r\n 4 . . . . .\r\n\r\n"
              "GFX glyph 1 '1'  2x5\r\n   0 1\r\n 0 . .\r\n 1 . .\r\n 2 ##.\r\n 3 . .\r\n"
              " 4 . .\r\n");
    // Picking one character keeps its index in the font: '1' is still glyph 1.
    const CliRun one = run({"decode", "--plain", "--char", "1", font});
    ASSERT_EQ(one.status, 0) << one.err;
    EXPECT_EQ(one.out.rfind("GFX glyph 1 '1'  2x5\r\n", 0), 0u) << one.out;
    const CliRun missing = run({"decode", "--char", "2", font});
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("holds no glyph of"), std::string::npos) << missing.err;
}

}  // namespace
}  // namespace dotmold
