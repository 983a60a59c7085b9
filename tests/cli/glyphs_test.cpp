/*
 * Runs the command-line tool's glyphs, font-image and decode commands through runCliCapture and
 * checks exit status, standard output and standard error. Each test writes the small fonts it
 * needs into a TempDir, mostly an HZK image from writeHzkImage or the BDF from halfWidthFixture,
 * and compares the result with bytes worked out by hand. Many tests then save the generated source
 * and feed it to decode, so the drawing must survive the round trip. Status 2 stands for a refused
 * command line, status 1 for a font, glyph or output file that fails. Two tests also draw with
 * installed fonts.
 */
#include <gtest/gtest.h>

#include "core/layout_fixtures.h"
#include "fontdata/bdf_fixture.h"
#include "inspect/c_source_reader.h"
#include "support/fixture_glyphs.h"
#include "view_fixtures.h"

namespace dotmold::testing {
namespace {

// 中 D6D0 and 文 CEC4 in the 94 x 94 grid.
constexpr std::size_t kZhong = 94 * 53 + 47;

// An HZK image of W x H glyphs: ceil(W / 8) bytes a row, bit 7 the leftmost.
std::string writeHzkImage(const TempDir& dir, const std::string& name,
                          const std::vector<std::string>& drawing, std::size_t slot = kZhong) {
    // Rounds the width up to whole bytes, so a 5-pixel row takes 1 byte and a 12-pixel row takes
    // 2. The width comes from the first row alone, so the drawing must have at least one row, and
    // no row may be longer than the first or its bits would run into the next row's bytes.
    const std::size_t rowBytes = (drawing.front().size() + 7) / 8;
    const std::size_t record = rowBytes * drawing.size();
    // The image ends with the drawn slot. Slots before it exist but are blank, while characters
    // with later slots lie past the end of the file and count as missing. Tests below rely on
    // both: 文 at slot 94 * 45 + 35 = 4265 comes out blank without an error, and font-image reports
    // missing glyphs.
    Bytes image((slot + 1) * record, 0);
    for (std::size_t y = 0; y < drawing.size(); ++y) {
        for (std::size_t x = 0; x < drawing[y].size(); ++x) {
            if (drawing[y][x] == '#') {
                // For x = 9 in a 12-pixel row this sets 0x80 >> 1 = 0x40 in the row's second byte.
                // The bits are ORed in because up to eight pixels share a byte.
                image[slot * record + y * rowBytes + x / 8] |=
                    static_cast<std::uint8_t>(0x80 >> (x % 8));
            }
        }
    }
    writeFile(dir.file(name), image);
    // The hzk: prefix goes in front of the path for --font. A caller that needs the bare path, as
    // in the expected warnings, builds it again with dir.file.
    return "hzk:" + dir.file(name);
}

// Gives width first, then height, the order --size takes: seven rows of five pixels become 5x7.
std::string sizeOf(const std::vector<std::string>& drawing) {
    return std::to_string(drawing.front().size()) + "x" + std::to_string(drawing.size());
}

// Parses generated C source and returns the bytes of its arrays in source order. anyArrayLength is
// set because the glyphs checked this way vary in size, from 7 bytes for a 5x7 glyph in rows to
// 128 for a 32x32 one.
std::vector<Bytes> arrayBytes(const std::string& source) {
    const Expected<std::vector<SourceGlyph>> reading =
        readCSource(source, SourceRules{.anyArrayLength = true});
    // An ASSERT macro can't be used in a function that returns a value, so a parse failure is
    // recorded here and an empty list goes back to the caller.
    EXPECT_TRUE(reading.ok()) << reading.message();
    std::vector<Bytes> arrays;
    if (!reading.ok()) return arrays;
    for (const SourceGlyph& glyph : *reading) arrays.push_back(glyph.bytes);
    return arrays;
}

// The five bytes are the F's columns, top pixel in bit 0. The stem fills rows 0-6, giving 0x7F;
// the next three columns have ink on rows 0 and 3, 0x01 + 0x08 = 0x09; the last has rows 0 and 6,
// 0x01 + 0x40 = 0x41. The whole output is compared, so a change in spacing or heading text fails
// too.
TEST(GlyphsCommand, WritesOneArrayACharacterWithItsCodeSizeAndLayout) {
    TempDir dir;
    const std::string font = writeHzkImage(dir, "f5x7.hzk", kF5x7.rows);
    const CliRun run = runCliCapture(
        {"glyphs", "--font", font, "--size", "5x7", "--layout", "pages-lsb", "中"}, dir.path());
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out,
              "UBYTE code gm0[]={\n"
              "/*--  文字:  中  --U+4E2D  GBK D6D0  5x7  pages-lsb  --*/\n"
              "0x7F,0x09,0x09,0x09,0x41};\n");
    EXPECT_EQ(run.err, "");
}

// Two sets of arrays in one firmware need names of their own: --name goes
// before every name in keil as in the other styles, and decode reads the
// prefixed arrays back with the character their heading or comment names.
TEST(GlyphsCommand, ANamePrefixNamesTheArraysInEveryStyleAndDecodeLabelsThem) {
    TempDir dir;
    const std::string font = writeHzkImage(dir, "f5x7.hzk", kF5x7.rows);
    // These arguments are shared by the run without --style and by the styled runs, so the runs
    // differ only in the style asked for.
    const std::vector<std::string> shape = {"--font",    font,     "--size", "5x7", "--layout",
                                            "pages-lsb", "--name", "menu_",  "中"};
    std::vector<std::string> keil = {"glyphs"};
    keil.insert(keil.end(), shape.begin(), shape.end());
    const CliRun run = runCliCapture(keil, dir.path());
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out,
              "UBYTE code menu_gm0[]={\n"
              "/*--  文字:  中  --U+4E2D  GBK D6D0  5x7  pages-lsb  --*/\n"
              "0x7F,0x09,0x09,0x09,0x41};\n");
    // keil comes up again here, this time named through --style, so both the default and the
    // explicit form are covered.
    for (const std::string style : {"keil", "c", "sdcc", "arduino", "python", "a51"}) {
        std::vector<std::string> arguments = {"glyphs", "--style", style};
        arguments.insert(arguments.end(), shape.begin(), shape.end());
        const CliRun styled = runCliCapture(arguments, dir.path());
        ASSERT_EQ(styled.status, 0) << style << ": " << styled.err;
        // Only the comments name the array without its prefix.
        EXPECT_EQ(styled.out.find(" gm0["), std::string::npos) << style << ": " << styled.out;
        // Together with the search above, this catches an array declared or labelled as bare gm0,
        // either after a space or at the start of a line. The prefixed name can't match either
        // one, because an underscore stands before its gm0.
        EXPECT_EQ(styled.out.find("\ngm0"), std::string::npos) << style << ": " << styled.out;
        EXPECT_NE(styled.out.find("menu_gm0"), std::string::npos) << style << ": " << styled.out;
        // The file is called out.c for each style, Python and a51 included, so decode has to tell
        // them apart by content and not by extension.
        writeFile(dir.file("out.c"), Bytes(styled.out.begin(), styled.out.end()));
        const CliRun decoded = runCliCapture({"decode", "--plain", dir.file("out.c")}, dir.path());
        ASSERT_EQ(decoded.status, 0) << style << ": " << decoded.err;
        // rfind with position 0 can only match at the very start, so this is a prefix test: the
        // decoded text must open with the prefixed name and the character.
        EXPECT_EQ(decoded.out.rfind("menu_gm0 '中'  line ", 0), 0u) << style << ": " << decoded.out;
        const std::vector<Drawing> drawings = drawingsOfArt(decoded.out);
        ASSERT_EQ(drawings.size(), 1u) << decoded.out;
        EXPECT_EQ(padded(drawings[0], 5), kF5x7.rows) << style;
    }
    // File-local data and headers stay with the styles that have them.
    const CliRun local = runCliCapture(
        {"glyphs", "--font", font, "--size", "5x7", "--name", "menu_", "--static", "中"},
        dir.path());
    // No --style is given, so the default style meets --static. The command must refuse it with
    // status 2 and list the styles that accept it.
    EXPECT_EQ(local.status, 2);
    EXPECT_NE(local.err.find("--static and --header need --style sdcc, c, arduino, a51 or python"),
              std::string::npos)
        << local.err;
}

// An 8-pixel BDF font drawn by hand. 中 (6 rows above the baseline, 1 below)
// puts the baseline on row 6 of an 8x8 cell: floor((8 - 7) / 2) + 6.
BdfFont halfWidthFixture() {
    // Each glyph gives its character, x offset, y offset of the bottom row from the baseline, and
    // rows. With the baseline at row 6, the first row in the cell is 6 - (height + y offset): i
    // starts at 6 - 5 = 1, g at 6 - (4 - 2) = 4, j at 6 - (4 - 3) = 5. Changing a glyph here
    // changes the hand-worked bytes in the three tests that use this font.
    BdfFont font;
    font.pixelSize = 8;
    font.ascent = 7;
    font.descent = 1;
    font.glyphs = {
        {U'中',
         0,
         -1,
         {"...#...", "#######", "#..#..#", "#######", "...#...", "...#...", "...#..."}},
        {U'i', 0, 0, {"#", "#", "#", "#", "#"}},      // rows 1-5
        {U'g', 0, -2, {".##", "#.#", ".##", "##."}},  // rows 4-7
        {U'j', 0, -3, {"..#", "..#", "..#", "##."}},  // rows 5-8: one below the cell
    };
    return font;
}

// Bytes follow from the column a glyph starts at. In a half cell i sits at column 1, so its pixel
// is 0x80 >> 1 = 0x40; centred in a whole cell it sits at column 3 and gives 0x10. The first row
// of g, .##, is 0x60 at column 0 and 0x18 at column 2. 中 is the same in both cases, since it takes
// the whole cell either way.
TEST(GlyphsCommand, NarrowCharactersTakeHalfWidthCellsWithTheirWidths) {
    TempDir dir;
    const std::string font = writeBdf(dir, "half.bdf", halfWidthFixture());
    struct Case {
        std::vector<std::string> options;
        std::vector<std::string> arrays;  // rows-msb, one byte a row
        std::string widths;               // the gm_width table, or none
    };
    for (const Case& c : {
             // i one column at floor((4 - 1) / 2) = 1 of its 4; g at 0; 中 at 0 of 8.
             Case{{},
                  {"0x00,0x40,0x40,0x40,0x40,0x40,0x00,0x00};",
                   "0x10,0xFE,0x92,0xFE,0x10,0x10,0x10,0x00};",
                   "0x00,0x00,0x00,0x00,0x60,0xA0,0x60,0xC0};"},
                  "4,8,4};"},
             // Whole cells: the source centres i at floor((8 - 1) / 2) = 3, g at 2.
             Case{{"--halfwidth", "off"},
                  {"0x00,0x10,0x10,0x10,0x10,0x10,0x00,0x00};",
                   "0x10,0xFE,0x92,0xFE,0x10,0x10,0x10,0x00};",
                   "0x00,0x00,0x00,0x00,0x18,0x28,0x18,0x30};"},
                  ""},
         }) {
        // --size 8 means an 8x8 cell, and no --layout is given, so this also pins rows-msb as the
        // default.
        std::vector<std::string> arguments = {"glyphs", "--font", font, "--size", "8"};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        arguments.push_back("i中g");
        const CliRun run = runCliCapture(arguments, dir.path());
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, "");
        // The search position carries over from one array to the next, so the arrays must appear
        // in the order of the text: i, 中, g. Once one isn't found the position is npos and the
        // later searches fail as well.
        std::size_t at = 0;
        for (const std::string& array : c.arrays) {
            at = run.out.find(array, at);
            EXPECT_NE(at, std::string::npos) << array << " in\n" << run.out;
        }
        // The width table is only expected when cells differ in width. With --halfwidth off the
        // three cells are 8 wide and no gm_width may appear.
        if (c.widths.empty()) {
            EXPECT_EQ(run.out.find("gm_width"), std::string::npos) << run.out;
        } else {
            EXPECT_NE(run.out.find("gm_width[]={\n" + c.widths), std::string::npos) << run.out;
            // The heading of i goes straight from the code point to the size, with no GBK field
            // such as 中 has.
            EXPECT_NE(run.out.find("i  --U+0069  4x8  rows-msb"), std::string::npos) << run.out;
        }
    }
}

// Grey arrays from a bitmap font: each lit pixel at the top level (3 at
// 2 bits, F at 4, FF at 8), placed as the one-bit glyphs are (中 at 0 of 8, i
// at column 1 of its half cell, rows 1-5), packed row by row, each row ending
// on a byte. 中's rows: ...#...., #######., #..#..#., #######., ...#.... x3.
TEST(GlyphsCommand, GreyArraysPackTheLevelsRowByRowAsTheHeadingNamesThem) {
    TempDir dir;
    const std::string font = writeBdf(dir, "half.bdf", halfWidthFixture());
    // Each expected string starts in the heading and runs on into the bytes, which ties the size
    // and packing name to the data that follows. The longer arrays are checked only at their
    // beginning; the line break inside the 4-bit strings falls after 16 values.
    struct Case {
        std::vector<std::string> options;
        std::string zhong;  // the heading's end and the bytes
        std::string i;
    };
    for (const Case& c : {
             // 00 00 00 11 | 00 00 00 00: 0x03 0x00; 11 11 11 11 | 11 11 11 00: 0xFF 0xFC;
             // 11 00 00 11 | 00 00 11 00: 0xC3 0x0C. i: 00 11 00 00, 0x30.
             Case{{"--bpp", "2"},
                  "8x8  grey2-msb  --*/\n0x03,0x00,0xFF,0xFC,0xC3,0x0C,0xFF,0xFC,0x03,0x00,0x03,"
                  "0x00,0x03,0x00,0x00,0x00};",
                  "4x8  grey2-msb  --*/\n0x00,0x30,0x30,0x30,0x30,0x30,0x00,0x00};"},
             // The first pixel in the low bits: pixel 3 in bits 7-6 is 0xC0; #######.
             // 0xFF 0x3F; #..#..#. 0xC3 0x30. i: pixel 1 in bits 3-2, 0x0C.
             Case{{"--bpp", "2", "--layout", "rows-lsb"},
                  "8x8  grey2-lsb  --*/\n0xC0,0x00,0xFF,0x3F,0xC3,0x30,0xFF,0x3F,0xC0,0x00,0xC0,"
                  "0x00,0xC0,0x00,0x00,0x00};",
                  "4x8  grey2-lsb  --*/\n0x00,0x0C,0x0C,0x0C,0x0C,0x0C,0x00,0x00};"},
             // Two pixels a byte: ...#.... is 0x00 0x0F 0x00 0x00.
             Case{{"--bpp", "4"},
                  "8x8  grey4-msb  --*/\n0x00,0x0F,0x00,0x00,0xFF,0xFF,0xFF,0xF0,0xF0,0x0F,0x00,"
                  "0xF0,0xFF,0xFF,0xFF,0xF0,\n0x00,0x0F,0x00,0x00",
                  "4x8  grey4-msb  --*/\n0x00,0x00,0x0F,0x00,0x0F,0x00,0x0F,0x00,0x0F,0x00,0x0F,"
                  "0x00,0x00,0x00,0x00,0x00};"},
             // The SSD1322 and SSD1327 presets: 4 bits, the left pixel high.
             Case{{"--display", "SSD1322"},
                  "8x8  grey4-msb  --*/\n0x00,0x0F,0x00,0x00,0xFF,0xFF,0xFF,0xF0,0xF0,0x0F,0x00,"
                  "0xF0,0xFF,0xFF,0xFF,0xF0,\n0x00,0x0F,0x00,0x00",
                  "4x8  grey4-msb  --*/\n0x00,0x00,0x0F,0x00,0x0F,0x00,0x0F,0x00,0x0F,0x00,0x0F,"
                  "0x00,0x00,0x00,0x00,0x00};"},
             Case{{"--bpp", "8"},
                  "8x8  grey8-msb  --*/\n0x00,0x00,0x00,0xFF,0x00,0x00,0x00,0x00,0xFF,0xFF,0xFF,"
                  "0xFF,0xFF,0xFF,0xFF,0x00,",
                  "4x8  grey8-msb  --*/\n0x00,0x00,0x00,0x00,0x00,0xFF,0x00,0x00,"},
         }) {
        // The case's options come before the text. Each case has at least two of them, which the
        // failure message below counts on when it prints options[1].
        std::vector<std::string> arguments = {"glyphs", "--font", font, "--size", "8"};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        arguments.push_back("中i");
        const CliRun run = runCliCapture(arguments, dir.path());
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, "");
        EXPECT_NE(run.out.find("中  --U+4E2D  GBK D6D0  " + c.zhong), std::string::npos)
            << c.options[1] << "\n"
            << run.out;
        // i must be found with its own 4x8 heading, so half-width cells apply to grey arrays as
        // well. At 2 bits its row of four pixels fits one byte; at 4 bits it takes two, and at 8
        // bits four.
        EXPECT_NE(run.out.find("i  --U+0069  " + c.i), std::string::npos) << run.out;
        // decode reads the packing from the heading and draws every level.
        writeFile(dir.file("out.c"), Bytes(run.out.begin(), run.out.end()));
        const CliRun decoded = runCliCapture({"decode", "--plain", dir.file("out.c")}, dir.path());
        ASSERT_EQ(decoded.status, 0) << decoded.err;
        EXPECT_NE(decoded.out.find("gm0 '中'  line 3  8x8 read as grey"), std::string::npos)
            << decoded.out;
        // decode draws a pixel as two characters, ## for the top level and a dot with a space for
        // an empty one. As the font has only lit and unlit pixels, the same art must come back
        // from 2, 4 and 8 bits.
        EXPECT_NE(decoded.out.find(" 0 . . . ##. . . .\r\n 1 ##############.\r\n"
                                   " 2 ##. . ##. . ##.\r\n 3 ##############.\r\n"
                                   " 4 . . . ##. . . .\r\n"),
                  std::string::npos)
            << decoded.out;
    }
    // Covers option sets that contradict a grey depth: a layout that isn't row by row, an output
    // format without levels, a display with a different fixed depth, and a display given together
    // with --layout or --order, since a display already chooses the packing.
    struct Refusal {
        std::vector<std::string> options;
        int status;
        std::string message;
    };
    for (const Refusal& c : {
             Refusal{{"--bpp", "3"}, 2, "--bpp takes 1, 2, 4 or 8, not '3'"},
             Refusal{{"--bpp", "4", "--layout", "pages-lsb"},
                     2,
                     "grey levels are packed row by row, several pixels a byte: give --layout "
                     "rows-msb"},
             Refusal{{"--bpp", "4", "--format", "gfx"}, 2, "--format gfx takes no --bpp 4"},
             Refusal{{"--display", "SSD1327", "--bpp", "2"},
                     2,
                     "the SSD1327 takes 4 bits a pixel, not --bpp 2"},
             Refusal{{"--display", "SSD1322", "--format", "bdf"},
                     2,
                     "--display SSD1322 is a grey display for the arrays (--bpp 4)"},
             Refusal{{"--display", "SSD1322", "--layout", "rows-lsb"},
                     2,
                     "choose one of --layout, --order and --display"},
             Refusal{{"--display", "SSD1327", "--order", "row-lsb"},
                     2,
                     "choose one of --layout, --order and --display"},
         }) {
        std::vector<std::string> arguments = {"glyphs", "--font", font, "--size", "8"};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        arguments.push_back("中");
        const CliRun run = runCliCapture(arguments, dir.path());
        EXPECT_EQ(run.status, c.status) << run.err;
        // A refused command must leave standard output empty, so that redirecting it into a source
        // file never yields half an array.
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
}

// Without --overflow the command fits ink into the cell and warns; with clip it cuts the ink and
// warns; ink pushed out by --offset is an error. The first two still end with status 0, so the
// message is the only sign that a glyph was changed.
TEST(GlyphsCommand, InkOutsideTheCellIsFittedOrCutAsOverflowSays) {
    TempDir dir;
    const std::string font = writeBdf(dir, "half.bdf", halfWidthFixture());
    // 中 rows 0-6 and j rows 5-8 span 9 rows: j moves up one on its own.
    CliRun run = runCliCapture({"glyphs", "--font", font, "--size", "8", "中j"}, dir.path());
    ASSERT_EQ(run.status, 0) << run.err;
    // j is 3 wide and starts at column 0 of its 4-wide cell, so ..# is 0x20 and ##. is 0xC0. Moved
    // up one, its four rows fill rows 4-7 and the hook 0xC0 lands on the last row.
    EXPECT_NE(run.out.find("0x00,0x00,0x00,0x00,0x20,0x20,0x20,0xC0};"), std::string::npos)
        << run.out;
    EXPECT_NE(run.err.find("warning: font " + font +
                           ": the ink of the text spans 9 rows, more than the 8x8 cell holds, so "
                           "these glyphs move up or down into the cell, off the others' "
                           "baseline: 'j' (U+006A)"),
              std::string::npos)
        << run.err;
    // Clipped: j keeps its rows and loses the one below the cell.
    run = runCliCapture({"glyphs", "--font", font, "--size", "8", "--overflow", "clip", "中j"},
                        dir.path());
    ASSERT_EQ(run.status, 0) << run.err;
    // Here j stays on rows 5-8. Rows 5-7 keep the three 0x20 bytes, and the hook on row 8 is gone.
    EXPECT_NE(run.out.find("0x00,0x00,0x00,0x00,0x00,0x20,0x20,0x20};"), std::string::npos)
        << run.out;
    EXPECT_NE(run.err.find("the ink of 'j' (U+006A) reaches outside the 8x8 cell and was cut off"),
              std::string::npos)
        << run.err;
    // An --offset that pushes ink out fails rather than cut it.
    run = runCliCapture({"glyphs", "--font", font, "--size", "8", "--offset", "0,2", "中"},
                        dir.path());
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("the ink of '中' (U+4E2D) does not fit the 8x8 cell in font " + font +
                           " moved by --offset; give a smaller --offset, or --overflow clip"),
              std::string::npos)
        << run.err;
    run = runCliCapture({"glyphs", "--overflow", "cut", "中"}, dir.path());
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("--overflow takes fit or clip, not 'cut'"), std::string::npos);
    run = runCliCapture({"glyphs", "--halfwidth", "on", "中"}, dir.path());
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("--halfwidth takes auto or off, not 'on'"), std::string::npos);
}

// The text 中中A must give two arrays, gm0 and gm1. A has to appear although the font lacks it,
// because --missing blank replaces it with an empty cell. That cell is 3 wide: half of 5, rounded
// up.
TEST(GlyphsCommand, ArtDrawsEachRowAndCharactersComeOnceEach) {
    TempDir dir;
    const std::string font = writeHzkImage(dir, "f5x7.hzk", kF5x7.rows);
    const CliRun run = runCliCapture(
        {"glyphs", "--font", font, "--size", "5x7", "--art", "--missing", "blank", "中中A"},
        dir.path());
    EXPECT_EQ(run.status, 0) << run.err;
    std::string art;
    // The art lines must match the drawing row for row. The bytes after them follow from the same
    // rows: ##### is 0xF8, ####. is 0xF0, and #...# is 0x88.
    for (const std::string& row : kF5x7.rows) art += "/*  " + row + "  */\n";
    EXPECT_NE(run.out.find("5x7  rows-msb  --*/\n" + art + "0xF8,0x80,0x80,0xF0,0x80,0x80,0x88};"),
              std::string::npos)
        << run.out;
    EXPECT_EQ(run.out.find("gm2"), std::string::npos);  // 中 once, then A
    // An HZK image has no ASCII; A is narrow, so its blank is a half-width 3x7 cell.
    EXPECT_NE(run.out.find("A  --U+0041  3x7  rows-msb  (no glyph in the font: blank)  --*/\n"
                           "/*  ...  */\n"),
              std::string::npos)
        << run.out;
    // Compares the whole of standard error, so exactly one warning may appear, for A. The message
    // gives the path without the hzk: prefix.
    EXPECT_EQ(run.err, "dotmold-cli: warning: no glyph for 'A' (U+0041) in HZK image " +
                           dir.file("f5x7.hzk") + ": left blank\n");
}

TEST(GlyphsCommand, ReadsTextFromAFileInGbkLeavingLineBreaksOut) {
    TempDir dir;
    const std::string font = writeHzkImage(dir, "f5x7.hzk", kF5x7.rows);
    // The file holds GBK bytes with both a CRLF and a bare LF. If a line break were treated as a
    // character, the array count of 2 below would be wrong.
    writeFile(dir.file("text.txt"), {0xD6, 0xD0, '\r', '\n', 0xCE, 0xC4, '\n'});  // 中 文
    const CliRun run = runCliCapture({"glyphs", "--font", font, "--size", "5x7", "--input-file",
                                      dir.file("text.txt"), "--input-encoding", "gbk"},
                                     dir.path());
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<Bytes> arrays = arrayBytes(run.out);
    ASSERT_EQ(arrays.size(), 2u) << run.out;
    EXPECT_EQ(arrays[0], (Bytes{0xF8, 0x80, 0x80, 0xF0, 0x80, 0x80, 0x88}));
    // 文 lies in a slot before 中, so the image has it as a blank glyph. It still gets an array with
    // its heading and needs no --missing.
    EXPECT_NE(run.out.find("文字:  文  --U+6587"), std::string::npos) << run.out;
    const CliRun both = runCliCapture(
        {"glyphs", "--font", font, "--size", "5x7", "--input-file", dir.file("text.txt"), "中"},
        dir.path());
    // TEXT and --input-file together are a usage error; neither one silently wins.
    EXPECT_EQ(both.status, 2);
    EXPECT_NE(both.err.find("give TEXT or --input-file, not both"), std::string::npos);
}

// The press and glyphs, each reading the same Hzk16 font file, give the bytes
// worked out by hand for each named order.
TEST(GlyphsCommand, TheNamedOrdersOfTheHzk16FontFileGiveTheHandWorkedBytes) {
    TempDir dir;
    // Keyed by the address of the drawing, the same pointer each record carries. A record that
    // uses a third drawing makes slots.at throw, so that drawing needs a character and slot here
    // first.
    const std::map<const Drawing*, std::pair<std::string, int>> slots = {
        {&kFourPixelGlyph, {"中", kZhongSlot}}, {&kBarGlyph, {"文", 94 * 45 + 35}},  // CEC4
    };
    std::map<int, Bytes> image;
    for (const auto& [drawing, slot] : slots) image[slot.second] = rowScanBytes(*drawing);
    // One font file serves both commands. The press is given no font option, only the directory,
    // while glyphs names the file with --font.
    writeHzk16(dir.path(), image);
    const std::string hzk16 = dir.file("Hzk16.fnb");
    for (const OrderedRecord& record : kOrderedRecords) {
        SCOPED_TRACE(std::string(record.drawingName) + " " + record.order);
        const std::string& character = slots.at(record.drawing).first;
        const CliRun press =
            runCliCapture({"--order", record.order, "single", character}, dir.path());
        const CliRun glyphs = runCliCapture(
            {"glyphs", "--font", hzk16, "--order", record.order, character}, dir.path());
        ASSERT_EQ(press.status, 0) << press.err;
        ASSERT_EQ(glyphs.status, 0) << glyphs.err;
        // Both outputs are compared with the record's bytes and not with each other, so a mistake
        // common to the two commands would still show.
        EXPECT_EQ(arrayBytes(press.out), std::vector<Bytes>{record.bytes()});
        EXPECT_EQ(arrayBytes(glyphs.out), std::vector<Bytes>{record.bytes()});
    }
}

TEST(GlyphsCommand, EveryOutputDecodesBackToTheDrawnGlyph) {
    TempDir dir;
    // decode gets none of these options, so it has to learn the layout from the heading. The list
    // mixes word swaps, inversion, rotation and mirroring, and each of them must be undone for the
    // art to match the drawing.
    const std::vector<std::vector<std::string>> layoutOptions = {
        {"--layout", "rows-msb"},
        {"--layout", "pages-lsb"},
        {"--layout", "columns-msb,word16le"},
        {"--layout", "groups-lsb,word32be,invert"},
        {"--layout", "pages-msb,rot90,mirror"},
        {"--layout", "rows-lsb,rot270"},
        {"--order", "column-msb"},
        {"--display", "SSD1306"},
        {"--display", "ST7920"},
    };
    for (const DrawnGlyph* glyph : kDrawnGlyphs) {
        // Drawings below 5 wide or 7 high are left out. The command refuses such sizes: 4x7 is one
        // of the out-of-range cases further down.
        if (glyph->rows.front().size() < 5 || glyph->rows.size() < 7) continue;
        const std::string font = writeHzkImage(dir, std::string(glyph->name) + ".hzk", glyph->rows);
        for (const std::vector<std::string>& layout : layoutOptions) {
            std::vector<std::string> arguments = {"glyphs", "--font", font, "--size",
                                                  sizeOf(glyph->rows)};
            arguments.insert(arguments.end(), layout.begin(), layout.end());
            arguments.push_back("中");
            const CliRun glyphs = runCliCapture(arguments, dir.path());
            ASSERT_EQ(glyphs.status, 0) << glyphs.err;
            writeFile(dir.file("out.c"), Bytes(glyphs.out.begin(), glyphs.out.end()));
            const CliRun decoded =
                runCliCapture({"decode", "--plain", dir.file("out.c")}, dir.path());
            ASSERT_EQ(decoded.status, 0) << decoded.err;
            const std::vector<Drawing> drawings = drawingsOfArt(decoded.out);
            ASSERT_EQ(drawings.size(), 1u) << decoded.out;
            // Compares with the rows as drawn, so a rotated or mirrored layout must come back
            // upright. The failure text gives the glyph and the layout, as both vary in these
            // loops.
            EXPECT_EQ(padded(drawings[0], glyph->rows.front().size()), glyph->rows)
                << glyph->name << " " << layout[1];
        }
    }
}

TEST(GlyphsCommand, ProportionalGlyphsListTheirWidthsAndOffsets) {
    TempDir dir;
    const std::vector<std::string> narrow = {
        "............", "....##......", "....#.......", "....#.......",
        "............", "............", "............", "............",
        "............", "............", "............", "............",
    };
    // The returned hzk: name is not used. The command below gets the plain path, so it must
    // recognise the image without the prefix.
    writeHzkImage(dir, "hzk12", narrow, kZhong);  // 文, an earlier slot, stays blank
    const CliRun run = runCliCapture({"glyphs", "--font", dir.file("hzk12"), "--size", "12",
                                      "--proportional", "--offset", "0,-1", "中文"},
                                     dir.path());
    ASSERT_EQ(run.status, 0) << run.err;
    // 中: two ink columns and one blank, moved up a row; 文: as wide as the cell.
    EXPECT_NE(run.out.find("3x12  rows-msb  --*/\n0xC0,0x80,0x80,0x00,"), std::string::npos)
        << run.out;
    // 中 has ink in columns 4 and 5 and one blank column after it, so its width is 3. 文 has no ink
    // to measure and keeps the cell's 12.
    EXPECT_NE(run.out.find("unsigned int code gm_width[]={\n3,12};\n"), std::string::npos)
        << run.out;
    // Offsets count bytes. 中 is 3 pixels wide, so it takes 1 byte for each of its 12 rows, and 文
    // therefore starts at byte 12.
    EXPECT_NE(run.out.find("unsigned int code gm_offset[]={\n0,12};\n"), std::string::npos)
        << run.out;
    writeFile(dir.file("out.c"), Bytes(run.out.begin(), run.out.end()));
    const CliRun decoded = runCliCapture({"decode", "--plain", dir.file("out.c")}, dir.path());
    ASSERT_EQ(decoded.status, 0) << decoded.err;
    // The blank 文 must still be drawn as a glyph of its own, so the count is 2 and not 1.
    EXPECT_EQ(drawingsOfArt(decoded.out).size(), 2u);
}

TEST(GlyphsCommand, BadInputIsRefusedWithAMessageAndNothingOnStandardOutput) {
    TempDir dir;
    const std::string font = writeHzkImage(dir, "f5x7.hzk", kF5x7.rows);
    struct Case {
        std::vector<std::string> arguments;
        int status;
        std::string message;
    };
    // The cases with status 1 are a family or file that can't be found and a character the font
    // lacks. The rest are usage errors with status 2, among them a horizontal --offset with
    // --proportional, although the test above shows that a vertical one is accepted.
    for (const Case& c : {
             Case{{"glyphs", "--font", "No Such Family Anywhere", "中"},
                  1,
                  "no installed font matches 'No Such Family Anywhere'"},
             Case{{"glyphs", "--font", dir.file("none.ttf"), "中"},
                  1,
                  "cannot open font file " + dir.file("none.ttf")},
             Case{{"glyphs", "--font", font, "--size", "5x7", "中A"},
                  1,
                  "has no glyph for 'A' (U+0041); choose a font that has it, or give "
                  "--missing blank"},
             Case{{"glyphs", "--size", "4x7", "中"}, 2, "size 4x7 is out of range"},
             Case{{"glyphs", "--size", "65", "中"}, 2, "size 65x65 is out of range"},
             Case{{"glyphs", "--layout", "rows", "中"}, 2, "'rows' needs its bit order"},
             Case{{"glyphs", "--layout", "pages-lsb,rot45", "中"}, 2, "'rot45' is no option"},
             Case{{"glyphs", "--display", "SSD9999", "中"}, 2, "unknown display 'SSD9999'"},
             Case{{"glyphs", "--order", "row-msb", "--display", "SSD1306", "中"},
                  2,
                  "choose one of --layout, --order and --display"},
             Case{{"glyphs", "--offset", "1", "中"}, 2, "--offset takes X,Y"},
             Case{{"glyphs", "--proportional", "--offset", "1,0", "中"}, 2, "give 0,0"},
             Case{{"glyphs", "--missing", "skip", "中"}, 2, "--missing takes error or blank"},
             Case{{"glyphs", "--hinting", "sharp", "中"},
                  2,
                  "--hinting takes auto, native, light or none, not 'sharp'"},
             Case{{"glyphs", "--format", "bdf", "--hinting", "full", "中"},
                  2,
                  "--hinting takes auto, native, light or none, not 'full'"},
             Case{{"glyphs"}, 2, "glyphs needs TEXT"},
             Case{{"glyphs", "--sise", "16", "中"},
                  2,
                  "unknown option '--sise' for glyphs; did you mean '--size'?"},
         }) {
        const CliRun run = runCliCapture(c.arguments, dir.path());
        EXPECT_EQ(run.status, c.status) << c.arguments[1] << ": " << run.err;
        EXPECT_EQ(run.out, "") << c.arguments[1];
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
}

// No --font is given, so the machine must have the default fonts installed or this test fails.
TEST(GlyphsCommand, DebiansFontsDrawTwelveTwentyFourAndThirtyTwoPixelHanzi) {
    TempDir dir;
    for (const char* size : {"12", "24", "32"}) {
        const CliRun run = runCliCapture({"glyphs", "--size", size, "中文"}, dir.path());
        ASSERT_EQ(run.status, 0) << size << ": " << run.err;
        // Standard error must be empty, so a warning about missing or clipped glyphs fails the
        // test even when the status is 0.
        EXPECT_EQ(run.err, "") << size;
        const int side = std::stoi(size);
        const std::vector<Bytes> arrays = arrayBytes(run.out);
        ASSERT_EQ(arrays.size(), 2u);
        // Rows are padded to whole bytes: 12 pixels give 12 * 2 = 24 bytes, 24 give 24 * 3 = 72,
        // and 32 give 32 * 4 = 128.
        EXPECT_EQ(arrays[0].size(), static_cast<std::size_t>(side * ((side + 7) / 8)));
        // The size alone would also be right for an empty cell, so at least one byte must hold
        // ink.
        EXPECT_NE(arrays[0], Bytes(arrays[0].size(), 0));
    }
}

// ---- whole-charset images ------------------------------------------------------------

TEST(FontImageCommand, WritesEverySlotInItsCharsetsOrderAndTheAddressRule) {
    TempDir dir;
    const std::string font = writeHzkImage(dir, "f5x7.hzk", kF5x7.rows);
    const Bytes f = {0x7F, 0x09, 0x09, 0x09, 0x41};  // the 5x7 F in pages-lsb, by hand
    struct Case {
        const char* charset;
        std::size_t slots;
        std::size_t zhong;  // 中's slot
        std::string rule;
    };
    for (const Case& c : {
             Case{"gb2312", 94 * 94, kZhong,
                  "GB2312 address = (94 x (zone - 1) + (position - 1)) x 5  (zone = first byte "
                  "- 0xA0, position = second byte - 0xA0)\n"},
             Case{"gbk", 126 * 190, 190 * 85 + 143,
                  "GBK address = (190 x (first - 0x81) + (second - 0x40) - (second > 0x7F ? 1 : "
                  "0)) x 5\n"},
         }) {
        const std::string out = dir.file(std::string(c.charset) + ".bin");
        const CliRun run =
            runCliCapture({"font-image", "--charset", c.charset, "--font", font, "--size", "5x7",
                           "--layout", "pages-lsb", "--output", out},
                          dir.path());
        ASSERT_EQ(run.status, 0) << run.err;
        const Bytes image = readFile(out);
        // A 5x7 glyph in pages-lsb is five columns of one byte each, so every slot takes 5 bytes,
        // whether or not the font has the character.
        ASSERT_EQ(image.size(), c.slots * 5) << c.charset;
        EXPECT_EQ(Bytes(image.begin() + static_cast<long>(c.zhong * 5),
                        image.begin() + static_cast<long>(c.zhong * 5 + 5)),
                  f);
        // The F's five bytes are all nonzero, so this count proves that the other slots are blank
        // and that the glyph was written only once.
        EXPECT_EQ(std::count(image.begin(), image.end(), 0), static_cast<long>(image.size() - 5));
        EXPECT_TRUE(run.out.ends_with(c.rule)) << run.out;
        EXPECT_NE(run.out.find("wrote " + out + ": " + std::to_string(c.slots)), std::string::npos)
            << run.out;
        // The image holds only 中's slot and those before it: the rest are missing.
        EXPECT_NE(run.err.find("have no glyph in HZK image"), std::string::npos) << run.err;
    }
}

// Every kind of source gives the same image on one thread, on five and on the
// default threads: an outline font (a face a thread, one a core), PCF and BDF
// strikes (one face under a lock; one thread by default) and an HZK image
// (its bytes shared, one a core).
TEST(FontImageCommand, OneThreadAndManyGiveTheSameImage) {
    TempDir dir;
    // An HZK image of 16x16 glyphs with every one of GB2312's slots drawn.
    Bytes hzk(94u * 94 * 32);
    // The cast keeps the low eight bits. The pattern repeats only after 768 bytes, which is 24
    // glyphs of 32 bytes, so a glyph that lands in a neighbouring slot changes the image.
    for (std::size_t i = 0; i < hzk.size(); ++i) hzk[i] = static_cast<std::uint8_t>(i * 7 / 3);
    writeFile(dir.file("full.hzk"), hzk);
    // A BDF of GB2312's first 1,000 hanzi.
    std::string hanzi;
    // The limit counts bytes, not characters: a hanzi takes 3 bytes in UTF-8, so 3 * 1000 stops
    // after the thousandth. A code that yields an empty string adds nothing and the loop goes on.
    for (std::uint16_t code = 0xB0A1; hanzi.size() < 3 * 1000; ++code)
        hanzi += cp936Character(code);
    const CliRun bdf = runCliCapture(
        {"glyphs", "--format", "bdf", "--font", "WenQuanYi Bitmap Song", "--size", "16", hanzi},
        dir.path());
    ASSERT_EQ(bdf.status, 0) << bdf.err;
    // The output of glyphs in BDF format becomes a source font here, so the BDF case also needs
    // the tool to read back what it writes.
    writeFile(dir.file("song16.bdf"), Bytes(bdf.out.begin(), bdf.out.end()));
    struct Case {
        const char* kind;
        std::vector<std::string> arguments;
    };
    for (const Case& c : {
             Case{"outline", {"--font", "WenQuanYi Zen Hei", "--size", "24", "--overflow", "clip"}},
             Case{"PCF", {"--size", "12", "--display", "ST7920"}},
             Case{"BDF", {"--font", dir.file("song16.bdf"), "--size", "16"}},
             Case{"HZK", {"--font", "hzk:" + dir.file("full.hzk"), "--size", "16"}},
         }) {
        SCOPED_TRACE(c.kind);
        std::vector<Bytes> images;
        // An empty list leaves --jobs out and takes the default number of threads. The first list
        // has its type written out because the element type can't be deduced from bare braces.
        for (const std::vector<std::string>& jobs :
             {std::vector<std::string>{"--jobs", "1"}, {"--jobs", "5"}, {}}) {
            std::vector<std::string> arguments{"font-image", "--output", dir.file("image.bin")};
            arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
            arguments.insert(arguments.end(), jobs.begin(), jobs.end());
            const CliRun run = runCliCapture(arguments, dir.path());
            ASSERT_EQ(run.status, 0) << run.err;
            // Read back at once, since each run overwrites the same file.
            images.push_back(readFile(dir.file("image.bin")));
        }
        // Three blank images would be equal as well, so the first must hold a fair amount of ink
        // before the comparisons mean anything.
        EXPECT_GT(std::count_if(images[0].begin(), images[0].end(), [](auto b) { return b != 0; }),
                  1000);
        EXPECT_EQ(images[0], images[1]);
        EXPECT_EQ(images[0], images[2]);
    }
    // The HZK image's glyphs are its records as they are.
    const Bytes one = readFile(dir.file("image.bin"));
    // A 16x16 record is 16 rows of 2 bytes, 32 in all, so 中 starts at byte 5029 * 32 = 160928.
    // With no --layout the output packing is the same as the HZK file's, and the record must pass
    // through unchanged.
    EXPECT_EQ(Bytes(one.begin() + static_cast<long>(kZhong * 32),
                    one.begin() + static_cast<long>(kZhong * 32 + 32)),
              Bytes(hzk.begin() + static_cast<long>(kZhong * 32),
                    hzk.begin() + static_cast<long>(kZhong * 32 + 32)));
}

TEST(FontImageCommand, TheImageAgreesWithGlyphs) {
    TempDir dir;
    const CliRun run = runCliCapture(
        {"font-image", "--size", "12", "--display", "ST7920", "--output", dir.file("1")},
        dir.path());
    ASSERT_EQ(run.status, 0) << run.err;
    const Bytes one = readFile(dir.file("1"));
    // A 12-pixel row is padded to 2 bytes, so a glyph is 12 * 2 = 24 bytes and the image is 94 *
    // 94 * 24 = 212064. The file is complete even where the font has no glyph.
    EXPECT_EQ(one.size(), 94u * 94 * 24);
    // The bytes agree with glyphs for the same character and layout.
    const CliRun glyphs =
        runCliCapture({"glyphs", "--size", "12", "--display", "ST7920", "中"}, dir.path());
    ASSERT_EQ(glyphs.status, 0) << glyphs.err;
    // Both commands use the default font at the same size and display, so a glyph drawn alone must
    // equal its slot in the image, including where it sits in the cell.
    EXPECT_EQ(arrayBytes(glyphs.out).front(),
              Bytes(one.begin() + static_cast<long>(kZhong * 24),
                    one.begin() + static_cast<long>(kZhong * 24 + 24)));
}

TEST(FontImageCommand, BadOptionsAndUnwritableFilesAreRefused) {
    TempDir dir;
    struct Case {
        std::vector<std::string> arguments;
        int status;
        std::string message;
    };
    // Option values are matched exactly, so Auto is refused although auto is valid. Only the
    // output path in a directory that doesn't exist gives status 1, since that command line itself
    // is well formed, and the message must contain the path.
    for (const Case& c : {
             Case{{"font-image", "--charset", "big5"}, 2, "unknown character set 'big5'"},
             Case{{"font-image", "--jobs", "0"}, 2, "--jobs takes a number of threads"},
             Case{
                 {"font-image", "--overflow", "cut"}, 2, "--overflow takes fit or clip, not 'cut'"},
             Case{{"font-image", "--hinting", "Auto"}, 2, "--hinting takes auto, native,"},
             Case{{"font-image", "--size", "100"}, 2, "out of range"},
             Case{{"font-image", "--layout", "diagonal-msb"}, 2, "is not a scan"},
             Case{{"font-image", "--output", dir.file("no/such/dir/x.bin")},
                  1,
                  dir.file("no/such/dir/x.bin")},
         }) {
        const CliRun run = runCliCapture(c.arguments, dir.path());
        EXPECT_EQ(run.status, c.status) << c.arguments[1] << ": " << run.err;
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
}

// ---- decode of any size and layout ------------------------------------------------

TEST(DecodeAnyLayout, AnImageIsReadAtTheSizeAndLayoutGivenAndItsCharsetsAddress) {
    TempDir dir;
    // The hand-worked pages-lsb bytes of the 5x7 F, as glyph 1 of a GB2312 image
    // and at 中's GBK slot, 190 * (0xD6 - 0x81) + (0xD0 - 0x40 - 1).
    const Bytes f = {0x7F, 0x09, 0x09, 0x09, 0x41};
    // Glyph 0 is left blank and the F fills bytes 5-9, so reading from the wrong index would give
    // an empty drawing.
    Bytes two(10, 0);
    std::copy(f.begin(), f.end(), two.begin() + 5);
    writeFile(dir.file("two.bin"), two);
    constexpr std::size_t kGbkZhong = 190 * 85 + 143;
    // The image ends right after 中's slot, as it needs only to reach the glyph asked for. Slot
    // 16293 times 5 bytes is 81465, the byte offset the heading must show.
    Bytes gbk((kGbkZhong + 1) * 5, 0);
    std::copy(f.begin(), f.end(), gbk.begin() + kGbkZhong * 5);
    writeFile(dir.file("gbk.bin"), gbk);
    struct Case {
        std::vector<std::string> arguments;
        std::string heading;
    };
    // The two cases reach the glyph in different ways: by index with a named layout, and by
    // character through the charset's address rule. The second names a display, and its heading
    // must show that SSD1306 means pages-lsb.
    for (const Case& c : {
             Case{{"decode", "--plain", "--size", "5x7", "--layout", "pages-lsb", "--index", "1",
                   dir.file("two.bin")},
                  "glyph 1  byte 5  5x7 read as pages-lsb"},
             Case{{"decode", "--plain", "--size", "5x7", "--display", "SSD1306", "--charset", "gbk",
                   "--char", "中", dir.file("gbk.bin")},
                  "glyph 16293 '中'  byte 81465  5x7 read as pages-lsb"},
         }) {
        const CliRun decoded = runCliCapture(c.arguments, dir.path());
        ASSERT_EQ(decoded.status, 0) << decoded.err;
        EXPECT_NE(decoded.out.find(c.heading), std::string::npos) << decoded.out;
        const std::vector<Drawing> drawings = drawingsOfArt(decoded.out);
        ASSERT_EQ(drawings.size(), 1u);
        EXPECT_EQ(padded(drawings[0], 5), kF5x7.rows);
    }
}

TEST(DecodeAnyLayout, BadLayoutsSizesAndCharsetsAreUsageErrors) {
    TempDir dir;
    // The file exists and can be read, so the refusals below must come from the options and not
    // from the input.
    writeFile(dir.file("x.bin"), Bytes(10, 0));
    struct Case {
        std::vector<std::string> arguments;
        std::string message;
    };
    // A size such as 24x24 needs --layout or --display beside it, because raw bytes don't say how
    // they are packed. With a layout given, 257x9 is still refused as too large.
    for (const Case& c : {
             Case{{"decode", "--layout", "pages", dir.file("x.bin")},
                  "'pages' needs its bit order"},
             Case{{"decode", "--display", "LCD", dir.file("x.bin")}, "unknown display 'LCD'"},
             Case{{"decode", "--size", "24x24", dir.file("x.bin")},
                  "any WxH with --layout or --display"},
             Case{{"decode", "--size", "257x9", "--layout", "rows-msb", dir.file("x.bin")},
                  "unknown size '257x9'"},
             Case{{"decode", "--charset", "big5", "--layout", "rows-msb", dir.file("x.bin")},
                  "unknown character set 'big5'"},
         }) {
        const CliRun decoded = runCliCapture(c.arguments, dir.path());
        EXPECT_EQ(decoded.status, 2) << c.arguments[1];
        EXPECT_EQ(decoded.out, "");
        EXPECT_NE(decoded.err.find(c.message), std::string::npos) << decoded.err;
    }
}

}  // namespace
}  // namespace dotmold::testing
