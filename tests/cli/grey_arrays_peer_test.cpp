#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <tuple>

#include "core/text_encoding.h"
#include "engine/glyph_source.h"
#include "inspect/styled_source.h"
#include "output/lvgl_font.h"
#include "support/run_program.h"
#include "view_fixtures.h"

// Grey glyph arrays hold the font's coverage as lv_font_conv (npm, a real
// peer) quantises it: for the same font, size and bpp, each array's levels
// are the peer's glyph bitmap, pixel for pixel and level for level, wherever
// the cell puts it, and every glyph stands on one baseline. Both sides with
// the font's own hinting (--autohint-off against --hinting native).
namespace dotmold::testing {
namespace {

// The level of pixel (x, y) of rows packed first pixel high, each row ending
// on a byte: worked here from the packing's rule, not by dotmold's reader.
int packedLevel(const std::vector<std::uint8_t>& bytes, int width, int bpp, int x, int y) {
    const int rowBytes = (width * bpp + 7) / 8;
    const int bit = x * bpp;
    const int byte = bytes.at(static_cast<std::size_t>(y * rowBytes + bit / 8));
    return (byte >> (8 - bpp - bit % 8)) & ((1 << bpp) - 1);
}

struct GreyCase {
    int size;  // the em the peer draws at
    int bpp;
    std::string text;
    // The cell, when the ink does not fit a cell of that height at its own
    // em and is drawn at `size` instead; else size x size.
    std::optional<CellSize> cell = std::nullopt;
};

class GreyArraysPeer : public ::testing::TestWithParam<GreyCase> {};

TEST_P(GreyArraysPeer, LevelsAreTheCoverageLvFontConvQuantisesOnOneBaseline) {
    const GreyCase& c = GetParam();
    const std::string font = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    const std::string peer = LV_FONT_CONV;
    ASSERT_TRUE(std::filesystem::exists(peer))
        << peer << " is missing: scripts/install-deps.sh installs lv_font_conv";
    TempDir dir;
    const ProgramRun run = runProgram(
        peer, {"--font", font, "--size", std::to_string(c.size), "--bpp", std::to_string(c.bpp),
               "--symbols", c.text, "--format", "lvgl", "--no-compress", "--no-kerning",
               "--autohint-off", "-o", dir.file("peer.c")});
    ASSERT_EQ(run.status, 0) << run.err;
    std::ifstream file(dir.file("peer.c"));
    std::stringstream text;
    text << file.rdbuf();
    const Expected<output::BitmapFont> theirs = output::readLvglSource(text.str());
    ASSERT_TRUE(theirs.ok()) << theirs.message();

    const CellSize cellSize = c.cell.value_or(CellSize{c.size, c.size});
    const std::string size = std::to_string(cellSize.width) + "x" + std::to_string(cellSize.height);
    const CliRun ours =
        runCliCapture({"glyphs", "--font", font, "--size", size, "--bpp", std::to_string(c.bpp),
                       "--hinting", "native", "--halfwidth", "off", "--style", "c", c.text},
                      dir.path());
    ASSERT_EQ(ours.status, 0) << ours.err;
    if (c.cell) {
        EXPECT_NE(ours.err.find("so the font is drawn at " + std::to_string(c.size) + " px"),
                  std::string::npos)
            << ours.err;
    } else {
        EXPECT_EQ(ours.err, "");
    }
    const Expected<std::vector<StyledGlyph>> arrays = readStyledGlyphs(ours.out);
    ASSERT_TRUE(arrays.ok()) << arrays.message();

    const std::vector<char32_t> characters = *codePoints(c.text);
    ASSERT_EQ(arrays->size(), characters.size());
    std::optional<int> baseline;
    for (std::size_t k = 0; k < characters.size(); ++k) {
        const StyledGlyph& mine = (*arrays)[k];
        const output::FontGlyph* peerGlyph = nullptr;
        for (const output::FontGlyph& glyph : theirs->glyphs) {
            if (glyph.code == characters[k]) peerGlyph = &glyph;
        }
        ASSERT_NE(peerGlyph, nullptr) << utf8Of(characters[k]);
        ASSERT_EQ(mine.cell, cellSize);
        const TrimmedLevels cell = trimmedLevels(
            cellSize.width, cellSize.height,
            [&](int x, int y) { return packedLevel(mine.bytes, cellSize.width, c.bpp, x, y); });
        const TrimmedLevels box =
            trimmedLevels(peerGlyph->width, peerGlyph->height,
                          [&](int x, int y) { return int(peerGlyph->at(x, y)); });
        EXPECT_EQ(cell.levels, box.levels) << utf8Of(characters[k]);
        // The cell row of the baseline: the first inked row plus the rows of
        // ink above the baseline the peer gives that row.
        const int above = peerGlyph->top() - box.topRow;
        if (!baseline) baseline = cell.topRow + above;
        EXPECT_EQ(cell.topRow + above, *baseline) << utf8Of(characters[k]);
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, GreyArraysPeer,
                         ::testing::Values(GreyCase{20, 4, "A0%&wQoeOSc"},
                                           GreyCase{16, 2, "HMe4osC"}, GreyCase{24, 8, "Ab7"},
                                           // W and m are wider than the cell at its
                                           // height's em: the font is drawn smaller.
                                           GreyCase{8, 4, "Wm", CellSize{9, 12}},
                                           GreyCase{10, 2, "W", CellSize{10, 16}}));

}  // namespace
}  // namespace dotmold::testing
