/*
 * Drives the command line in process through runCli, with string streams standing in for standard
 * output and standard error, and compares exit status and text. The fixture first writes a Hzk16
 * font holding one known glyph into a temporary directory; run then puts that directory in front
 * of a test's arguments, while runWithoutDir passes them on untouched. Expected arrays come from
 * zhongArray, so a test states just the header wording and the first byte. The statuses form the
 * contract: 0 for success, 1 for input or files that are refused, 2 for a usage error.
 */
#include "cli/cli.h"

#include <gtest/gtest.h>

#include <sstream>

#include "support/fixture_fonts.h"
#include "support/run_program.h"

namespace dotmold {
namespace {

using testing::TempDir;

// The slot is 94 times the zero-based row plus the zero-based cell. 中 is D6 D0 in GB2312, so 0xD6
// - 0xA1 = 53 and 0xD0 - 0xA1 = 47, giving slot 5029.
constexpr int kZhongSlot = 53 * 94 + 47;  // 中

// 中 in the fixture font: the top-left pixel only.
testing::Bytes topLeftPixel() {
    // A 16x16 glyph at one bit a pixel takes 32 bytes, two for each row.
    testing::Bytes glyph(32, 0);
    // The high bit is the leftmost pixel. With one corner pixel lit, scan direction and bit order
    // both show in the first byte, and the other 31 stay zero in every mode tested here.
    glyph[0] = 0x80;
    return glyph;
}

// Each entry brings its own comma, so more bytes must follow the string, or a line end inside the
// array.
const std::string kZeros15 = [] {
    std::string zeros;
    for (int i = 0; i < 15; ++i) zeros += "0x00,";
    return zeros;
}();

// The array of 中 with first byte `first` and every other byte zero.
std::string zhongArray(const std::string& comment, const std::string& first) {
    // The two lines hold 16 bytes each: `first` and 15 zeros, then 15 zeros and the closing 0x00,
    // 32 in total. Line ends are CR LF, also inside the header comment.
    return "UBYTE code gm0[]={ \r\n/*--  文字:  中  --" + comment + "  --*/\r\n" + first + "," +
           kZeros15 + "\r\n" + kZeros15 + "0x00};\r\n";
}

using CliRun = testing::ProgramRun;

class CliTest : public ::testing::Test {
  protected:
    // GoogleTest builds a new fixture for each test, so a test may delete or change the font
    // without affecting the others.
    void SetUp() override { testing::writeHzk16(dir.path(), {{kZhongSlot, topLeftPixel()}}); }

    // Taken by value because the list is extended here. --dir goes to the very front, so it is
    // still read as an option when a test's own arguments begin with "--".
    CliRun run(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), {"--dir", dir.path().string()});
        return runWithoutDir(arguments);
    }
    CliRun runWithoutDir(const std::vector<std::string>& arguments) {
        // New streams for each call keep the output of several runs in one test apart.
        std::ostringstream out, err;
        const int status = runCli(arguments, out, err, "/nonexistent");
        return {status, out.str(), err.str()};
    }
    // Stores the bytes as given, so line ends, byte order marks and broken sequences reach the
    // program unchanged. The name is the same on each call, so run the command on one input before
    // writing the next.
    std::string writeInput(const std::string& bytes) {
        const std::string path = dir.file("input.txt");
        testing::writeFile(path, testing::Bytes(bytes.begin(), bytes.end()));
        return path;
    }
    TempDir dir;
};

TEST_F(CliTest, OptionFlagsReplayClicks) {
    struct Case {
        std::vector<std::string> flags;
        std::string comment;
        std::string first;
    };
    // Options act in order, and the later of an opposing pair wins. --vertical puts the top pixel
    // in the low bit, 0x01, and --byte-reverse mirrors that to 0x80. Switching the reversal off
    // explicitly differs from never naming it: the bytes are equal, but the header then has a
    // space after the mode.
    const Case cases[] = {
        {{}, "横向取模", "0x80"},
        {{"--horizontal"}, "横向取模", "0x80"},
        {{"--byte-reverse"}, "横向取模_字节倒序", "0x01"},
        {{"--no-byte-reverse"}, "横向取模 ", "0x80"},
        {{"--vertical"}, "纵向取模", "0x01"},
        {{"--vertical", "--byte-reverse"}, "纵向取模_字节倒序", "0x80"},
        {{"--vertical", "--no-byte-reverse"}, "纵向取模 ", "0x01"},
        {{"--vertical", "--horizontal"}, "横向取模", "0x80"},
        {{"--byte-reverse", "--no-byte-reverse"}, "横向取模 ", "0x80"},
        {{"--bin"}, "横向取模", "0x80"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> arguments = c.flags;
        arguments.insert(arguments.end(), {"single", "中"});
        const CliRun result = run(arguments);
        SCOPED_TRACE(::testing::PrintToString(c.flags));
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.out, zhongArray(c.comment, c.first));
        EXPECT_EQ(result.err, "");
    }
}

// The first byte 0x01 shows that the late option took effect; the default would give 0x80.
TEST_F(CliTest, OptionsMayFollowTheCommand) {
    EXPECT_EQ(run({"single", "中", "--vertical"}).out, zhongArray("纵向取模", "0x01"));
}

TEST_F(CliTest, RejectedInputPrintsTheMessageOnly) {
    // A line break between hanzi, a trailing space and a letter. The first two contain a valid 中,
    // yet nothing is printed for it: a TEXT is refused as a whole.
    for (const char* text : {"中\n中", "中 ", "A"}) {
        const CliRun result = run({"single", text});
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, "汉字串中不能含有字符、空格、回车等！\n");
    }
}

TEST_F(CliTest, MissingFontNamesTheFile) {
    std::filesystem::remove(dir.file("Hzk16.fnb"));
    const CliRun result = run({"single", "中"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    // Looks for the path alone, leaving the wording around it free to change.
    EXPECT_NE(result.err.find(dir.file("Hzk16.fnb")), std::string::npos) << result.err;
}

TEST_F(CliTest, InputFiles) {
    struct Case {
        std::string bytes;
        std::vector<std::string> extra;
        int status;
    };
    // One line end at the end of the file is dropped, be it LF or CR LF. "中\n\n" therefore still
    // holds a line break after that and is refused, as is a break between characters. D6 D0 is 中
    // in GBK.
    const Case cases[] = {
        {"中", {}, 0},
        {"中\n", {}, 0},
        {"中\r\n", {}, 0},
        {"\xD6\xD0", {"--input-encoding", "gbk"}, 0},
        {"\xD6\xD0\r\n", {"--input-encoding", "gbk"}, 0},
        {"\xEF\xBB\xBF中\r\n", {}, 0},  // a byte order mark, as Windows editors write
        {"中\n中", {}, 1},
        {"中\n\n", {}, 1},
    };
    for (const Case& c : cases) {
        std::vector<std::string> arguments = c.extra;
        arguments.insert(arguments.end(), {"--input-file", writeInput(c.bytes), "single"});
        const CliRun result = run(arguments);
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(result.status, c.status) << result.err;
        // The GBK files expect the same UTF-8 array as the others: the input encoding does not
        // carry over to the output.
        EXPECT_EQ(result.out, c.status == 0 ? zhongArray("横向取模", "0x80") : "");
    }
}

TEST_F(CliTest, InvalidInputNamesTheByteOffset) {
    // 中 takes three bytes in UTF-8, offsets 0 to 2, so the stray FF is at 3.
    const CliRun text = run({"single", "中\xFF"});
    EXPECT_EQ(text.status, 1);
    EXPECT_EQ(text.out, "");
    EXPECT_EQ(text.err, "TEXT is not valid UTF-8: invalid byte at offset 3\n");

    // E4 B8 begins a three-byte character that the file end cuts short. The offset reported is
    // where that character starts, 2 * 3 = 6, not the file's length of 8.
    const std::string utf8File = writeInput("中中\xE4\xB8");
    const CliRun file = run({"--input-file", utf8File, "single"});
    EXPECT_EQ(file.status, 1);
    EXPECT_EQ(file.err,
              "input file " + utf8File + " is not valid UTF-8: invalid byte at offset 6\n");

    // Offsets count from the start of the file, byte order mark included.
    const std::string markedFile = writeInput("\xEF\xBB\xBF中\xFF");
    // Three bytes of mark and three of 中 put the FF at offset 6.
    const CliRun marked = run({"--input-file", markedFile, "single"});
    EXPECT_EQ(marked.err,
              "input file " + markedFile + " is not valid UTF-8: invalid byte at offset 6\n");

    // D6 D0 is a whole character; the last D6 is a lead byte with nothing after it, at offset 2.
    const std::string gbkFile = writeInput("\xD6\xD0\xD6");
    const CliRun gbk = run({"--input-encoding", "gbk", "--input-file", gbkFile, "single"});
    EXPECT_EQ(gbk.status, 1);
    EXPECT_EQ(gbk.err, "input file " + gbkFile + " is not valid GBK: invalid byte at offset 2\n");

    // An input file that cannot be read ends with status 1, not with the 2 of a usage error.
    const CliRun missing = run({"--input-file", dir.file("none.txt"), "single"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find(dir.file("none.txt")), std::string::npos);
}

TEST_F(CliTest, GbkOutput) {
    const CliRun result = run({"--encoding", "gbk", "single", "中"});
    EXPECT_EQ(result.status, 0);
    // "文字" is CE C4 D7 D6, "中" D6 D0, "横向取模" BA E1 CF F2 C8 A1 C4 A3 in code page 936.
    const std::string head =
        "UBYTE code gm0[]={ \r\n/*--  \xCE\xC4\xD7\xD6:  \xD6\xD0  --"
        "\xBA\xE1\xCF\xF2\xC8\xA1\xC4\xA3  --*/\r\n";
    EXPECT_EQ(result.out.substr(0, head.size()), head);
    const std::string utf8 = zhongArray("横向取模", "0x80");
    EXPECT_EQ(result.out.substr(head.size()), utf8.substr(utf8.find("*/\r\n") + 4));

    // "汉字串中不能含有字符、空格、回车等！" in code page 936.
    const CliRun rejected = run({"--encoding", "gbk", "single", "A"});
    EXPECT_EQ(rejected.err,
              "\xBA\xBA\xD7\xD6\xB4\xAE\xD6\xD0\xB2\xBB\xC4\xDC\xBA\xAC\xD3\xD0\xD7\xD6"
              "\xB7\xFB\xA1\xA2\xBF\xD5\xB8\xF1\xA1\xA2\xBB\xD8\xB3\xB5\xB5\xC8\xA3\xA1\n");
}

// A character without a GBK code cannot be quoted in a GBK message, so its code point stands in
// for it. The literal is broken before 936 because a hex escape takes in all hex digits that
// follow it.
TEST_F(CliTest, GbkMessagesNameCharactersOutsideGbkByTheirCodePoints) {
    // The messages in code page 936, worked out byte by byte: “ A1B0, ” A1B1,
    // 在代码页 D4DA B4FA C2EB D2B3, （ A3A8, ） A3A9, 中没有编码 D6D0 C3BB D3D0 B1E0
    // C2EB, ， A3AC, 无法取模 CEDE B7A8 C8A1 C4A3.
    const std::string rest =
        "\xA1\xB1\xD4\xDA\xB4\xFA\xC2\xEB\xD2\xB3"
        "936\xA3\xA8GB2312/GBK\xA3\xA9\xD6\xD0\xC3\xBB\xD3\xD0\xB1\xE0\xC2\xEB\xA3\xAC"
        "\xCE\xDE\xB7\xA8\xC8\xA1\xC4\xA3\n";
    struct Case {
        const char* text;
        std::string err;
    };
    // In the first text 中 is encodable, and the message names just the character after it.
    const Case cases[] = {
        {"中😀", "\xA1\xB0U+1F600" + rest},
        {"ｱ", "\xA1\xB0U+FF71" + rest},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        for (const char* command : {"single", "struct"}) {
            const CliRun result = run({"--encoding", "gbk", command, c.text});
            EXPECT_EQ(result.status, 1);
            EXPECT_EQ(result.out, "");
            EXPECT_EQ(result.err, c.err);
        }
    }
}

// The path appears in the status line that library prints, so it must be encodable too. Were this
// found out after writing, a failed run would leave an image behind.
TEST(CliGbkOutput, ADirectoryNameOutsideCodePage936FailsBeforeAnyFileIsWritten) {
    TempDir parent;
    const std::filesystem::path directory = parent.path() / "字模😀";
    std::filesystem::create_directory(directory);
    testing::writeHzk16(directory, {});
    std::ostringstream out, err;
    const int status = runCli({"--dir", directory.string(), "--encoding", "gbk", "library"}, out,
                              err, "/nonexistent");
    EXPECT_EQ(status, 1);
    EXPECT_EQ(out.str(), "");
    EXPECT_NE(err.str().find("cannot be written in GBK"), std::string::npos) << err.str();
    // This is the name the image gets with the default options, the ones used above.
    EXPECT_FALSE(std::filesystem::exists(directory / "Hzk16中文字库_横向取模.bin"));
}

TEST_F(CliTest, AnEndOfOptionsBeforeTheCommandHoldsForWhatFollows) {
    // "--vertical" after "--" is TEXT, not a click: refused as a non-Chinese TEXT.
    const CliRun text = run({"--", "single", "--vertical"});
    EXPECT_EQ(text.status, 1);
    EXPECT_EQ(text.err, "汉字串中不能含有字符、空格、回车等！\n");
    // The command itself is still recognised after "--".
    EXPECT_EQ(run({"--", "single", "中"}).out, zhongArray("横向取模", "0x80"));
}

TEST_F(CliTest, NegativeGlyphNumbersAreNoOptions) {
    // -1 selects bytes before the file: refused with the range message, not as an option.
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"numbered", "-1"}, {"numbered", "--", "-1"}}) {
        const CliRun result = run(arguments);
        // Status 1 shows that -1 got as far as the range check; an unknown option would give 2.
        EXPECT_EQ(result.status, 1) << result.err;
        EXPECT_EQ(result.err, "请输入0到76之间的字模编号\n");
    }
}

TEST_F(CliTest, UsageErrors) {
    struct Case {
        std::vector<std::string> arguments;
        std::string problem;
    };
    // Each problem is searched for as a part of the message. A near miss gets a suggestion, for an
    // option also when a value is attached: --byte-revers=1 is matched by the name before the
    // equals sign. --input-encoding without --input-file is refused for commands with and without
    // a TEXT, even when it names utf-8.
    const Case cases[] = {
        {{}, "no command given"},
        {{"singel", "中"}, "unknown command 'singel'; did you mean 'single'?"},
        {{"single"}, "'single' needs TEXT (or --input-file FILE)"},
        {{"single", "中", "文"}, "'single' takes one TEXT; quote a TEXT with spaces"},
        {{"--input-file", "x", "single", "中"}, "'single' takes one TEXT, and none besides"},
        {{"library", "中"}, "'library' takes no TEXT"},
        {{"--frobnicate", "single", "中"}, "unknown option '--frobnicate'"},
        {{"--verticle", "single", "中"}, "unknown option '--verticle'; did you mean '--vertical'?"},
        {{"single", "--byte-revers=1", "中"},
         "unknown option '--byte-revers=1'; did you mean '--byte-reverse'?"},
        {{"--encoding", "latin1", "single", "中"}, "unknown encoding 'latin1'"},
        {{"single", "中", "--dir"}, "option --dir needs a value"},
        {{"shwo", "中"}, "unknown command 'shwo'; did you mean 'show'?"},
        {{"--order", "row-lsb", "--vertical", "single", "中"}, "--order cannot be combined"},
        {{"numbered", "--order", "row-msb", "1"}, "'numbered' ignores the options"},
        {{"--input-encoding", "gbk", "single", "中"}, "no --input-file is given"},
        {{"struct", "--input-encoding=gbk", "中"}, "no --input-file is given"},
        {{"--input-encoding", "utf-8", "numbered", "1"}, "no --input-file is given"},
        {{"--input-encoding", "gbk", "ascii16"}, "no --input-file is given"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.problem);
        // No --dir is given, so these mistakes must be reported without a font directory to read.
        const CliRun result = runWithoutDir(c.arguments);
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.out, "");
        EXPECT_NE(result.err.find(c.problem), std::string::npos) << result.err;
        EXPECT_NE(result.err.find("Usage: dotmold-cli [OPTIONS] COMMAND [TEXT]\n"),
                  std::string::npos);
    }
}

TEST_F(CliTest, HelpGivesTheInstalledDefaultDirectory) {
    const std::vector<std::vector<std::string>> helps = {
        {"--help"}, {"fonts", "--help"}, {"show", "--help"}, {"decode", "--help"}};
    for (const std::vector<std::string>& arguments : helps) {
        SCOPED_TRACE(arguments.front());
        // Without --dir, since the help has to show the default directory.
        const CliRun help = runWithoutDir(arguments);
        EXPECT_EQ(help.status, 0);
        EXPECT_NE(help.out.find("~/.local/share/dotmold"), std::string::npos) << help.out;
    }
}

TEST_F(CliTest, HelpAndVersion) {
    const CliRun help = runWithoutDir({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.out.starts_with("Usage: dotmold-cli")) << help.out;
    EXPECT_NE(help.out.find("single TEXT"), std::string::npos);
    EXPECT_EQ(help.err, "");
    // Arguments are read from left to right: --help ends the reading before --bogus is seen, while
    // the reverse order fails on --bogus first.
    const CliRun helpFirst = runWithoutDir({"--help", "--bogus"});
    EXPECT_EQ(helpFirst.status, 0);
    EXPECT_EQ(helpFirst.out, help.out);
    EXPECT_EQ(runWithoutDir({"--bogus", "--help"}).status, 2);
    // Each command's help, generated from its options, where --help stands after it.
    struct CommandHelp {
        std::vector<std::string> arguments;
        std::string usage;
        std::string option;
    };
    // single and ascii16 share the general options, so their usage has [OPTIONS] before the
    // command; show, decode and fonts have options of their own after it. The second row also
    // covers -h, an option before the command and an unknown one after the help request.
    const CommandHelp commandHelps[] = {
        {{"single", "--help"}, "Usage: dotmold-cli [OPTIONS] single TEXT\n", "  --vertical "},
        {{"--vertical", "ascii16", "-h", "--bogus"},
         "Usage: dotmold-cli [OPTIONS] ascii16\n",
         "  --bin "},
        {{"show", "--help"}, "Usage: dotmold-cli show [OPTIONS] TEXT\n", "  --png FILE "},
        {{"decode", "--plain", "--help"},
         "Usage: dotmold-cli decode [OPTIONS] [FILE|-]\n",
         "  --index N "},
        {{"fonts", "--help"}, "Usage: dotmold-cli fonts [OPTIONS]\n", "  --hzk16-font F "},
    };
    for (const CommandHelp& c : commandHelps) {
        SCOPED_TRACE(c.usage);
        const CliRun result = runWithoutDir(c.arguments);
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_TRUE(result.out.starts_with(c.usage)) << result.out;
        EXPECT_NE(result.out.find(c.option), std::string::npos) << result.out;
        EXPECT_EQ(result.err, "");
    }
    // The left-to-right rule also holds among a command's own options.
    EXPECT_EQ(runWithoutDir({"show", "--bogus", "--help"}).status, 2);
    const CliRun version = runWithoutDir({"--version"});
    EXPECT_EQ(version.status, 0);
    // Compares the start alone, so a new version number does not break the test.
    EXPECT_TRUE(version.out.starts_with("dotmold-cli (dotmold) ")) << version.out;
}

}  // namespace
}  // namespace dotmold
