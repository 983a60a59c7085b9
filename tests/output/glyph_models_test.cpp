/*
 * Follows glyphs on their way to source text: a layout put into words, pixel grids packed into a
 * SourceModel of byte arrays and number tables, and such a model written out in several styles.
 * The expected strings are compared whole, blank lines included, so a change in the wording or
 * spacing of the output shows up here. The last test enters through the command line instead, with
 * a font file in a temporary directory, and checks exit status and messages.
 */
#include "output/glyph_models.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "output/output_fixtures.h"
#include "output/style.h"
#include "support/fixture_fonts.h"

namespace dotmold::output {
namespace {

using testing::drawn;
using testing::lines;

TEST(DescribeEngineLayout, SaysWhereEveryPixelGoes) {
    // The layout is named pages-lsb, with the name it was asked for by in parentheses.
    EXPECT_EQ(describeEngineLayout(*parseLayout("column-lsb")),
              "pages-lsb (column-lsb): in pages of 8 rows from the top, one word a column of the "
              "page, left to right; 8-bit words, the first pixel of a word its least significant "
              "bit");
    // The text names the mirroring before the turn, although the list gives rot90 before mirror.
    EXPECT_EQ(describeEngineLayout(*parseLayout("rows-msb,word16le,invert,rot90,mirror")),
              "rows-msb,word16le,invert,rot90,mirror: row by row from the top, each row left to "
              "right; 16-bit words, low byte first, the first pixel of a word its most "
              "significant bit; a lit pixel is 0; the glyph mirrored left to right first; the "
              "glyph turned 90 degrees clockwise first");
}

// Two proportional glyphs, 3 and 9 pixels wide, 2 rows tall, in rows-msb.
GlyphArrays twoProportionalGlyphs() {
    GlyphArrays arrays;
    arrays.layout = *parseLayout("row-msb");
    // Neither glyph is 8 wide: the expected widths 3 and 9 come from the drawn grids, not from the
    // cell.
    arrays.cell = {8, 2};
    arrays.proportional = true;
    arrays.glyphs.push_back({U'i', drawn({"#..", ".#."}), false, false});
    arrays.glyphs.push_back({U'W', drawn({"#.......#", "........."}), false, false});
    return arrays;
}

TEST(GlyphArraysModel, BytesWidthsAndOffsets) {
    const SourceModel model = glyphArraysModel(twoProportionalGlyphs());
    // The size is asserted first because indexing a shorter vector below would be undefined.
    ASSERT_EQ(model.arrays.size(), 2u);
    EXPECT_EQ(model.arrays[0].name, "gm0");
    EXPECT_EQ(model.arrays[0].comments.front(), "gm0: i  U+0069  3x2");
    // Rows of one byte (3 pixels), then of two bytes (9 pixels): bit 7 the leftmost.
    EXPECT_EQ(model.arrays[0].rows.front().bytes, (std::vector<std::uint8_t>{0x80, 0x40}));
    EXPECT_EQ(model.arrays[1].rows.front().bytes,
              (std::vector<std::uint8_t>{0x80, 0x80, 0x00, 0x00}));
    ASSERT_EQ(model.numbers.size(), 2u);
    EXPECT_EQ(model.numbers[0].name, "gm_width");
    EXPECT_EQ(model.numbers[0].values, (std::vector<std::uint32_t>{3, 9}));
    EXPECT_EQ(model.numbers[1].name, "gm_offset");
    // An offset counts the bytes before a glyph: 'i' takes 2 rows of 1 byte, so 'W' starts at 2.
    // Its own 4 bytes show nowhere, as the table has no closing entry.
    EXPECT_EQ(model.numbers[1].values, (std::vector<std::uint32_t>{0, 2}));
}

TEST(NumberTables, EveryStyleWritesThemAsNumbers) {
    SourceModel model;
    // 300 does not fit a byte, so the entries need 16 bits: uint16_t in C, DW in A51. With no
    // glyph arrays in the model, the expected texts hold just this table and its frame.
    model.numbers.push_back({"gm_width", {"widths"}, {3, 300}});
    const struct {
        Style style;
        std::string expected;
    } cases[] = {
        {Style::C, lines({"#include <stdint.h>", "", "extern const uint16_t gm_width[2];", "", "",
                          "/* widths */", "const uint16_t gm_width[2] = {", "    3,300,", "};"})},
        {Style::Sdcc,
         lines({"extern __code const unsigned int gm_width[2];", "", "", "/* widths */",
                "__code const unsigned int gm_width[2] = {", "    3,300,", "};"})},
        {Style::A51, lines({"        PUBLIC  gm_width", "?CO?DOTMOLD SEGMENT CODE",
                            "        RSEG    ?CO?DOTMOLD", "", "; widths",
                            "; DW: each number two bytes, high byte first",
                            "gm_width:", "        DW      3,300", "", "        END"})},
        {Style::Python, lines({"", "# widths", "gm_width = (3, 300,)"})},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(std::string(styleName(test.style)));
        const Expected<std::string> text = renderSource(model, test.style, {});
        ASSERT_TRUE(text.ok()) << text.message();
        EXPECT_EQ(*text, test.expected);
    }
}

struct CliRun {
    int status;
    std::string out;
    std::string err;
};

CliRun runCli(const std::vector<std::string>& arguments, const std::filesystem::path& dir) {
    std::ostringstream out, err;
    // The qualification is needed: inside this function a plain runCli finds the two-argument
    // helper, which hides the one in dotmold.
    const int status = dotmold::runCli(arguments, out, err, dir);
    return {status, out.str(), err.str()};
}

TEST(GlyphsFormats, WhatAGfxFontCannotBeIsRefused) {
    dotmold::testing::TempDir dir;
    dotmold::testing::writeHzk16(dir.path(), {});
    const std::string font = (dir.path() / "Hzk16.fnb").string();
    // Status 2 goes with options that are wrong or do not go together, status 1 with a valid
    // command whose glyphs do not fit the format. In the last case U+4E2D to U+6587 spans 5,979
    // codes, far over 256, though just two characters are asked for.
    const struct {
        std::vector<std::string> arguments;
        int status;
        const char* says;
    } cases[] = {
        {{"glyphs", "--font", font, "--format", "bmp", "中"},
         2,
         "--format takes arrays, gfx, u8g2, lvgl, lvgl-bin or bdf"},
        {{"glyphs", "--font", font, "--format", "gfx", "--style", "c", "中"}, 2, "--style c"},
        {{"glyphs", "--font", font, "--format", "gfx", "--header", "g.h", "中"}, 2, "--header"},
        {{"glyphs", "--font", font, "--style", "python", "--header", "g.h", "中"}, 2, "not python"},
        {{"glyphs", "--font", font, "--format", "gfx", "中文"}, 1, "at most 256 codes"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.says);
        const CliRun result = runCli(test.arguments, dir.path());
        EXPECT_EQ(result.status, test.status);
        // A refused run must leave standard output empty, so that a redirected file never holds
        // half a font.
        EXPECT_EQ(result.out, "");
        EXPECT_NE(result.err.find(test.says), std::string::npos) << result.err;
    }
}

}  // namespace
}  // namespace dotmold::output
