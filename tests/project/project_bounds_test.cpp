// The project file's bounds, checked before the TOML parser sees the text.

#include <gtest/gtest.h>

#include <string>

#include "core/files.h"
#include "project/project_file.h"

namespace dotmold {
namespace {

const std::string kOutput = "[[output]]\nname = \"f\"\nimage = \"f.bin\"\n";

std::string repeated(const std::string& piece, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) text += piece;
    return text;
}

TEST(ProjectBounds, DeepNestingIsRefusedWithItsPlace) {
    struct Case {
        const char* what;
        std::string text;
        const char* place;
    };
    // The levels of a header and of a key below it add up: 100 names in the header and 41 in the
    // key make 141, over 128 although neither is alone, and the place is the key's line, 2. The
    // other cases go over the bound within one line.
    const Case cases[] = {
        {"a header of 40,000 dotted keys", "[a" + repeated(".a", 39'999) + "]\n" + kOutput,
         "dotmold.toml:1:"},
        {"dotted keys of a value", kOutput + "x" + repeated(".x", 200) + " = 1\n",
         "dotmold.toml:4:"},
        {"a header and a key, each within the bound",
         "[a" + repeated(".a", 99) + "]\n" + "b" + repeated(".b", 40) + " = 1\n",
         "dotmold.toml:2:"},
        {"nested arrays", kOutput + "x = " + repeated("[", 5'000) + "\n", "dotmold.toml:4:"},
        {"nested inline tables", kOutput + "x = " + repeated("{a=", 1'000) + "\n",
         "dotmold.toml:4:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Expected<Project> project = parseProject(c.text, "dotmold.toml");
        ASSERT_FALSE(project.ok());
        EXPECT_TRUE(project.message().starts_with(c.place)) << project.message();
        EXPECT_NE(project.message().find("more than 128 levels"), std::string::npos)
            << project.message();
    }
}

TEST(ProjectBounds, DotsAndBracketsInStringsAndCommentsDoNotCount) {
    // 5,000 of each is far beyond 128, so counting them inside any one of the string forms or the
    // comment below would bring the refusal.
    const std::string dots(5'000, '.');
    const std::string brackets(5'000, '[');
    const std::string text = kOutput + "extra = \"" + dots + brackets + "\"\n" + "# " + dots +
                             brackets + "\n" + "budget = 1\n" + "patch = '" + brackets + "'\n" +
                             "layout = \"\"\"" + dots + "\n" + brackets + "\"\"\"\n";
    const Expected<Project> project = parseProject(text, "dotmold.toml");
    // The text parses; the reader then says what it thinks of the values.
    if (!project.ok()) {
        // A failure for another reason is accepted here, as long as it does not speak of levels.
        EXPECT_EQ(project.message().find("levels"), std::string::npos) << project.message();
    }
}

TEST(ProjectBounds, ValuesOfManyDotsOnOneLineAreNoNesting) {
    // Floats and dates in an array: each dot belongs to one value.
    std::string text = kOutput + "x = [" + repeated("1.5, ", 500) + "1.5]\n";
    // The array holds 501 dots on one line. The complaint about the unknown key 'x' shows that the
    // text got past the nesting bound and was parsed.
    const Expected<Project> project = parseProject(text, "dotmold.toml");
    ASSERT_FALSE(project.ok());
    EXPECT_NE(project.message().find("unknown key 'x'"), std::string::npos) << project.message();
}

TEST(ProjectBounds, AFileLargerThanTheBoundIsRefusedBeforeParsing) {
    // The filler is a comment, so size is the only thing wrong with the text: the x's alone use up
    // the whole limit, and the rest puts it over.
    const std::string text = kOutput + "# " + std::string(kProjectFileLimit.bytes, 'x') + "\n";
    const Expected<Project> project = parseProject(text, "dotmold.toml");
    ASSERT_FALSE(project.ok());
    // A colon and a space right after the name: the whole file is at fault, so no line is given.
    EXPECT_TRUE(project.message().starts_with("dotmold.toml: ")) << project.message();
    EXPECT_NE(project.message().find("256 KiB"), std::string::npos) << project.message();
    EXPECT_NE(project.message().find("project file"), std::string::npos) << project.message();
}

}  // namespace
}  // namespace dotmold
