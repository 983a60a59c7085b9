/*
 * Checks which files a list of paths stands for, which characters those files yield, and how found
 * characters are put in code order. The first cases write small files into a temporary folder and
 * pass the list from collectSourceFiles on to scanSourceFiles. The sorting cases use no files and
 * hand made-up characters to sortByCode.
 */
#include "scan/source_files.h"

#include <gtest/gtest.h>

#include "scan/character_order.h"
#include "support/fixture_fonts.h"

namespace dotmold {
namespace {

using testing::writeText;

TEST(SourceFiles, FoldersAreSearchedRecursivelyInSortedOrder) {
    testing::TempDir dir;
    const std::filesystem::path root = dir.path();
    writeText(root / "src/z.c", "\"乙\"");
    writeText(root / "src/a/b.h", "\"甲\"");
    writeText(root / "src/a/notes.txt", "\"丙\"");
    writeText(root / "src/menu.ino", "\"丁\" \"甲\"");
    writeText(root / "notes.txt", "\"戊\"");

    // notes.txt at the root is named itself and so is taken, while a/notes.txt inside the folder
    // is passed over. z.c is reached twice, through src and by name, and must be listed once.
    Expected<std::vector<std::filesystem::path>> files =
        collectSourceFiles({root / "src", root / "notes.txt", root / "src/z.c"});
    ASSERT_TRUE(files.ok()) << files.message();
    const std::vector<std::filesystem::path> expected = {root / "src/a/b.h", root / "src/menu.ino",
                                                         root / "src/z.c", root / "notes.txt"};
    EXPECT_EQ(*files, expected);

    Expected<std::vector<FoundCharacter>> found = scanSourceFiles(*files, ScanOptions{});
    ASSERT_TRUE(found.ok()) << found.message();
    std::string text;
    for (const FoundCharacter& c : *found) text += c.text;
    // 甲 comes from b.h; its second sighting, in menu.ino, adds nothing.
    EXPECT_EQ(text, "甲丁乙戊");
}

TEST(SourceFiles, MissingPathAndInvalidFileAreNamed) {
    testing::TempDir dir;
    Expected<std::vector<std::filesystem::path>> files =
        collectSourceFiles({dir.path() / "nowhere"});
    ASSERT_FALSE(files.ok());
    EXPECT_NE(files.message().find("nowhere"), std::string::npos);

    writeText(dir.path() / "bad.c", "\n\n\"\xD6\xD0\"");
    Expected<std::vector<FoundCharacter>> found =
        scanSourceFiles({dir.path() / "bad.c"}, ScanOptions{});
    ASSERT_FALSE(found.ok());
    EXPECT_NE(found.message().find("bad.c:3:2:"), std::string::npos) << found.message();
}

std::vector<FoundCharacter> characters(const std::vector<std::string>& texts) {
    std::vector<FoundCharacter> out;
    for (const std::string& text : texts) {
        out.push_back(FoundCharacter{text, 0, {"m.c", 4, 7}});
    }
    return out;
}

TEST(CharacterOrder, SortsByTheCodesOfTheKind) {
    // 啊 GB2312 0xB0A1, U+554A; 中 0xD6D0, U+4E2D; 丂 GBK only 0x8140, U+4E02; ， 0xA3AC, U+FF0C
    const std::vector<FoundCharacter> found = characters({"中", "啊", "丂", "，"});
    struct Case {
        CodeKind kind;
        std::vector<std::uint32_t> codes;
    };
    // 中 is last by GBK code but second by code point, so an order taken from the wrong kind shows.
    for (const Case& c : {Case{CodeKind::Gbk, {0x8140, 0xA3AC, 0xB0A1, 0xD6D0}},
                          Case{CodeKind::Unicode, {0x4E02, 0x4E2D, 0x554A, 0xFF0C}}}) {
        SCOPED_TRACE(codeKindName(c.kind));
        Expected<std::vector<CodedCharacter>> sorted = sortByCode(found, c.kind);
        ASSERT_TRUE(sorted.ok()) << sorted.message();
        std::vector<std::uint32_t> codes;
        for (const CodedCharacter& coded : *sorted) codes.push_back(coded.code);
        EXPECT_EQ(codes, c.codes);
    }
}

TEST(CharacterOrder, ACharacterWithoutACodeIsNamedWithItsPlace) {
    // 中 has a GB2312 code and 丂 has none; one such character fails the whole call instead of being
    // left out.
    Expected<std::vector<CodedCharacter>> sorted =
        sortByCode(characters({"中", "丂"}), CodeKind::Gb2312);
    ASSERT_FALSE(sorted.ok());
    EXPECT_NE(sorted.message().find("m.c:4:7"), std::string::npos) << sorted.message();
    EXPECT_NE(sorted.message().find("丂"), std::string::npos);
    EXPECT_NE(sorted.message().find("gb2312"), std::string::npos);

    EXPECT_FALSE(sortByCode(characters({"😀"}), CodeKind::Gbk).ok());
    Expected<std::vector<CodedCharacter>> emoji = sortByCode(characters({"😀"}), CodeKind::Unicode);
    ASSERT_TRUE(emoji.ok());
    EXPECT_EQ(emoji->front().code, 0x1F600u);
}

}  // namespace
}  // namespace dotmold
