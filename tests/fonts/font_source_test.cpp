/*
 * Checks how glyph sources are opened and how their ink is placed in fixed cells. The first tests
 * draw small BDF fonts by hand, write them to a temporary directory, open them and compare exact
 * pixels, which pins down the three ways the baseline is chosen: from the font's line, from the em
 * box, or from reference ideographs. Others cover cut ink, missing glyphs and the text of error
 * messages. The last tests open installed Debian fonts, where exact pixels are not fixed here, so
 * they measure proportions of the drawn shapes instead.
 */
#include "fonts/font_source.h"

#include <gtest/gtest.h>

#include "core/layout_fixtures.h"
#include "fontdata/bdf_fixture.h"

namespace dotmold {
namespace {

using testing::gridOf;

// Seven columns by nine rows. The foot turns right in the last row, so a grid that is mirrored or
// flipped does not match.
const std::vector<std::string> kMiddle = {
    "...#...", "#######", "#..#..#", "#..#..#", "#######",
    "...#...", "...#...", "...#...", "...##..",
};

// Ascent and descent are parameters because their sum decides the baseline rule in a 12-pixel
// cell: 10 + 2 fits, 12 + 3 does not. The glyphs stay the same, so any change in position comes
// from the rule.
testing::BdfFont fixtureFont(int ascent, int descent) {
    testing::BdfFont font;
    font.pixelSize = 12;
    font.ascent = ascent;
    font.descent = descent;
    font.advance = 12;
    font.glyphs = {
        {U'田', 0, -1, kMiddle},  // bottom row one below the baseline; no reference ideograph
        {U'g', 0, -2, {"###", "#.#", "###", "..#"}},         // two rows below the baseline
        {U'W', 0, 0, {"##############", "#............#"}},  // 14 wide
        {U' ', 0, 0, {}},
    };
    return font;
}

// Follows the path from source to cell: the source gives the ink and placeInk puts it into the
// cell. Positive dx moves right and positive dy moves down. A missing glyph records a failure and
// gives a blank cell, so the test can go on comparing.
PixelGrid cellOf(GlyphSource& source, char32_t character, CellSize cell, int dx = 0, int dy = 0) {
    const std::optional<Ink> ink = source.ink(character);
    EXPECT_TRUE(ink) << characterLabel(character);
    if (!ink) return PixelGrid(cell.width, cell.height);
    return placeInk(character, *ink, Placement{cell, dx, dy}).pixels;
}

// Leaves the hinting at its default. On failure it records the message and returns null, so
// callers must assert the result before using it.
std::unique_ptr<GlyphSource> opened(const std::string& font, CellSize cell) {
    Expected<std::unique_ptr<GlyphSource>> source = openGlyphSource(font, cell);
    EXPECT_TRUE(source.ok()) << font << ": " << source.message();
    return source.ok() ? std::move(*source) : nullptr;
}

// Without 国 中 永 是 the font's line places the baseline. Line 10 + 2 fits the 12-pixel cell: the
// baseline is row 10, so rows 0-9 stand on it and row 10 is the first below.
TEST(FontSources, ABitmapStrikeIsDrawnOnTheFontsBaselineCentredByInk) {
    testing::TempDir dir;
    const std::string path = testing::writeBdf(dir, "fixture.bdf", fixtureFont(10, 2));
    auto source = opened(path, {12, 12});
    ASSERT_TRUE(source);
    // Eight of the nine rows stand above the baseline, so they fill rows 2 to 9 and the foot is
    // row 10. Across, (12 - 7) / 2 rounds down to 2 blank columns on the left.
    EXPECT_EQ(cellOf(*source, U'田', {12, 12}), gridOf({
                                                    "............",
                                                    "............",
                                                    ".....#......",
                                                    "..#######...",
                                                    "..#..#..#...",
                                                    "..#..#..#...",
                                                    "..#######...",
                                                    ".....#......",
                                                    ".....#......",
                                                    ".....#......",
                                                    ".....##.....",
                                                    "............",
                                                }));
    // Two rows above and two below the baseline at row 10 give rows 8 to 11; (12 - 3) / 2 rounds
    // down to column 4.
    EXPECT_EQ(cellOf(*source, U'g', {12, 12}), gridOf({
                                                   "............",
                                                   "............",
                                                   "............",
                                                   "............",
                                                   "............",
                                                   "............",
                                                   "............",
                                                   "............",
                                                   "....###.....",
                                                   "....#.#.....",
                                                   "....###.....",
                                                   "......#.....",
                                               }));
    // --offset 1,-2 moves it right and up.
    EXPECT_EQ(cellOf(*source, U'g', {12, 12}, 1, -2), gridOf({
                                                          "............",
                                                          "............",
                                                          "............",
                                                          "............",
                                                          "............",
                                                          "............",
                                                          ".....###....",
                                                          ".....#.#....",
                                                          ".....###....",
                                                          ".......#....",
                                                          "............",
                                                          "............",
                                                      }));
    // A narrower cell: the ink is centred in it, the rows stay.
    auto narrow = opened(path, {8, 12});
    ASSERT_TRUE(narrow);
    // Now (8 - 3) / 2 rounds down to column 2, while the rows match those in the wider cell.
    EXPECT_EQ(cellOf(*narrow, U'g', {8, 12}), gridOf({
                                                  "........",
                                                  "........",
                                                  "........",
                                                  "........",
                                                  "........",
                                                  "........",
                                                  "........",
                                                  "........",
                                                  "..###...",
                                                  "..#.#...",
                                                  "..###...",
                                                  "....#...",
                                              }));
}

// Line 12 + 3 is taller than the cell: the em box fills it and the baseline
// lies round(0.12 * 12) = 1 row above the bottom, at row 11.
TEST(FontSources, ALineTallerThanTheCellPutsTheBaselineAtTheEmBox) {
    testing::TempDir dir;
    const std::string path = testing::writeBdf(dir, "tall.bdf", fixtureFont(12, 3));
    auto source = opened(path, {12, 12});
    ASSERT_TRUE(source);
    // With the baseline at row 11, the nine rows run from 3 to 11. The stroke is column 3 of the
    // drawing, shifted by 2 to column 5; the foot also lights column 6.
    const PixelGrid middle = cellOf(*source, U'田', {12, 12});
    EXPECT_TRUE(middle.at(5, 3));  // the top of the stroke
    EXPECT_FALSE(middle.at(5, 2));
    EXPECT_TRUE(middle.at(6, 11));  // the foot, one row below the baseline
}

// With reference ideographs their ink, together, is centred: 国 reaches 7
// rows above the baseline, 是 2 below; 9 rows in 12 leave 1 above, so the
// baseline is row 1 + 7 = 8, whatever the font's line says.
TEST(FontSources, TheReferenceIdeographsInkIsCentredAndPlacesTheBaseline) {
    testing::TempDir dir;
    // The same 12 + 3 line that put the baseline at row 11 in the test above, so a baseline at row
    // 8 can only come from the ideographs.
    testing::BdfFont font = fixtureFont(12, 3);
    // Six rows from offset 1 reach 7 above the baseline. The other glyph has five rows from offset
    // -2, so it runs from 3 above to 2 below, and the two together span 7 + 2 = 9 rows.
    font.glyphs.push_back({U'国', 0, 1, {"#####", "#...#", "#####", "#...#", "#...#", "#####"}});
    font.glyphs.push_back({U'是', 0, -2, {"###", "#.#", "###", ".#.", ".##"}});
    const std::string path = testing::writeBdf(dir, "reference.bdf", font);
    auto source = opened(path, {12, 12});
    ASSERT_TRUE(source);
    // 国: top row 7 above the baseline (yOffset 1 + 6 rows), so rows 1 to 6.
    const PixelGrid guo = cellOf(*source, U'国', {12, 12});
    // Column 3 is the left side of the box, (12 - 5) / 2 rounded down, and is lit in all six rows.
    // Testing it just outside both ends fixes the exact position.
    EXPECT_TRUE(guo.at(3, 1));
    EXPECT_FALSE(guo.at(3, 0));
    EXPECT_TRUE(guo.at(3, 6));
    EXPECT_FALSE(guo.at(3, 7));
    // 是: bottom row 2 below the baseline, so rows 5 to 9.
    const PixelGrid shi = cellOf(*source, U'是', {12, 12});
    // Three columns start at column 4. The last row of the drawing leaves its first column blank,
    // so the bottom is tested at column 5.
    EXPECT_TRUE(shi.at(4, 5));
    EXPECT_TRUE(shi.at(5, 9));
    EXPECT_FALSE(shi.at(5, 10));
    // g (two rows below the baseline) ends on row 9 too.
    EXPECT_TRUE(cellOf(*source, U'g', {12, 12}).at(6, 9));
}

TEST(FontSources, WideInkIsCutAndSpacesAreBlank) {
    testing::TempDir dir;
    const std::string path = testing::writeBdf(dir, "fixture.bdf", fixtureFont(10, 2));
    auto source = opened(path, {12, 12});
    ASSERT_TRUE(source);
    // Both characters have glyphs, so Error has nothing to refuse: ink that is too wide gives a
    // warning and a clipped flag, not a failure.
    Expected<GlyphRun> run =
        renderText(*source, {U'W', U' '}, {CellSize{12, 12}}, MissingGlyphs::Error);
    ASSERT_TRUE(run.ok()) << run.message();
    EXPECT_TRUE(run->glyphs[0].clipped);
    EXPECT_TRUE(run->glyphs[0].pixels.at(0, 8));   // column 1 of 14 lands on column 0
    EXPECT_TRUE(run->glyphs[0].pixels.at(11, 8));  // column 12 lands on column 11
    EXPECT_FALSE(run->glyphs[0].pixels.at(0, 9));  // the ends of row 2 are cut off
    // A blank cell of full size, and no warning: the single warning below is for 'W'.
    EXPECT_EQ(run->glyphs[1].pixels, PixelGrid(12, 12));
    ASSERT_EQ(run->warnings.size(), 1u);
    EXPECT_NE(run->warnings[0].find("'W' (U+0057)"), std::string::npos);
}

TEST(FontSources, BadFontsAreRefusedWithWhatToDo) {
    testing::TempDir dir;
    const std::string bdf = testing::writeBdf(dir, "fixture.bdf", fixtureFont(10, 2));
    // A file that exists and has a font's extension but is not a font, to tell the unreadable case
    // from the absent one.
    testing::writeFile(dir.file("text.ttf"), {'h', 'e', 'l', 'l', 'o', '\n'});
    struct Case {
        std::string font;
        CellSize cell;
        std::string message;
    };
    // Each case fails for its own reason: no strike of that size, no matching family, no such
    // file, and a file that is not a font. A bitmap font of 12 pixels is refused at 16 and not
    // scaled up.
    for (const Case& c : {
             Case{bdf,
                  {16, 16},
                  "font " + bdf +
                      " has no strike of 16 pixels (its strikes: 12 pixels); give a --size of "
                      "one of them, or a scalable font"},
             Case{"No Such Family Anywhere",
                  {24, 24},
                  "no installed font matches 'No Such Family Anywhere'; give an installed font "
                  "(fc-list lists them) or a font file"},
             Case{dir.file("none.ttf"),
                  {24, 24},
                  "cannot open font file " + dir.file("none.ttf") + ": No such file or directory"},
             Case{dir.file("text.ttf"),
                  {24, 24},
                  "cannot open font file " + dir.file("text.ttf") +
                      ": not a font file FreeType can read"},
         }) {
        Expected<std::unique_ptr<GlyphSource>> source = openGlyphSource(c.font, c.cell);
        ASSERT_FALSE(source.ok()) << c.font;
        // Looks for the text inside the message, so a prefix or suffix is allowed. The
        // missing-glyph message further down is compared whole.
        EXPECT_NE(source.message().find(c.message), std::string::npos) << source.message();
    }
    // The font refused above at 16 pixels opens at 12, so only the size was wrong.
    auto source = opened(bdf, {12, 12});
    ASSERT_TRUE(source);
    // One character without a glyph fails the whole run, although the other one is in the font.
    Expected<GlyphRun> run =
        renderText(*source, {U'田', U'文'}, {CellSize{12, 12}}, MissingGlyphs::Error);
    ASSERT_FALSE(run.ok());
    EXPECT_EQ(run.message(), "font " + bdf +
                                 " has no glyph for '文' (U+6587); choose a font that has it, "
                                 "or give --missing blank");
}

// ---- Debian's fonts -----------------------------------------------------------

struct Reach {
    // The outermost lit rows and columns, both ends included; -1 means that the grid has no lit
    // pixel.
    int top = -1, bottom = -1, left = -1, right = -1;
    int longestColumn = 0, longestRow = 0;  // longest runs of lit pixels
};

// Two passes, because a run must be followed without a break in its own direction: down each
// column first, which also collects the extent, then along each row.
Reach reachOf(const PixelGrid& grid) {
    Reach reach;
    for (int x = 0; x < grid.width(); ++x) {
        int run = 0;
        for (int y = 0; y < grid.height(); ++y) {
            // A blank pixel resets the run, and it starts again at 0 in each column: lit, lit,
            // blank, lit counts 1, 2, 0, 1 and leaves a longest run of 2.
            run = grid.at(x, y) ? run + 1 : 0;
            reach.longestColumn = std::max(reach.longestColumn, run);
            if (!grid.at(x, y)) continue;
            // Top needs the unset check because -1 is smaller than any row. Bottom can take the
            // maximum directly, as -1 loses to any row.
            if (reach.top < 0 || y < reach.top) reach.top = y;
            reach.bottom = std::max(reach.bottom, y);
            if (reach.left < 0 || x < reach.left) reach.left = x;
            reach.right = std::max(reach.right, x);
        }
    }
    for (int y = 0; y < grid.height(); ++y) {
        int run = 0;
        for (int x = 0; x < grid.width(); ++x) {
            run = grid.at(x, y) ? run + 1 : 0;
            reach.longestRow = std::max(reach.longestRow, run);
        }
    }
    return reach;
}

// 中 is a box crossed by one long stroke; 一 one long row. Both centred
// across, 中 also up and down (a reference ideograph), the stroke nearly the
// cell's height; x and A stand on one baseline, 中 reaches it; no hanzi
// (是 人 她 使 reach low) is cut off.
void expectRecognisable(GlyphSource& source, CellSize cell) {
    // The checks below pick glyphs by index in this order: 0 is 中, 1 is 一, 2 is x and 3 is A. The
    // last four are there only for the warning check.
    Expected<GlyphRun> run =
        renderText(source, {U'中', U'一', U'x', U'A', U'是', U'人', U'她', U'使'}, {cell},
                   MissingGlyphs::Error);
    ASSERT_TRUE(run.ok()) << run.message();
    // Cut ink raises a warning, so an empty list means that every glyph fitted. GoogleTest
    // evaluates the streamed front() only when the check fails, that is, when the list has an
    // entry.
    EXPECT_TRUE(run->warnings.empty()) << run->warnings.front();
    const Reach middle = reachOf(run->glyphs[0].pixels);
    // Integer division rounds down: at least 9 of 12 rows, 19 of 24 or 25 of 32.
    EXPECT_GE(middle.longestColumn, cell.height * 8 / 10);
    EXPECT_GE(middle.longestRow, cell.width / 2);
    // Compares the left and right margins. A difference of 1 is allowed because odd ink cannot be
    // centred in an even cell: columns 1 to 9 of 12 leave margins of 1 and 2.
    EXPECT_LE(std::abs(middle.left - (cell.width - 1 - middle.right)), 1);
    const Reach one = reachOf(run->glyphs[1].pixels);
    // At least 8 lit pixels in a row at 12, 16 at 24 and 22 at 32.
    EXPECT_GE(one.longestRow, cell.width * 7 / 10);
    // The bar may thicken with the cell: its first and last rows may be 1 apart at 12, 3 at 24 and
    // 4 at 32.
    EXPECT_LE(one.bottom - one.top, cell.height / 8);
    EXPECT_LE(std::abs(middle.top - (cell.height - 1 - middle.bottom)), 1);
    // The first row below x. A must end on the same row, and 中 must reach at least as low.
    const int baseline = reachOf(run->glyphs[2].pixels).bottom + 1;
    EXPECT_EQ(reachOf(run->glyphs[3].pixels).bottom + 1, baseline);
    EXPECT_GE(middle.bottom + 1, baseline);
}

TEST(DebianFonts, WenQuanYisTwelvePixelStrikeDrawsHanzi) {
    auto source = opened("WenQuanYi Bitmap Song", {12, 12});
    ASSERT_TRUE(source);
    // The family name has been resolved to a file, and the extension shows that the bitmap font
    // was picked.
    EXPECT_TRUE(source->name().ends_with(".pcf")) << source->name();
    expectRecognisable(*source, {12, 12});
    auto byDefault = opened("", {12, 12});
    ASSERT_TRUE(byDefault);
    // At this size the default must resolve to the same file as the family name does.
    EXPECT_EQ(byDefault->name(), source->name());
}

TEST(DebianFonts, ZenHeiDrawsHanziAt24And32) {
    // One family has to serve both sizes, and at each size the default must resolve to the same
    // file as the named family.
    for (CellSize cell : {CellSize{24, 24}, CellSize{32, 32}}) {
        auto source = opened("WenQuanYi Zen Hei", cell);
        ASSERT_TRUE(source);
        EXPECT_NE(source->name().find("wqy-zenhei"), std::string::npos) << source->name();
        expectRecognisable(*source, cell);
        auto byDefault = opened("", cell);
        ASSERT_TRUE(byDefault);
        EXPECT_EQ(byDefault->name(), source->name());
    }
}

}  // namespace
}  // namespace dotmold
