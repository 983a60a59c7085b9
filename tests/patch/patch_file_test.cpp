/*
 * Checks the text form of a set of glyph fixes in both directions: the exact text formatPatch
 * gives, what parsePatch makes of good and bad text, applyPatch on a single grid, and the same
 * round trip through files on disk. kTwoFonts and twoFontSet are one set as text and as objects,
 * and the writing, reading and disk tests compare against that pair, so a change to one needs the
 * same change to the other. Faulty texts run through a table whose entries give the start of the
 * message and a phrase within it.
 */
#include "patch/patch_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/fixture_fonts.h"

namespace dotmold {
namespace {

using testing::TempDir;

// A grid from rows drawn with '#' (lit) and '.'.
PixelGrid drawn(const std::vector<std::string>& rows) {
    // The first row sets the width, so there must be at least one row and none shorter than the
    // first; the indexing below is unchecked.
    PixelGrid grid(static_cast<int>(rows.front().size()), static_cast<int>(rows.size()));
    for (int y = 0; y < grid.height(); ++y) {
        for (int x = 0; x < grid.width(); ++x) grid.set(x, y, rows[y][x] == '#');
    }
    return grid;
}

// An asymmetric 5x3 glyph: no mirror or turn of it equals it.
const std::vector<std::string> kHook = {"#####", "....#", "...##"};
// 中 at 3x4.
const std::vector<std::string> kZhong = {".#.", "###", "###", ".#."};

// Compared byte for byte with what formatPatch writes. The first font's name holds a space, so a
// name has to run to the end of its line. The character follows its code point as UTF-8 (E4 B8 AD
// is U+4E2D), except for the space, whose line stops after U+0020.
const char* const kTwoFonts =
    "dotmold-patch 1\n"
    "; Pixel fixes for dotmold: each glyph replaces what the font renders for\n"
    "; that character at that size. '#' is a lit pixel, '.' a clear one.\n"
    "\n"
    "font /fonts/my font.ttf\n"
    "size 3x4\n"
    "\n"
    "glyph U+4E2D \xE4\xB8\xAD\n"
    ".#.\n"
    "###\n"
    "###\n"
    ".#.\n"
    "\n"
    "font Fixed\n"
    "size 5x3\n"
    "\n"
    "glyph U+0020\n"
    "#####\n"
    "....#\n"
    "...##\n"
    "\n"
    "glyph U+0041 A\n"
    "#####\n"
    "....#\n"
    "...##\n";

// Entries go in against the order of the file: Fixed before the font path, A before the space. The
// expected text therefore shows an order that does not come from the order of the put calls.
PatchSet twoFontSet() {
    PatchSet set;
    set.put({"Fixed", 5, 3, U'A'}, drawn(kHook));
    set.put({"Fixed", 5, 3, U' '}, drawn(kHook));
    set.put({"/fonts/my font.ttf", 3, 4, U'中'}, drawn(kZhong));
    return set;
}

TEST(PatchFile, WritesFontsSizesAndCharactersInOrder) {
    EXPECT_EQ(formatPatch(twoFontSet()), kTwoFonts);
}

TEST(PatchFile, ReadsEveryPixelOfAHandWrittenFile) {
    Expected<PatchSet> read = parsePatch(kTwoFonts, "fixes.patch");
    ASSERT_TRUE(read.ok()) << read.message();
    ASSERT_EQ(read->size(), 3u);
    const PixelGrid* hook = read->find({"Fixed", 5, 3, U'A'});
    // Stops the test here if the glyph is absent, since the checks below dereference the pointer.
    ASSERT_NE(hook, nullptr);
    // Worked by hand from kHook: row 0 all lit, row 1 only x=4, row 2 x=3 and 4.
    for (int x = 0; x < 5; ++x) EXPECT_TRUE(hook->at(x, 0));
    for (int x = 0; x < 4; ++x) EXPECT_FALSE(hook->at(x, 1));
    EXPECT_TRUE(hook->at(4, 1));
    EXPECT_FALSE(hook->at(2, 2));
    EXPECT_TRUE(hook->at(3, 2));
    EXPECT_TRUE(hook->at(4, 2));
    EXPECT_EQ(*read->find({"/fonts/my font.ttf", 3, 4, U'中'}), drawn(kZhong));
    EXPECT_EQ(read->find({"Fixed", 5, 3, U'B'}), nullptr);
    EXPECT_EQ(read->find({"Fixed", 3, 4, U'A'}), nullptr) << "another size is another key";
    EXPECT_EQ(read.value(), twoFontSet());
}

TEST(PatchFile, AcceptsCrLfAByteOrderMarkTrailingBlanksAndComments) {
    // Also covers a comment ahead of the header, a glyph line without the character after its code
    // point, and a last row that ends with the text instead of a line break.
    const std::string text =
        "\xEF\xBB\xBF; made on Windows\r\n"
        "dotmold-patch 1  \r\n"
        "font Fixed\r\n"
        "  ; indented comment\r\n"
        "size 3x4\r\n"
        "glyph U+4E2D\r\n"
        ".#. \r\n"
        "###\r\n"
        "###\t\r\n"
        ".#.";
    Expected<PatchSet> read = parsePatch(text, "w.patch");
    ASSERT_TRUE(read.ok()) << read.message();
    ASSERT_NE(read->find({"Fixed", 3, 4, U'中'}), nullptr);
    EXPECT_EQ(*read->find({"Fixed", 3, 4, U'中'}), drawn(kZhong));
}

TEST(PatchFile, AnEmptySetIsOnlyTheHeaderAndReadsBack) {
    const std::string text = formatPatch(PatchSet());
    // The header is 15 characters and its newline the 16th. Text after it is not compared, only
    // required to read back as no glyphs.
    EXPECT_EQ(text.substr(0, 16), "dotmold-patch 1\n");
    Expected<PatchSet> read = parsePatch(text, "empty.patch");
    ASSERT_TRUE(read.ok()) << read.message();
    EXPECT_TRUE(read->empty());
}

TEST(PatchFile, CharactersBeyondTheBasicPlaneRoundTrip) {
    PatchSet set;
    set.put({"Noto", 1, 1, U'\U0001F600'}, drawn({"#"}));
    const std::string text = formatPatch(set);
    // Above U+FFFF the code point takes five hex digits and the character four UTF-8 bytes. The
    // search includes the 1x1 glyph's single row, so the row must follow directly.
    EXPECT_NE(text.find("glyph U+1F600 \xF0\x9F\x98\x80\n#\n"), std::string::npos) << text;
    Expected<PatchSet> read = parsePatch(text, "x");
    ASSERT_TRUE(read.ok()) << read.message();
    EXPECT_EQ(read.value(), set);
}

struct BadPatch {
    // Becomes the end of the test's name, so it must be unique in the table and made of letters,
    // digits or underscores, as GoogleTest requires.
    const char* name;
    std::string text;
    std::string line;    // "file:N:" expected at the start of the message
    std::string phrase;  // and this somewhere in it
};

class PatchFileErrors : public ::testing::TestWithParam<BadPatch> {};

TEST_P(PatchFileErrors, NameTheLineAndWhatToWrite) {
    const BadPatch& bad = GetParam();
    Expected<PatchSet> read = parsePatch(bad.text, "f.patch");
    ASSERT_FALSE(read.ok());
    // rfind with position 0 can match only at the very start, so this is a prefix test.
    EXPECT_EQ(read.message().rfind(bad.line, 0), 0u) << read.message();
    EXPECT_NE(read.message().find(bad.phrase), std::string::npos) << read.message();
}

const std::string kHead = "dotmold-patch 1\nfont F\nsize 3x2\n";

INSTANTIATE_TEST_SUITE_P(
    Table, PatchFileErrors,
    ::testing::Values(
        BadPatch{"Empty", "", "f.patch:", "empty"},
        BadPatch{"NoHeader", "font F\n", "f.patch:1:", "dotmold-patch 1"},
        BadPatch{"MagicRunOn", "dotmold-patch1\n", "f.patch:1:", "first line"},
        BadPatch{"LaterVersion", "dotmold-patch 2\n", "f.patch:1:", "reads version 1"},
        BadPatch{"UnknownStatement", "dotmold-patch 1\ncolour red\n",
                 "f.patch:2:", "\"font NAME\""},
        BadPatch{"FontWithoutName", "dotmold-patch 1\nfont\n", "f.patch:2:", "font's name"},
        BadPatch{"SizeBeforeFont", "dotmold-patch 1\nsize 8x8\n", "f.patch:2:", "name the font"},
        BadPatch{"GlyphBeforeSize", "dotmold-patch 1\nfont F\nglyph U+0041\n",
                 "f.patch:3:", "\"size\""},
        BadPatch{"SizeZero", "dotmold-patch 1\nfont F\nsize 0x8\n", "f.patch:3:", "from 1 to 255"},
        BadPatch{"SizeTooLarge", "dotmold-patch 1\nfont F\nsize 8x256\n",
                 "f.patch:3:", "from 1 to 255"},
        BadPatch{"SizeNotNumber", "dotmold-patch 1\nfont F\nsize 8xa\n",
                 "f.patch:3:", "not a size"},
        BadPatch{"CodePointLowerPrefix", kHead + "glyph u+0041\n", "f.patch:4:", "U+XXXX"},
        BadPatch{"CodePointSurrogate", kHead + "glyph U+D800\n", "f.patch:4:", "U+XXXX"},
        BadPatch{"CodePointTooLarge", kHead + "glyph U+110000\n", "f.patch:4:", "U+XXXX"},
        BadPatch{"CharacterDiffers", kHead + "glyph U+0041 B\n###\n###\n",
                 "f.patch:4:", "is not U+0041"},
        BadPatch{"RowTooShort", kHead + "glyph U+0041\n###\n##\n",
                 "f.patch:6:", "row 2 of U+0041 must be exactly 3"},
        BadPatch{"RowTooLong", kHead + "glyph U+0041\n####\n###\n", "f.patch:5:", "row 1"},
        BadPatch{"RowOtherCharacter", kHead + "glyph U+0041\n#o#\n###\n",
                 "f.patch:5:", "'#' (lit) or '.'"},
        BadPatch{"BlankLineInGlyph", kHead + "glyph U+0041\n###\n\n###\n",
                 "f.patch:6:", "ends after 1 of its 2 rows"},
        BadPatch{"EndOfFileInGlyph", kHead + "glyph U+0041\n###\n",
                 "f.patch:4:", "ends after 1 of its 2 rows"},
        BadPatch{"TwiceTheSameGlyph", kHead + "glyph U+0041\n###\n###\nglyph U+0041\n...\n...\n",
                 "f.patch:7:", "already fixed at line 4"}),
    [](const ::testing::TestParamInfo<BadPatch>& info) { return std::string(info.param.name); });

TEST(PatchFile, TheSameCharacterInTwoSizesOrFontsIsNoDuplicate) {
    // U+0041 comes three times, as F at 3x2, F at 1x1 and G at 3x2. Each differs from the others
    // in font or size, so all three are kept.
    const std::string text = kHead +
                             "glyph U+0041\n###\n###\n"
                             "size 1x1\nglyph U+0041\n#\n"
                             "font G\nsize 3x2\nglyph U+0041\n...\n...\n";
    Expected<PatchSet> read = parsePatch(text, "f.patch");
    ASSERT_TRUE(read.ok()) << read.message();
    EXPECT_EQ(read->size(), 3u);
}

TEST(ApplyPatch, ReplacesOnlyTheGlyphOfTheSameFontSizeAndCharacter) {
    PatchSet set;
    set.put({"Fixed", 3, 4, U'中'}, drawn(kZhong));
    const PixelGrid blank(3, 4);

    PixelGrid glyph = blank;
    // No size is passed: the grid's own width and height are that part of the key, and a match
    // overwrites the grid in place.
    EXPECT_TRUE(applyPatch(set, "Fixed", U'中', glyph));
    EXPECT_EQ(glyph, drawn(kZhong));

    // Each entry misses the stored key in one respect: the case of the font's name, the character,
    // or the size with width and height swapped.
    struct Miss {
        const char* font;
        char32_t character;
        int width, height;
    };
    for (const Miss& miss :
         {Miss{"fixed", U'中', 3, 4}, Miss{"Fixed", U'文', 3, 4}, Miss{"Fixed", U'中', 4, 3}}) {
        PixelGrid other(miss.width, miss.height);
        // A copy taken before the call, to show that a miss leaves the grid as it was.
        const PixelGrid before = other;
        EXPECT_FALSE(applyPatch(set, miss.font, miss.character, other)) << miss.font;
        EXPECT_EQ(other, before);
    }
}

TEST(PatchFileOnDisk, WritesAndReadsBack) {
    TempDir dir;
    ASSERT_TRUE(writePatchFile(dir.file("fixes.patch"), twoFontSet()).ok());
    // Reads the raw text rather than parsing it, so a mistake shared by writer and reader would
    // still show.
    EXPECT_EQ(testing::readText(dir.file("fixes.patch")), kTwoFonts);
    Expected<PatchSet> read = readPatchFile(dir.file("fixes.patch"));
    ASSERT_TRUE(read.ok()) << read.message();
    EXPECT_EQ(read.value(), twoFontSet());
}

TEST(PatchFileOnDisk, AMissingFileFailsNamingItUnlessEmptyIsWanted) {
    TempDir dir;
    Expected<PatchSet> missing = readPatchFile(dir.file("none.patch"));
    ASSERT_FALSE(missing.ok());
    EXPECT_NE(missing.message().find(dir.file("none.patch")), std::string::npos);
    EXPECT_NE(missing.message().find("No such file"), std::string::npos) << missing.message();

    // The second argument turns a missing file from an error into an empty set.
    Expected<PatchSet> empty = readPatchFile(dir.file("none.patch"), true);
    ASSERT_TRUE(empty.ok()) << empty.message();
    EXPECT_TRUE(empty->empty());
}

TEST(PatchFileOnDisk, ADirectoryIsRefused) {
    TempDir dir;
    Expected<PatchSet> read = readPatchFile(dir.path().string());
    ASSERT_FALSE(read.ok());
    EXPECT_NE(read.message().find("is a directory"), std::string::npos);
}

TEST(PatchFileOnDisk, AFailedWriteSaysWhyAndLeavesNothing) {
    TempDir dir;
    // A regular file standing where a directory is needed makes the write fail whatever the user's
    // permissions, which a read-only directory would not do for root.
    testing::writeFile(dir.file("not-a-dir"), {1});
    Status failed = writePatchFile(dir.file("not-a-dir") + "/fixes.patch", twoFontSet());
    ASSERT_FALSE(failed.ok());
    EXPECT_NE(failed.message().find("not-a-dir/fixes.patch"), std::string::npos)
        << failed.message();
    // The blocking file must be the only entry, so no partial or temporary file may remain beside
    // it.
    EXPECT_EQ(testing::directoryEntries(dir.path()), std::vector<std::string>{"not-a-dir"});
}

}  // namespace
}  // namespace dotmold
