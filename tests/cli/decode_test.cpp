/*
 * Runs the decode command through the command line interface and checks the glyphs it draws, its
 * headings, its exit statuses and its messages. Most tests first let the single command write C
 * source for 中, save that text in the test's own directory, and decode it again, so the writer and
 * the reader are checked against each other and against a fixed drawing. Others build raw images
 * byte by byte, where offsets, widths and record numbers can be worked out by hand. Status 0 means
 * drawn, 1 a file or selection that cannot be decoded, 2 a malformed command line.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "cli/all_commands.h"
#include "cli/cli.h"
#include "view_fixtures.h"

namespace dotmold::testing {
namespace {

// Googletest makes a new fixture object for each test, so file names such as g.c can be reused
// from test to test without meeting each other.
class DecodeCli : public ::testing::Test {
  protected:
    void SetUp() override { writeViewFixtureFonts(dir_.path()); }

    // The directory option goes in front of whatever the caller passes. A caller can therefore
    // start with further global options, such as --order, and name the command after them.
    CliRun run(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), {"--dir", dir_.path().string()});
        return runCliCapture(arguments, dir_.path());
    }

    // Copies the text byte for byte, so line ends and non-UTF-8 characters reach decode as they
    // were captured. The returned path serves both as an argument and as part of the expected
    // messages.
    std::string saved(const std::string& name, const std::string& text) {
        const std::string path = dir_.file(name);
        writeFile(path, Bytes(text.begin(), text.end()));
        return path;
    }

    TempDir dir_;
};

TEST_F(DecodeCli, SingleDecodedInTheMatchingOrderIsUpright) {
    // Each order is used for writing and for reading, so the drawing has to come out the same
    // whichever of the four is chosen.
    for (const char* order : {"row-msb", "row-lsb", "column-lsb", "column-msb"}) {
        const CliRun single = run({"--order", order, "single", "中"});
        ASSERT_EQ(single.status, 0) << single.err;
        std::istringstream in(single.out);
        std::ostringstream out;
        std::ostringstream err;
        // Read from standard input, as in `single 中 | decode`.
        const CliEnvironment environment{
            allCommands(), in, out, err, [this] { return dir_.path(); }, {}};
        // Calls runCli directly because the run helper has no parameter for standard input. Here
        // --order follows the command name and is decode's own option, while for single it stood
        // before the command.
        ASSERT_EQ(runCli({"decode", "--order", order, "--plain"}, environment), 0) << err.str();
        EXPECT_EQ(drawingsOfArt(out.str()), std::vector<Drawing>{kZhong}) << order;
        // The heading must name the order that was asked for. The drawing alone would not show
        // which order decode believes it used.
        EXPECT_NE(out.str().find("gm0 '中'  line 3  16x16 read as " + std::string(order)),
                  std::string::npos);
    }
}

TEST_F(DecodeCli, AMismatchedOrderMovesPixelsWhereExpected) {
    // The pixel (fromX, fromY) is lit in the true glyph; (toX, toY) is where its bit lands when
    // the bytes are read in the other order. Both count from 0 at the top left.
    struct Case {
        const char* written;
        const char* read;
        int fromX, fromY, toX, toY;
    };
    const std::vector<Case> cases = {
        // bit order within a byte mirrored: column x becomes 7 - x within its byte
        {"row-msb", "row-lsb", 1, 0, 6, 0},
        // within an 8-row band row y becomes 7 - y
        {"column-lsb", "column-msb", 1, 0, 1, 7},
        // column bytes read as rows: byte 7 (column 7, band 0) becomes the right
        // half of row 3, and its bit 2 (row 2) lands at column 8 + 7 - 2 = 13
        {"column-lsb", "row-msb", 7, 2, 13, 3},
        // row bytes read as columns: byte 6 (row 3, left half) becomes column 6 of
        // band 0, bit 7 (column 0) row 0 for msb-top: pixel (0, 3) moves to (6, 0)
        {"row-msb", "column-msb", 0, 3, 6, 0},
    };
    for (const Case& c : cases) {
        // Drawings are indexed row first, so y comes before x. The two checks guard the table: the
        // source pixel must have ink and the target must be blank in the true glyph, otherwise ink
        // found at the target would prove no move.
        ASSERT_EQ(kZhong[c.fromY][c.fromX], '#');
        ASSERT_EQ(kZhong[c.toY][c.toX], '.');
        const CliRun single = run({"--order", c.written, "single", "中"});
        ASSERT_EQ(single.status, 0) << single.err;
        const CliRun decoded =
            run({"decode", "--plain", "--order", c.read, saved("g.c", single.out)});
        ASSERT_EQ(decoded.status, 0) << decoded.err;
        const std::vector<Drawing> glyphs = drawingsOfArt(decoded.out);
        ASSERT_EQ(glyphs.size(), 1u);
        // Brings the rows to 16 columns before indexing, since the table reaches column 13, and so
        // that the comparison with the 16-column original is not decided by width.
        const Drawing glyph = padded(glyphs[0], 16);
        EXPECT_EQ(glyph[c.toY][c.toX], '#') << c.written << " read as " << c.read;
        EXPECT_NE(glyph, kZhong);
    }
}

TEST_F(DecodeCli, BadTextSizesAndSelectionsFailWithAClearMessage) {
    const CliRun single = run({"single", "中"});
    const std::string good = saved("good.c", single.out);
    const std::string bad = saved("bad.c", single.out + "garbage here\r\n");
    // Dropping the last 10 characters removes the end of the array, which leaves it open when the
    // text runs out.
    const std::string cut = saved("cut.c", single.out.substr(0, single.out.size() - 10));
    // A 16x16 glyph takes 16 rows of 2 bytes, 32 bytes in all, so this is an image of three blank
    // glyphs. One more byte makes the ragged file of 97.
    std::string image(32 * 3, '\0');
    const std::string bin = saved("three.bin", image);
    const std::string ragged = saved("ragged.bin", image + "x");
    // Images of one and of two glyphs pin the singular and plural wording, and that the first
    // index refused equals the number of glyphs.
    const std::string one = saved("one.bin", std::string(32, '\0'));
    const std::string two = saved("two.bin", std::string(32 * 2, '\0'));
    const std::string pair = saved("pair.c", run({"single", "中文"}).out);
    const std::string tiny = saved("tiny.bin", std::string(1, '\0'));
    struct Case {
        std::vector<std::string> arguments;
        std::string message;
    };
    // The number of 中 follows from its code 0xD6D0: (0xD6 - 0xA1) * 94 + (0xD0 - 0xA1) = 53 * 94 +
    // 47 = 5029, far past the three glyphs of the image. 臺 has the second byte 0x5F, below the
    // 0xA1 where GB2312 starts, so it has no such number at all.
    const std::vector<Case> cases = {
        {{"decode", bad}, bad + ": line 5: unknown text 'garbage here'"},
        {{"decode", cut}, cut + ": line 4: the array gm0 begun on line 1 is cut short"},
        {{"decode", "--size", "8x16", good},
         good + ": line 3: gm0 holds 32 bytes, which do not fill one 8x16 glyph (16 bytes)"},
        {{"decode", "--index", "1", good},
         "--index 1 is out of range: " + good + " holds 1 glyph (0 to 0)"},
        {{"decode", "--index", "2", pair},
         "--index 2 is out of range: " + pair + " holds 2 glyphs (0 to 1)"},
        {{"decode", "--char", "文", good}, "--char: " + good + " holds no glyph of"},
        {{"decode", "--index", "3", bin},
         "--index 3 is out of range: " + bin + " holds 3 glyphs of 32 bytes (0 to 2)"},
        {{"decode", "--index", "1", one},
         "--index 1 is out of range: " + one + " holds 1 glyph of 32 bytes (0 to 0)"},
        {{"decode", "--index", "2", two},
         "--index 2 is out of range: " + two + " holds 2 glyphs of 32 bytes (0 to 1)"},
        {{"decode", tiny}, tiny + " holds 1 byte, less than one 16x16 glyph (32 bytes)"},
        {{"decode", "--char", "中", bin},
         "--char: the glyph of “中” (number 5029) lies outside " + bin},
        {{"decode", "--size", "8x16", "--char", "中", bin}, "has no glyph in an ASCII image"},
        {{"decode", "--char", "臺", bin},
         "--char: “臺” (code 0xC55F) is a GBK character outside GB2312"},
        {{"decode", ragged}, ragged + " holds 97 bytes, which do not fill whole 16x16 glyphs"},
        {{"decode", dir_.file("missing.c")}, "cannot read " + dir_.file("missing.c")},
    };
    for (const Case& c : cases) {
        const CliRun decoded = run(c.arguments);
        EXPECT_EQ(decoded.status, 1) << c.message;
        EXPECT_NE(decoded.err.find(c.message), std::string::npos) << decoded.err;
        // A failed decode must leave standard output empty, so a program reading it never takes
        // part of a drawing for a result.
        EXPECT_EQ(decoded.out, "");
    }
}

// A subset image holding the widths (version 2): A is 3 of the record's 8
// columns, 中 all 8. Drawn by hand: A "###" over "#.#" (0xE0, 0xA0), 中
// "#.#.#.#." over "########" (0xAA, 0xFF).
TEST_F(DecodeCli, ASubsetImageGlyphIsDrawnAtItsOwnWidth) {
    // The header fills 36 bytes, hence 0x24 for the code table. Two codes of 2 bytes end at 40,
    // and two widths with two bytes of padding end at 44, hence 0x2C for the records. Numbers are
    // stored low byte first, so 中 appears as D0 D6. Adding a glyph means changing the count and
    // the records' offset together.
    const Bytes image = {
        'D',  'M',  'S',  'F',                       // magic
        0x02, 0x01, 0x02, 0x08,                      // version 2, gb2312, 2-byte codes, L = 8
        0x08, 0x00, 0x02, 0x00,                      // records 8 wide, 2 tall
        0x02, 0x00, 0x00, 0x00,                      // 2 bytes a glyph
        0x02, 0x00, 0x00, 0x00,                      // 2 glyphs
        0x24, 0x00, 0x00, 0x00,                      // code table at 36
        0x2C, 0x00, 0x00, 0x00,                      // records at 44
        'r',  'o',  'w',  's',  '-', 'm', 's', 'b',  // layout
        0x41, 0x00, 0xD0, 0xD6,                      // codes: A, 中
        0x03, 0x08, 0x00, 0x00,                      // widths 3 and 8, padding
        0xE0, 0xA0, 0xAA, 0xFF,                      // records
    };
    const std::string path = dir_.file("menu.dmsf");
    writeFile(path, image);
    // The bytes 0xE0 and 0xA0 are 11100000 and 10100000; with width 3 the five columns to the
    // right must not be drawn.
    const Drawing letter = {"###", "#.#"};
    const Drawing hanzi = {"#.#.#.#.", "########"};

    // No size or order is passed: the image carries both.
    const CliRun decoded = run({"decode", "--plain", path});
    ASSERT_EQ(decoded.status, 0) << decoded.err;
    EXPECT_EQ(drawingsOfArt(decoded.out), (std::vector<Drawing>{letter, hanzi})) << decoded.out;
    EXPECT_NE(decoded.out.find("A  code 0x0041  glyph 0 of 2  3x2 rows-msb"), std::string::npos)
        << decoded.out;
    EXPECT_NE(decoded.out.find("中  code 0xD6D0  glyph 1 of 2  8x2 rows-msb"), std::string::npos)
        << decoded.out;

    // The text asks for 中 before A, the reverse of the image, so the drawings must follow the text
    // and not the order of the records.
    const CliRun shown = run({"show", "--plain", "--subset", path, "中A"});
    ASSERT_EQ(shown.status, 0) << shown.err;
    EXPECT_EQ(drawingsOfArt(shown.out), (std::vector<Drawing>{hanzi, letter})) << shown.out;
}

TEST_F(DecodeCli, CharAndIndexSelectInTheOrderGiven) {
    // 34 blank 8x16 records: 'A' (0x41) is record 0x41 - 0x20 = 33 at byte 33 * 16 = 528.
    const std::string bin = dir_.file("ascii.bin");
    // Makes 544 bytes, so record 33 is the last one and ends exactly at the end of the file.
    writeFile(bin, Bytes(34 * 16, 0));
    const CliRun decoded = run({"decode", "--plain", "--size", "8x16", "--index", "2", "--char",
                                "A", "--index", "0", bin});
    ASSERT_EQ(decoded.status, 0) << decoded.err;
    const std::size_t second = decoded.out.find("glyph 2  byte 32  8x16 read as row-msb\r\n");
    const std::size_t letter = decoded.out.find("glyph 33 'A'  byte 528  8x16 read as row-msb\r\n");
    const std::size_t first = decoded.out.find("glyph 0  byte 0  8x16 read as row-msb\r\n");
    // The positions must be known to exist before they are compared: npos is the largest value, so
    // a missing last heading would still pass as coming after the others.
    ASSERT_NE(second, std::string::npos) << decoded.out;
    ASSERT_NE(letter, std::string::npos) << decoded.out;
    ASSERT_NE(first, std::string::npos) << decoded.out;
    EXPECT_LT(second, letter);
    EXPECT_LT(letter, first);
}

TEST_F(DecodeCli, MalformedOptionsAreUsageErrors) {
    // The last case is wrong by its count, not by an option: decode takes one file.
    const std::vector<std::vector<std::string>> cases = {
        {"decode", "--size", "16x8"}, {"decode", "--order", "msb"}, {"decode", "--index", "-1"},
        {"decode", "--scale", "1"},   {"decode", "--frobnicate"},   {"decode", "a.c", "b.c"},
    };
    for (const auto& arguments : cases) {
        const CliRun decoded = run(arguments);
        EXPECT_EQ(decoded.status, 2) << arguments.back();
        EXPECT_NE(decoded.err.find("Usage: dotmold-cli decode"), std::string::npos);
    }
}

TEST_F(DecodeCli, AGlobalOrderBeforeDecodeIsItsReadingOrder) {
    const CliRun single = run({"--order", "column-msb", "single", "中"});
    // The order is given only as a global option here. If decode ignored it, the column bytes
    // would be read as row-msb, the order its headings show when none is given.
    const CliRun decoded =
        run({"--order", "column-msb", "decode", "--plain", saved("g.c", single.out)});
    ASSERT_EQ(decoded.status, 0) << decoded.err;
    EXPECT_EQ(drawingsOfArt(decoded.out), std::vector<Drawing>{kZhong});
}

TEST_F(DecodeCli, GbkSourceIsReadToo) {
    const CliRun single = run({"--encoding", "gbk", "single", "中"});
    ASSERT_EQ(single.status, 0);
    // decode is given no encoding option, so it has to make out the GBK text of the source by
    // itself to find the character asked for.
    const CliRun decoded = run({"decode", "--plain", "--char", "中", saved("gbk.c", single.out)});
    ASSERT_EQ(decoded.status, 0) << decoded.err;
    EXPECT_EQ(drawingsOfArt(decoded.out), std::vector<Drawing>{kZhong});
}

}  // namespace
}  // namespace dotmold::testing
