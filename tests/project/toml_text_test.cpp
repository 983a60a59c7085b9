// Text the TOML reader cannot be given is refused, with its place, before it
// reads it; text around it that TOML allows still reads.

#include <gtest/gtest.h>

#include <string>

#include "project/project_file.h"
#include "project/toml_text_check.h"

namespace dotmold {
namespace {

using namespace std::string_literals;

const std::string kOutput = "[[output]]\nname = \"f\"\nimage = \"f.bin\"\n";

TEST(TomlText, CharactersTheReaderCannotTakeAreRefusedWithTheirPlace) {
    struct Case {
        const char* what;
        std::string text;
        const char* start;  // file:line:column and the character
    };
    const Case cases[] = {
        // The fuzzer's find: U+FEEF (EF BB AF, one byte short of a byte-order
        // mark) opening the file made toml++ reach __builtin_unreachable.
        {"U+FEEF at the start", "\xEF\xBB\xAF[[''#\x01]\0\0\0\0\0\0\"\n"s,
         "dotmold.toml:1:1: the character '\xEF\xBB\xAF' (U+FEEF) stands outside quotes"},
        {"a value without quotes", kOutput + "x = \xC3\xA9\n",
         "dotmold.toml:4:5: the character '\xC3\xA9' (U+00E9) stands outside quotes"},
        {"a key", kOutput + "\xE4\xB8\xAD = 1\n",
         "dotmold.toml:4:1: the character '\xE4\xB8\xAD' (U+4E2D) stands outside quotes"},
        {"after a string whose closing run has four quotes", kOutput + "x = '''a'''' \xC3\xA9\n",
         "dotmold.toml:4:14: the character '\xC3\xA9' (U+00E9)"},
        {"after a string with a Chinese word", kOutput + "x = \"\xE4\xB8\xAD\" \xC3\xA9\n",
         "dotmold.toml:4:9: the character '\xC3\xA9' (U+00E9)"},
        // The reader scans a value that starts with neither quote nor bracket
        // up to a blank, a comma, a bracket or #, quotes and all.
        {"in a value, after a quote", kOutput + "x = +\"4\xEF\xBB\xAF\"\n",
         "dotmold.toml:4:8: the character '\xEF\xBB\xAF' (U+FEEF) stands outside quotes"},
        {"a byte that is no UTF-8", kOutput + "x = 1 \xFF\n",
         "dotmold.toml:4:7: the byte 0xFF (no UTF-8) stands outside quotes"},
        {"an escape of a multi-line string", kOutput + "x = \"\"\"\\\xC3\xA9\"\"\"\n",
         "dotmold.toml:4:9: the character '\xC3\xA9' (U+00E9) follows a backslash"},
        {"after a line-ending backslash", kOutput + "x = \"\"\"a\\\n  \xC3\xA9\"\"\"\n",
         "dotmold.toml:5:3: the character '\xC3\xA9' (U+00E9) follows a backslash"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Expected<Project> project = parseProject(c.text, "dotmold.toml");
        ASSERT_FALSE(project.ok());
        EXPECT_TRUE(project.message().starts_with(c.start)) << project.message();
    }
}

TEST(TomlText, NonAsciiTextInStringsAndCommentsStillReads) {
    const std::string chinese = "\xE4\xB8\xAD\xE6\x96\x87";  // 中文
    const std::string texts[] = {
        "\xEF\xBB\xBF" + kOutput,  // a byte-order mark
        "# " + chinese + "\n" + kOutput + "# \xEF\xBB\xAF\n",
        "[[output]]\nname = \"f\"\nimage = \"f.bin\"\nextra = \"" + chinese + "\\t\"\n",
        "[[output]]\nname = \"f\"\nimage = \"f.bin\"\nextra = '''" + chinese + "'''\n",
        "[[output]]\nname = \"f\"\nimage = \"f.bin\"\nextra = \"\"\"a\\\n  b" + chinese +
            "\"\"\"\n",
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        const Expected<Project> project = parseProject(text, "dotmold.toml");
        ASSERT_TRUE(project.ok()) << project.message();
        EXPECT_EQ(project->outputs.size(), 1u);
    }
}

// Every form of TOML, each followed by a string or a comment with Chinese in
// it: the walk must know where each form ends for the string to be one.
TEST(TomlText, EveryFormOfTomlLeavesItsStringsStrings) {
    const std::string chinese = "\"\xE4\xB8\xAD\"";  // "中"
    const std::string forms[] = {
        "a = 1\nb = " + chinese + "\n",
        "[table]\nb = " + chinese + "\n",
        "[[array.of]]\nb = " + chinese + "\n",
        "[ a . \"b\" . 'c' ]\nd = " + chinese + "\n",
        "a.b . c = " + chinese + "\n",
        "\"quoted key\" = " + chinese + "\n",
        "a = [1, 2,\n  3, # \xE4\xB8\xAD\n  " + chinese + ",\n]\n",
        "a = [[1, 2], [\"x\", " + chinese + "]]\n",
        "a = []\nb = " + chinese + "\n",
        "a = { b = 1, c = { d = " + chinese + " } }\n",
        "a = {}\nb = " + chinese + "\n",
        "a = [{ b = 1 }, { c = " + chinese + " }]\n",
        "d = 1979-05-27 07:32:00Z\ne = " + chinese + "\n",
        "f = +inf\ng = -0.5e3\nh = 0xff\ni = true # \xE4\xB8\xAD\nj = " + chinese + "\n",
        "s = \"a\\\"b\" # \xE4\xB8\xAD\nt = " + chinese + "\n",
        "s = '''\n\xE4\xB8\xAD'''\nt = " + chinese + "\n",
        "s = \"\"\"a\"\"\"\"\"\nt = " + chinese + "\n",
        "s = \"\"\"\\\"\"\"\"\nt = " + chinese + "\n",
        "a = 1\r\n  [b]\r\nc = " + chinese + "\r\n",
    };
    for (const std::string& form : forms) {
        SCOPED_TRACE(form);
        const std::optional<TomlTextFault> fault = findTomlTextFault(form);
        EXPECT_FALSE(fault.has_value())
            << fault->line << ":" << fault->column << ": " << fault->what;
    }
}

TEST(TomlText, ABrokenFileAfterAByteOrderMarkIsTheReadersError) {
    const Expected<Project> project = parseProject("\xEF\xBB\xBF[['' #\x01"s, "dotmold.toml");
    ASSERT_FALSE(project.ok());
    EXPECT_TRUE(project.message().starts_with("dotmold.toml:1:")) << project.message();
    EXPECT_EQ(project.message().find("outside quotes"), std::string::npos) << project.message();
}

}  // namespace
}  // namespace dotmold
