/*
 * Takes small projects in a temporary folder through reading, scanning, building, writing and
 * checking, and compares the glyph bytes, sizes and error messages with values worked out by hand.
 * A test writes its sources and dotmold.toml first, because both are read from disk; the glyphs
 * come from an 8x8 font drawn in code, so no installed font matters. Building leaves the output
 * files alone: writing them and comparing them with the disk are separate calls on a finished
 * build. Many messages quote a line of dotmold.toml, so the tables written here keep fixed places,
 * and a line added to one shifts the expected text.
 */
#include "project/project_build.h"

#include <gtest/gtest.h>

#include "subset/subset_image.h"
#include "support/fixture_fonts.h"

namespace dotmold {
namespace {

using testing::Bytes;

// The first row sets the width, so there must be at least one row and the others must be no
// shorter. A '#' is a lit pixel, any other character a blank one.
PixelGrid drawn(const std::vector<std::string>& rows) {
    PixelGrid grid(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()));
    for (int y = 0; y < grid.height(); ++y) {
        for (int x = 0; x < grid.width(); ++x) grid.set(x, y, rows[y][x] == '#');
    }
    return grid;
}

// Rows-msb bytes: one byte a row, the leftmost pixel bit 7.
const std::vector<std::string> kZhong = {"...#....", ".#####..", ".#.#.#..", ".#####..",
                                         "...#....", "...#....", "...#....", "........"};
// Row 2, ".#.#.#..", is 0101 0100 in binary, so 0x54; the blank last row still takes its byte,
// 0x00.
const Bytes kZhongBytes = {0x10, 0x7C, 0x54, 0x7C, 0x10, 0x10, 0x10, 0x00};
const std::vector<std::string> kWen = {"...#....", "#######.", ".#...#..", "..#.#...",
                                       "...#....", "..#.#...", "##...##.", "........"};
const Bytes kWenBytes = {0x10, 0xFE, 0x44, 0x28, 0x10, 0x28, 0xC6, 0x00};

// The font "fixture": 中 and 文 drawn above, 缺 missing, every other character
// blank; ASCII 4 columns wide when half-width, with a bar in its first column.
Expected<GlyphRun> fixtureRun(const std::string& font, const Placement& placement, Hinting,
                              const std::vector<char32_t>& characters) {
    // The text of this failure comes back at the end of the build's own message, after the key
    // that named the font.
    if (font != "fixture") return Expected<GlyphRun>::failure("no font named " + font);
    if (placement.cell != CellSize{8, 8}) return Expected<GlyphRun>::failure("only 8x8");
    GlyphRun run;
    run.source = "font 'fixture'";
    for (char32_t character : characters) {
        PlacedGlyph glyph{character, PixelGrid(8, 8)};
        if (character == U'中') glyph.pixels = drawn(kZhong);
        if (character == U'文') glyph.pixels = drawn(kWen);
        if (character < 0x80) {
            // Both widths have the bar in column 0, so in rows-msb the glyph is 0x80 a row either
            // way; only the recorded width tells them apart.
            glyph.pixels = PixelGrid(placement.halfwidth == HalfWidth::Auto ? 4 : 8, 8);
            for (int y = 0; y < 8; ++y) glyph.pixels.set(0, y, true);
        }
        // A missing character still gets a blank glyph, so the run keeps one glyph for each
        // character asked for, in the same order.
        glyph.missing = character == U'缺';
        run.glyphs.push_back(glyph);
    }
    return run;
}

GlyphProvider fixtureGlyphs() {
    GlyphProvider provider;
    provider.glyphs = fixtureRun;
    // Asked when a glyph is lacking: the name returned here ends up in the hint "an installed font
    // that has it". For the other characters there is nothing to suggest.
    provider.fontWith = [](char32_t c) -> std::optional<std::string> {
        if (c == U'缺') return std::string("Other Sans");
        return std::nullopt;
    };
    return provider;
}

using testing::writeText;

class ProjectBuild : public ::testing::Test {
  protected:
    Project project(const std::string& outputs) {
        writeText(dir.path() / "dotmold.toml",
                  "[scan]\nsources = [\"src\"]\nencoding = \"gbk\"\n\n" + outputs);
        Expected<Project> read = readProjectFile(dir.path() / "dotmold.toml");
        EXPECT_TRUE(read.ok()) << read.message();
        return read.ok() ? *read : Project{};
    }

    // Scans the sources afresh on each call, so a test can change a source and build the same
    // project again. A failed scan is handed back as the build's failure.
    Expected<Build> build(const Project& p) {
        Expected<std::vector<FoundCharacter>> used = scanProject(p);
        if (!used) return used.status();
        return buildProject(p, *used, fixtureGlyphs());
    }

    // A message with the project's folder taken off the names of its files.
    std::string inProject(std::string message) const {
        // Joining an empty name leaves a separator at the end of the prefix, so what remains of a
        // path is "src/a.c" and not "/src/a.c".
        const std::string prefix = (dir.path() / "").string();
        // A message may name several files, so the prefix is searched for again until none is
        // left.
        for (std::size_t at; (at = message.find(prefix)) != std::string::npos;)
            message.erase(at, prefix.size());
        return message;
    }

    testing::TempDir dir;
    const std::string kOutput =
        "[[output]]\nname = \"menu\"\nfont = \"fixture\"\nsize = \"8x8\"\n"
        "c_source = \"gen/menu.c\"\nheader = \"gen/menu.h\"\nimage = \"gen/menu.bin\"\n";
};

TEST_F(ProjectBuild, HoldsTheCharactersOfTheSourcesInCodeOrder) {
    // GBK: 中 0xD6D0, 文 0xCEC4; the comment's 注 0xD7A2 is not used.
    writeText(dir.path() / "src/menu.c", "/* \xD7\xA2 */ char *s = \"\xD6\xD0\\\n\xCE\xC4\";\n");
    // The string in the source runs over a line end by a backslash, and both halves must be found.
    // 中 comes first in the text but 文 has the smaller code, 0xCEC4 before 0xD6D0, so 文 is glyph 0.
    Expected<Build> built = build(project(kOutput));
    ASSERT_TRUE(built.ok()) << built.message();
    ASSERT_EQ(built->outputs.size(), 1u);
    const SubsetFont& font = built->outputs[0].font;
    ASSERT_EQ(font.glyphs.size(), 2u);
    EXPECT_EQ(font.glyphs[0].code, 0xCEC4u);
    EXPECT_EQ(font.glyphs[0].bytes, kWenBytes);
    EXPECT_EQ(font.glyphs[1].code, 0xD6D0u);
    EXPECT_EQ(font.glyphs[1].bytes, kZhongBytes);

    const std::vector<BuiltFile>& files = built->outputs[0].files;
    ASSERT_EQ(files.size(), 3u);
    // The files come as C source, header, image, and the indexes below rely on that order.
    EXPECT_EQ(files[0].shown, "gen/menu.c");
    const std::string source(files[0].bytes.begin(), files[0].bytes.end());
    // The header is included by its bare name, without the "gen/" of its path.
    EXPECT_NE(source.find("#include \"menu.h\""), std::string::npos);
    const std::string header(files[1].bytes.begin(), files[1].bytes.end());
    EXPECT_TRUE(header.starts_with("#ifndef MENU_H\n")) << header;
    // 28 + 8 ("rows-msb") = 36, two codes to 40, two glyphs of 8 bytes.
    ASSERT_EQ(files[2].bytes.size(), 56u);
    // The codes stand between the header and the glyphs, two bytes each with the low byte first:
    // 0xCEC4 is stored as C4 CE.
    EXPECT_EQ(Bytes(files[2].bytes.begin() + 36, files[2].bytes.begin() + 40),
              (Bytes{0xC4, 0xCE, 0xD0, 0xD6}));

    // The summary counts 2 * 8 bytes of glyphs and 2 * 2 of codes, 20 in all; the 36 bytes at the
    // head of the image are not in it.
    EXPECT_EQ(buildSummary(*built),
              "menu: 2 characters, 8 bytes a glyph, 20 bytes (16 glyphs + 4 codes)\n");
}

TEST_F(ProjectBuild, LayoutsExtraCharactersAndPatches) {
    writeText(dir.path() / "src/menu.c", "\"\xD6\xD0\"");
    writeText(dir.path() / "fixes.patch",
              "dotmold-patch 1\n\nfont fixture\nsize 8x8\n\nglyph U+4E2D 中\n"
              "########\n........\n........\n........\n........\n........\n........\n#.......\n");
    // 中 is both in the source and in 'extra' and must come out once; 'extra' names 文 first, yet
    // the glyphs are sorted by code.
    Expected<Build> built = build(project(
        "[[output]]\nname = \"menu\"\nfont = \"fixture\"\nsize = \"8x8\"\nimage = \"a.bin\"\n"
        "patch = \"fixes.patch\"\nextra = \"文中\"\ncodes = \"unicode\"\n"
        "layout = \"column-lsb\"\n"));
    ASSERT_TRUE(built.ok()) << built.message();
    const SubsetFont& font = built->outputs[0].font;
    ASSERT_EQ(font.glyphs.size(), 2u);
    EXPECT_EQ(font.glyphs[0].code, 0x4E2Du);  // 中 U+4E2D before 文 U+6587
    EXPECT_EQ(font.glyphs[1].code, 0x6587u);
    // The patched 中 in column-lsb: column 0 holds rows 0 and 7 (bits 0 and 7), the others row 0.
    EXPECT_EQ(font.glyphs[0].bytes, (Bytes{0x81, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01}));
    // 文 unpatched, column by column: column 0 has rows 1 and 6, column 3 rows 0, 4.
    EXPECT_EQ(font.glyphs[1].bytes, (Bytes{0x42, 0x46, 0x2A, 0x13, 0x2A, 0x46, 0x42, 0x00}));
    // The layout written as "column-lsb" in the project file is called "pages-lsb" in the built
    // font.
    EXPECT_EQ(font.layout, "pages-lsb");
}

// The fixture lacks 缺; a fix draws it, so the build takes the fix (rows-msb:
// row 0 all lit, row 7 its first pixel).
TEST_F(ProjectBuild, AFixDrawsAGlyphTheFontLacks) {
    // 0xC8B1 is 缺 in GBK. With the same font and no patch this source fails to build, as the next
    // test shows.
    writeText(dir.path() / "src/menu.c", "\"\xC8\xB1\"");
    writeText(dir.path() / "fixes.patch",
              "dotmold-patch 1\n\nfont fixture\nsize 8x8\n\nglyph U+7F3A 缺\n"
              "########\n........\n........\n........\n........\n........\n........\n#.......\n");
    Expected<Build> built = build(project(kOutput + "patch = \"fixes.patch\"\n"));
    ASSERT_TRUE(built.ok()) << built.message();
    const SubsetFont& font = built->outputs[0].font;
    ASSERT_EQ(font.glyphs.size(), 1u);
    EXPECT_EQ(font.glyphs[0].code, 0xC8B1u);
    EXPECT_EQ(font.glyphs[0].bytes, (Bytes{0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80}));
}

TEST_F(ProjectBuild, EveryFailureNamesTheKeyAndLineItComesFrom) {
    // The project file: [scan] on lines 1 to 3, [[output]] on line 5, name 6, font 7,
    // size 8, c_source 9, header 10, image 11, then the lines a case adds from 12.
    struct Case {
        const char* name;
        const char* source;  // src/a.c, GBK
        std::string more;    // lines of the output after kOutput's
        std::string said;
    };
    for (const Case& c : {
             Case{"a used character without a code", "int x;\n  \"\x81\x40\";", "",
                  "src/a.c:2:4: “丂” has no gb2312 code, so output 'menu' cannot hold it "
                  "(dotmold.toml:5: codes = \"gb2312\", the default; codes = \"gbk\" or "
                  "\"unicode\" would)"},
             Case{"an extra character without a code", "", "codes = \"gbk\"\nextra = \"😀\"\n",
                  "dotmold.toml:13:1: “😀” of 'extra' has no gbk code, so output 'menu' cannot "
                  "hold it (dotmold.toml:12: codes = \"gbk\"; codes = \"unicode\" would)"},
             Case{"a character the font lacks", "\"\xC8\xB1\"", "",
                  "src/a.c:1:2: “缺”: output 'menu': font 'fixture' (dotmold.toml:7: font) "
                  "lacks it; an installed font that has it: font = \"Other Sans\""},
             Case{"a font that cannot be opened", "\"\xD6\xD0\"", "patch = \"none.patch\"\n",
                  "dotmold.toml:12: output 'menu': "},
             Case{"a character GBK comments cannot hold", "",
                  "codes = \"unicode\"\nextra = \"😀\"\nencoding = \"gbk\"\n",
                  "dotmold.toml:14: output 'menu': “😀” has no GBK form for the comments (use "
                  "encoding = \"utf-8\")"},
         }) {
        SCOPED_TRACE(c.name);
        writeText(dir.path() / "src/a.c", c.source);
        Expected<Build> built = build(project(kOutput + c.more));
        ASSERT_FALSE(built.ok());
        // rfind from position 0 matches only at the start, so a case may give just the beginning
        // of a message and leave the rest open.
        EXPECT_EQ(inProject(built.message()).rfind(c.said, 0), 0u) << built.message();
    }
    writeText(dir.path() / "src/a.c", "\"\xD6\xD0\"");
    std::string other = kOutput;
    // 9 is the length of "fixture" with its two quotes.
    other.replace(other.find("\"fixture\""), 9, "\"nofont\"");
    Expected<Build> built = build(project(other));
    ASSERT_FALSE(built.ok());
    EXPECT_EQ(inProject(built.message()),
              "dotmold.toml:7: output 'menu': font = \"nofont\": no font named nofont");
}

// A source that cannot be scanned is named at its entry of 'sources', on
// the line that entry stands on.
TEST_F(ProjectBuild, ASourceThatCannotBeScannedPointsAtItsEntry) {
    writeText(dir.path() / "src/a.c", "\"\xD6\xD0\"");
    writeText(dir.path() / "dotmold.toml",
              "[scan]\nsources = [\n  \"src\",\n  \"lib\",\n]\n\n" + kOutput);
    Expected<Project> read = readProjectFile(dir.path() / "dotmold.toml");
    ASSERT_TRUE(read.ok()) << read.message();
    Expected<std::vector<FoundCharacter>> used = scanProject(*read);
    ASSERT_FALSE(used.ok());
    EXPECT_EQ(inProject(used.message()),
              "dotmold.toml:4: [scan] sources: cannot find the source lib (give a file or a "
              "folder that exists)");
}

// A source in another encoding than the project's says which key to change,
// not which option of the command line.
TEST_F(ProjectBuild, ASourceInAnotherEncodingPointsAtTheEncodingKey) {
    struct Case {
        const char* name;
        const char* scan;    // the [scan] table
        const char* source;  // src/a.c
        std::string said;
    };
    // In the first case GBK pairs 0xE4 with 0xB8 as one character at column 2, which leaves 0xAD
    // to pair with the closing quote, 0x22; that is no GBK pair, hence column 3. In the second
    // 0xD6 would need a UTF-8 continuation byte after it and 0xD0 is none, so column 2. An
    // encoding that was not written has no line of its own, and the message points at [scan]
    // instead.
    for (const Case& c : {
             Case{"UTF-8 read as GBK", "[scan]\nsources = [\"src\"]\nencoding = \"gbk\"\n",
                  "\"\xE4\xB8\xAD\"",
                  "src/a.c:1:3: the bytes 0xAD 0x22 are not GBK (read as GBK by "
                  "dotmold.toml:3: encoding; is the file UTF-8? then leave that key out)"},
             Case{
                 "GBK read as UTF-8", "[scan]\nsources = [\"src\"]\n", "\"\xD6\xD0\"",
                 "src/a.c:1:2: the byte 0xD6 is not UTF-8 (read as UTF-8, the default of [scan] at "
                 "dotmold.toml:1; is the file GBK? then give encoding = \"gbk\")"},
             Case{"GBK read as UTF-8 by the key",
                  "[scan]\nsources = [\"src\"]\nencoding = \"utf-8\"\n", "\"\xD6\xD0\"",
                  "src/a.c:1:2: the byte 0xD6 is not UTF-8 (read as UTF-8 by dotmold.toml:3: "
                  "encoding; is the file GBK? then encoding = \"gbk\")"},
         }) {
        SCOPED_TRACE(c.name);
        writeText(dir.path() / "src/a.c", c.source);
        writeText(dir.path() / "dotmold.toml", std::string(c.scan) + "\n" + kOutput);
        Expected<Project> read = readProjectFile(dir.path() / "dotmold.toml");
        ASSERT_TRUE(read.ok()) << read.message();
        Expected<std::vector<FoundCharacter>> used = scanProject(*read);
        ASSERT_FALSE(used.ok());
        EXPECT_EQ(inProject(used.message()), c.said);
    }
}

// A file that cannot be written is named at its key and line, and nothing is
// written. The project file: c_source on line 9, header 10, image 11.
TEST_F(ProjectBuild, AFileThatCannotBeWrittenPointsAtItsKey) {
    writeText(dir.path() / "src/a.c", "\"\xD6\xD0\"");
    struct Case {
        const char* name;
        const char* inTheWay;  // a folder where the file goes, or a file where its folder goes
        bool folder;
        std::string said;
    };
    // A file called "gen" blocks the folder that the three outputs share, so the first of them,
    // the C source, is the one named.
    for (const Case& c : {
             Case{"a file where the folder goes", "gen", false,
                  "dotmold.toml:9: output 'menu': 'c_source' gen/menu.c: cannot create the "
                  "folder "},
             Case{"a folder where the header goes", "gen/menu.h", true,
                  "dotmold.toml:10: output 'menu': 'header' gen/menu.h: "},
             Case{"a folder where the image goes", "gen/menu.bin", true,
                  "dotmold.toml:11: output 'menu': 'image' gen/menu.bin: "},
         }) {
        SCOPED_TRACE(c.name);
        // The cases share one folder: what the case before put in the way has to go, or it would
        // block this one at the wrong key.
        std::filesystem::remove_all(dir.path() / "gen");
        if (c.folder) {
            std::filesystem::create_directories(dir.path() / c.inTheWay);
        } else {
            writeText(dir.path() / c.inTheWay, "");
        }
        // The build succeeds in spite of the obstacle, which only writeBuild meets.
        Expected<Build> built = build(project(kOutput));
        ASSERT_TRUE(built.ok()) << built.message();
        const Status written = writeBuild(*built);
        ASSERT_FALSE(written.ok());
        EXPECT_EQ(inProject(written.message()).rfind(c.said, 0), 0u) << written.message();
        // The C source comes before the header and the image, and nothing blocks it in the last
        // two cases. That it is absent shows that a later file's failure leaves no earlier one
        // behind.
        EXPECT_FALSE(std::filesystem::is_regular_file(dir.path() / "gen/menu.c"));
    }
}

// A font maker says what causes its failure; the build points there. The
// project file: [scan] on lines 1 to 3, [[output]] on line 5, name 6, format
// 7, file 8, then the lines a case adds from 9.
TEST_F(ProjectBuild, AFontMakersFailurePointsAtWhatCausesIt) {
    const std::string arrays =
        "[[output]]\nname = \"menu\"\nformat = \"arrays\"\nfile = \"gen/m.c\"\n";
    // A failure that blames a key of the output. An empty key blames none, and the message then
    // falls back on the line of [[output]].
    const auto keyed = [](std::string key, std::string message) {
        FontMakerFailure failure;
        failure.key = std::move(key);
        failure.message = std::move(message);
        return failure;
    };
    FontMakerFailure lacking;
    lacking.character = U'缺';
    lacking.lacking = true;
    lacking.source = "font 'made'";
    // Characters whose ink does not fit the cell; the build words the message itself from this
    // list, the size and the overflow setting.
    FontMakerFailure cut;
    cut.cut = {U'中'};
    cut.source = "font 'made'";
    // No key, but a character: the message then points at where the source uses that character,
    // not at the output's table.
    FontMakerFailure beyond = keyed("", "too far");
    beyond.character = U'中';
    struct Case {
        const char* name;
        std::string more;  // lines of the output after its file
        FontMakerFailure failure;
        std::string said;
    };
    for (const Case& c : {
             Case{"a patch file", "patch = \"p.txt\"\n", keyed("patch", "unreadable"),
                  "dotmold.toml:9: output 'menu': unreadable"},
             Case{"the font", "size = \"8x8\"\nfont = \"made\"\n", keyed("font", "unreadable"),
                  "dotmold.toml:10: output 'menu': font = \"made\": unreadable"},
             Case{"the default font", "", keyed("font", "unreadable"),
                  "dotmold.toml:5: output 'menu': the default font: unreadable"},
             Case{"the table", "", keyed("", "no"), "dotmold.toml:5: output 'menu': no"},
             Case{"a character the font lacks", "font = \"made\"\n", lacking,
                  "src/a.c:1:3: “缺”: output 'menu': font 'made' (dotmold.toml:9: font) lacks it; "
                  "an installed font that has it: font = \"Other Sans\""},
             Case{"a character", "", beyond, "src/a.c:1:2: “中”: output 'menu': too far"},
             Case{"ink at a size given, overflow given", "size = \"8x8\"\noverflow = \"fit\"\n",
                  cut,
                  "dotmold.toml:9: output 'menu': size = \"8x8\": the ink of '中' (U+4E2D) does "
                  "not fit the 8x8 cell in font 'made'; give a larger size, another font (font = "
                  "\"...\" in the output; the default font now), or overflow = \"clip\" "
                  "(dotmold.toml:10: overflow = \"fit\") to cut it off"},
             Case{"ink at the default size", "font = \"made\"\n", cut,
                  "dotmold.toml:5: output 'menu': size = \"16x16\", the default: the ink of '中' "
                  "(U+4E2D) does not fit the 16x16 cell in font 'made'; give a larger size, "
                  "another font (dotmold.toml:9: font = \"made\"), or overflow = \"clip\" in "
                  "the output to cut it off"},
         }) {
        SCOPED_TRACE(c.name);
        // After the quote 中 is at column 2 and 缺 at column 3, the two places that the character
        // cases expect.
        writeText(dir.path() / "src/a.c", "\"\xD6\xD0\xC8\xB1\"");
        const Project p = project(arrays + c.more);
        Expected<std::vector<FoundCharacter>> used = scanProject(p);
        ASSERT_TRUE(used.ok()) << used.message();
        // The maker ignores what it is asked for and returns the case's failure, so the wording
        // under test is the build's alone.
        const FontMaker maker = [&](const ProjectOutput&, const std::vector<char32_t>&) {
            return MadeFont(c.failure);
        };
        // The fixture's glyphs are still passed beside the maker, since the hint "Other Sans" for
        // a lacking character comes from their fontWith.
        Expected<Build> built = buildProject(p, *used, fixtureGlyphs(), maker);
        ASSERT_FALSE(built.ok());
        EXPECT_EQ(inProject(built.message()), c.said);
    }
}

TEST_F(ProjectBuild, AsciiHasItsOneByteCodeAndAHalfWidthGlyph) {
    // A 0x41 and 中 0xD6D0; the fixture's A is a bar in column 0, 4 columns wide
    // when half-width: rows-msb, one byte a row, 0x80.
    writeText(dir.path() / "src/a.c", "\"A\xD6\xD0\"");
    struct Case {
        std::string more;
        std::vector<std::uint32_t> codes;
        int widthOfA;  // 0: the font's
        const char* summary;
    };
    // Half-width glyphs add a table of one byte a glyph: 16 + 4 + 2 = 22 bytes. With halfwidth off
    // there is no such table, the width is 0 and the sum is 20. The code of A takes two bytes like
    // the other one, although its value fits in one.
    for (const Case& c : {
             Case{"",
                  {0x41, 0xD6D0},
                  4,
                  "menu: 2 characters, 8 bytes a glyph, 22 bytes (16 glyphs + 4 codes + 2 "
                  "widths)\n"},
             Case{"halfwidth = \"off\"\n",
                  {0x41, 0xD6D0},
                  0,
                  "menu: 2 characters, 8 bytes a glyph, 20 bytes (16 glyphs + 4 codes)\n"},
             Case{"codes = \"unicode\"\n",
                  {0x41, 0x4E2D},
                  4,
                  "menu: 2 characters, 8 bytes a glyph, 22 bytes (16 glyphs + 4 codes + 2 "
                  "widths)\n"},
         }) {
        SCOPED_TRACE(c.more);
        Expected<Build> built = build(project(kOutput + c.more));
        ASSERT_TRUE(built.ok()) << built.message();
        const SubsetFont& font = built->outputs[0].font;
        ASSERT_EQ(font.glyphs.size(), 2u);
        EXPECT_EQ(font.glyphs[0].code, c.codes[0]);
        EXPECT_EQ(font.glyphs[1].code, c.codes[1]);
        EXPECT_EQ(font.glyphs[0].width, c.widthOfA);
        // Parentheses, not braces: eight bytes of 0x80, where braces would make a list of the two
        // values 8 and 0x80.
        EXPECT_EQ(font.glyphs[0].bytes, Bytes(8, 0x80));
        EXPECT_EQ(font.glyphs[1].bytes, kZhongBytes);
        EXPECT_EQ(buildSummary(*built), c.summary);
    }

    // ascii = false: the characters above ASCII alone.
    writeText(dir.path() / "dotmold.toml",
              "[scan]\nsources = [\"src\"]\nencoding = \"gbk\"\nascii = false\n\n" + kOutput);
    // Read directly, because project() would write its own [scan] table over the one with ascii =
    // false. The source with A and 中 is still there from the loop.
    Expected<Project> p = readProjectFile(dir.path() / "dotmold.toml");
    ASSERT_TRUE(p.ok()) << p.message();
    Expected<Build> built = build(*p);
    ASSERT_TRUE(built.ok()) << built.message();
    ASSERT_EQ(built->outputs[0].font.glyphs.size(), 1u);
    EXPECT_EQ(built->outputs[0].font.glyphs[0].code, 0xD6D0u);
}

TEST_F(ProjectBuild, BudgetsAreCheckedWithFigures) {
    writeText(dir.path() / "src/a.c", "\"\xD6\xD0\xCE\xC4\"");
    Expected<Build> built = build(project(kOutput + "budget = 19\n"));
    // Going over the budget does not fail the build; budgetProblems reports it afterwards.
    ASSERT_TRUE(built.ok()) << built.message();
    const std::vector<std::string> problems = budgetProblems(*built);
    ASSERT_EQ(problems.size(), 1u);
    // 2 * 8 + 2 * 2 = 20 bytes, one more than 19. The line is that of 'budget', the first after
    // kOutput's.
    EXPECT_EQ(inProject(problems[0]),
              "dotmold.toml:12: output 'menu': 20 bytes exceed the budget of 19 by 1 "
              "(2 glyphs of 8 bytes and 4 bytes of codes)");
    EXPECT_NE(buildSummary(*built).find("budget 19: 1 over"), std::string::npos);

    built = build(project(kOutput + "budget = 100\n"));
    ASSERT_TRUE(built.ok());
    EXPECT_TRUE(budgetProblems(*built).empty());
    // The same 20 bytes against 100 leave 80.
    EXPECT_NE(buildSummary(*built).find("budget 100: 80 left"), std::string::npos);
}

TEST_F(ProjectBuild, CheckFindsMissingAndStaleFilesAndUncoveredCharacters) {
    writeText(dir.path() / "src/a.c", "\"\xD6\xD0\"");
    const Project p = project(kOutput);
    Expected<Build> built = build(p);
    ASSERT_TRUE(built.ok()) << built.message();
    // Nothing has been written yet, so the three files are missing and 中, the one character used,
    // is covered by none of them.
    BuildCheck check = checkBuild(*built);
    EXPECT_EQ(check.missing,
              (std::vector<std::string>{"gen/menu.c", "gen/menu.h", "gen/menu.bin"}));
    ASSERT_EQ(check.uncovered.size(), 1u);

    ASSERT_TRUE(writeBuild(*built).ok());
    EXPECT_TRUE(checkBuild(*built).upToDate());

    // A new string: 文 is used, the files on disk do not hold it.
    writeText(dir.path() / "src/a.c", "\"\xD6\xD0\" \"\xCE\xC4\"");
    // The project is the one read before; only its source has changed, and build() scans that
    // again.
    built = build(p);
    ASSERT_TRUE(built.ok());
    check = checkBuild(*built);
    EXPECT_EQ(check.stale, (std::vector<std::string>{"gen/menu.c", "gen/menu.h", "gen/menu.bin"}));
    ASSERT_EQ(check.uncovered.size(), 1u);
    EXPECT_EQ(check.uncovered[0].text, "文");
    // The first string takes columns 1 to 3, a space column 4 and the second quote column 5, so 文
    // is at column 6.
    EXPECT_EQ(describeLocation(check.uncovered[0].firstSeen), "src/a.c:1:6");

    // Without the image, the C source on disk tells what is covered.
    std::filesystem::remove(dir.path() / "gen/menu.bin");
    // The C source left on disk is the old one with 中 alone, so 文 is still the only character
    // uncovered.
    check = checkBuild(*built);
    EXPECT_EQ(check.missing, (std::vector<std::string>{"gen/menu.bin"}));
    ASSERT_EQ(check.uncovered.size(), 1u);
    EXPECT_EQ(check.uncovered[0].text, "文");
}

TEST_F(ProjectBuild, OutputPathsStayInsideTheProject) {
    std::filesystem::create_directories(dir.path() / "inside");
    // A link inside the project that leads out: "out/menu.c" looks harmless as text and is refused
    // only if links are followed.
    std::filesystem::create_directory_symlink("/tmp", dir.path() / "out");
    struct Case {
        const char* path;
        bool refused;
    };
    // A ".." is allowed while the path stays inside: "a/../menu.c" does, though there is no folder
    // a, while "gen/../../menu.c" climbs one level too far.
    for (const Case& c :
         {Case{"gen/menu.c", false}, Case{"a/../menu.c", false}, Case{"inside/x.c", false},
          Case{"../menu.c", true}, Case{"gen/../../menu.c", true}, Case{"/tmp/menu.c", true},
          Case{"out/menu.c", true}}) {
        SCOPED_TRACE(c.path);
        const Project p = project("[[output]]\nc_source = \"" + std::string(c.path) + "\"\n");
        const Status status = checkOutputPaths(p, false);
        EXPECT_EQ(status.ok(), !c.refused) << status.message();
        if (c.refused) {
            // The path is quoted as the project file has it, not as it resolves.
            EXPECT_NE(status.message().find("'c_source' " + std::string(c.path) +
                                            " lies outside the project folder"),
                      std::string::npos)
                << status.message();
            EXPECT_NE(status.message().find("--allow-outside"), std::string::npos);
            // the line of 'c_source', after [[output]] on line 5
            EXPECT_EQ(inProject(status.message()).rfind("dotmold.toml:6: ", 0), 0u);
        }
        // Allowing outside paths lifts the refusal for the paths that lead out and changes nothing
        // for the others.
        EXPECT_TRUE(checkOutputPaths(p, true).ok());
    }
}

TEST_F(ProjectBuild, ADanglingLinkThatLeadsOutIsRefused) {
    // The link's target does not exist yet: the write would create it.
    testing::TempDir outside;
    std::filesystem::create_directories(dir.path() / "gen");
    // A check that only asked whether gen/menu.c exists would miss this, since a link to a missing
    // target counts as not existing.
    std::filesystem::create_symlink(outside.path() / "out.c", dir.path() / "gen/menu.c");
    const Project p = project("[[output]]\nc_source = \"gen/menu.c\"\n");
    const Status status = checkOutputPaths(p, false);
    ASSERT_FALSE(status.ok());
    EXPECT_NE(status.message().find("lies outside the project folder"), std::string::npos)
        << status.message();
    // The message names the place the link leads to, as the path in the project file does not show
    // it.
    EXPECT_NE(status.message().find((outside.path() / "out.c").string()), std::string::npos)
        << status.message();
    EXPECT_TRUE(checkOutputPaths(p, true).ok());
    // The check itself must not create the target, not even when outside paths are allowed.
    EXPECT_FALSE(std::filesystem::exists(outside.path() / "out.c"));
}

TEST_F(ProjectBuild, AnOutputNeverReplacesTheProjectFileOrANamedSource) {
    writeText(dir.path() / "main.c", "\"\xD6\xD0\"");
    std::filesystem::create_directories(dir.path() / "gen");
    // A relative link target counts from the link's own folder, so this one reaches main.c beside
    // gen.
    std::filesystem::create_symlink("../main.c", dir.path() / "gen/alias.c");
    // Each file is reached by its plain name and by another way, "./" or a link, so comparing the
    // paths as text would not be enough.
    for (const char* path : {"dotmold.toml", "./dotmold.toml", "main.c", "gen/alias.c"}) {
        SCOPED_TRACE(path);
        writeText(dir.path() / "dotmold.toml",
                  std::string("[scan]\nsources = [\"src\", \"main.c\"]\nencoding = \"gbk\"\n\n"
                              "[[output]]\nc_source = \"") +
                      path + "\"\n");
        Expected<Project> p = readProjectFile(dir.path() / "dotmold.toml");
        ASSERT_TRUE(p.ok()) << p.message();
        // Allowing outside paths does not lift this refusal: the files stand inside the project,
        // and writing over them would destroy the build's own input.
        for (const bool allowOutside : {false, true}) {
            const Status status = checkOutputPaths(*p, allowOutside);
            ASSERT_FALSE(status.ok());
            EXPECT_NE(status.message().find("would replace"), std::string::npos)
                << status.message();
        }
    }
}

}  // namespace
}  // namespace dotmold
