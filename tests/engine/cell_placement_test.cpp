// Cells placed from the run as a whole: half-width cells for narrow
// characters, one baseline moved so the text's ink fits, glyphs moved on
// their own where it cannot, a font drawn smaller, and the failure naming
// what would be cut. Every expected cell below is drawn by hand.

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

#include "core/layout_fixtures.h"
#include "engine/glyph_source.h"

namespace dotmold {
namespace {

using testing::gridOf;

// A source that hands out fixed ink; `smaller` holds the inks it has when
// drawn at another em (atEm), for the fitting by size.
class FixedSource final : public GlyphSource {
  public:
    // A character absent from this map gets nullopt from ink(), which means the font lacks it. A
    // blank such as the space needs an entry with a 0x0 grid instead.
    std::map<char32_t, Ink> glyphs;
    // Keyed by em in pixels, then by character. A size not listed makes atEm() return null, so
    // leaving the map empty gives a font of a single size.
    std::map<int, std::map<char32_t, Ink>> smaller;

    std::optional<Ink> ink(char32_t character) override {
        const auto found = glyphs.find(character);
        if (found == glyphs.end()) return std::nullopt;
        return found->second;
    }
    std::optional<FontGlyph> glyph(char32_t) override { return std::nullopt; }
    FontMetrics metrics() const override { return {}; }
    std::string name() const override { return "font fixed.bdf"; }
    Expected<std::unique_ptr<GlyphSource>> copy() const override {
        // Both maps go along with the copy, so it has the same ink and the same smaller sizes.
        return std::unique_ptr<GlyphSource>(new FixedSource(*this));
    }
    std::unique_ptr<GlyphSource> atEm(int pixels) const override {
        const auto found = smaller.find(pixels);
        if (found == smaller.end()) return nullptr;
        // The new source gets the ink of this size alone. Its own `smaller` stays empty, so it
        // can't be shrunk a second time.
        auto source = std::make_unique<FixedSource>();
        source->glyphs = found->second;
        return source;
    }
};

// left and top are the column and row of the cell where the grid's top left pixel goes before any
// fitting. They may be negative or lie past the cell's edge, which is how the tests make ink that
// doesn't fit.
Ink inkAt(const std::vector<std::string>& rows, int left, int top) {
    Ink ink;
    ink.pixels = gridOf(rows);
    ink.left = left;
    ink.top = top;
    ink.advance = 6;
    return ink;
}

// Sets Overflow::Fit explicitly, since a bare Placement{cell} clips; the tests that want ink cut
// off rely on that default or set Clip themselves.
Placement fitIn(CellSize cell, HalfWidth halfwidth = HalfWidth::Off) {
    Placement placement{cell};
    placement.overflow = Overflow::Fit;
    placement.halfwidth = halfwidth;
    return placement;
}

const std::vector<std::string> kBar = {"#", "#", "#"};               // 1x3
// Asymmetric both ways, so a mirrored or flipped result can't pass for the right one.
const std::vector<std::string> kHook = {"##.", "#..", "#.#"};        // 3x3
// Five columns go into a whole 6-column cell but not into its half of 3, which is what the test of
// the narrow glyph needs.
const std::vector<std::string> kWide = {"#...#", "#.#.#", ".#.#."};  // 5x3, a narrow W

TEST(HalfWidthCells, NarrowCharactersGetHalfTheWidthAndTheirInkCentred) {
    FixedSource source;
    source.glyphs[U'i'] = inkAt(kBar, 2, 1);
    source.glyphs[U'中'] = inkAt(kHook, 1, 1);
    // An empty grid has no ink to centre; the space still has to come out as a blank cell of the
    // half width, 3x5.
    source.glyphs[U' '] = Ink{PixelGrid(0, 0), 0, 0, 3};
    Expected<GlyphRun> run = renderText(source, {U'i', U'中', U' '}, fitIn({6, 5}, HalfWidth::Auto),
                                        MissingGlyphs::Error);
    ASSERT_TRUE(run.ok()) << run.message();
    // 6 columns: half cells of 3; i's one column at floor((3 - 1) / 2) = 1.
    EXPECT_EQ(run->glyphs[0].pixels, gridOf({"...", ".#.", ".#.", ".#.", "..."}));
    // The wide character keeps the whole cell and the source's own position: left 1 and top 1 put
    // the hook in columns 1 to 3 and rows 1 to 3.
    EXPECT_EQ(run->glyphs[1].pixels, gridOf({"......", ".##...", ".#....", ".#.#..", "......"}));
    EXPECT_EQ(run->glyphs[2].pixels, PixelGrid(3, 5));
    EXPECT_TRUE(run->warnings.empty());
    // Off: every character in the whole cell, as the source places it.
    Placement off = fitIn({6, 5});
    run = renderText(source, {U'i'}, off, MissingGlyphs::Error);
    ASSERT_TRUE(run.ok());
    EXPECT_EQ(run->glyphs[0].pixels, gridOf({"......", "..#...", "..#...", "..#...", "......"}));
    // 7 columns: half cells of ceil(7 / 2) = 4.
    EXPECT_EQ(halfCellWidth({7, 7}), 4);
    EXPECT_EQ(halfCellWidth({16, 16}), 8);
    EXPECT_EQ(halfCellWidth({12, 12}), 6);
}

TEST(HalfWidthCells, ANarrowGlyphWiderThanItsHalfCellKeepsTheWholeCellUnlessClipped) {
    FixedSource source;
    source.glyphs[U'W'] = inkAt(kWide, 0, 1);
    Expected<GlyphRun> fitted =
        renderText(source, {U'W'}, fitIn({6, 5}, HalfWidth::Auto), MissingGlyphs::Error);
    ASSERT_TRUE(fitted.ok()) << fitted.message();
    // Five columns don't go into the half cell of 3, so the glyph falls back to the whole 6-column
    // cell at the source's left 0 and top 1, with nothing cut.
    EXPECT_EQ(fitted->glyphs[0].pixels, gridOf({"......", "#...#.", "#.#.#.", ".#.#..", "......"}));
    EXPECT_FALSE(fitted->glyphs[0].clipped);

    Placement clip = fitIn({6, 5}, HalfWidth::Auto);
    // With Clip there is no fallback to the whole cell: the half width stands and the ink is cut
    // to it.
    clip.overflow = Overflow::Clip;
    Expected<GlyphRun> cut = renderText(source, {U'W'}, clip, MissingGlyphs::Error);
    ASSERT_TRUE(cut.ok());
    // Five columns centred in three: left = floor((3 - 5) / 2) = -1.
    EXPECT_EQ(cut->glyphs[0].pixels, gridOf({"...", "...", ".#.", "#.#", "..."}));
    // With the ink starting at column -1, its columns 0 and 4 fall outside and 1 to 3 remain:
    // #...# leaves a blank row, #.#.# leaves .#. and .#.#. leaves #.#, so ink is lost on both
    // sides.
    EXPECT_TRUE(cut->glyphs[0].clipped);
    EXPECT_EQ(cut->cut, std::vector<char32_t>{U'W'});
}

TEST(FittedRuns, TheOneBaselineMovesAsLittleAsLetsTheTextFit) {
    struct Case {
        const char* what;
        int topA, topB;  // the rows the source puts a's and b's ink at
        std::vector<std::string> a, b;
    };
    // The shift follows from the rows both glyphs cover together, each being 3 rows high. Tops 1
    // and 2 cover rows 1 to 4, inside 0 to 4, so nothing moves. Tops -1 and 1 cover -1 to 3 and
    // need +1; tops 1 and 3 cover 1 to 5 and need -1. Both glyphs take the same shift, so their
    // distance stays as the source has it.
    for (const Case& c : {
             Case{"fits where the source puts it: unmoved",
                  1,
                  2,
                  {"...", "##.", "#..", "#.#", "..."},
                  {"...", "...", "#..", "#..", "#.."}},
             Case{"a one row above the cell: both one row down",
                  -1,
                  1,
                  {"##.", "#..", "#.#", "...", "..."},
                  {"...", "...", "#..", "#..", "#.."}},
             Case{"b one row below the cell: both one row up",
                  1,
                  3,
                  {"##.", "#..", "#.#", "...", "..."},
                  {"...", "...", "#..", "#..", "#.."}},
         }) {
        FixedSource source;
        source.glyphs[U'a'] = inkAt(kHook, 0, c.topA);
        source.glyphs[U'b'] = inkAt(kBar, 0, c.topB);
        Expected<GlyphRun> run =
            renderText(source, {U'a', U'b'}, fitIn({3, 5}), MissingGlyphs::Error);
        ASSERT_TRUE(run.ok()) << c.what << ": " << run.message();
        EXPECT_EQ(run->glyphs[0].pixels, gridOf(c.a)) << c.what;
        EXPECT_EQ(run->glyphs[1].pixels, gridOf(c.b)) << c.what;
        EXPECT_TRUE(run->cut.empty()) << c.what;
        // A shift shared by the whole run keeps the glyphs aligned with each other, so it is made
        // without a warning.
        EXPECT_TRUE(run->warnings.empty()) << c.what;
    }
}

TEST(FittedRuns, ProportionalGlyphsShareTheMovedBaselineToo) {
    FixedSource source;
    source.glyphs[U'a'] = inkAt(kHook, 4, -1);  // rows -1..1
    source.glyphs[U'b'] = inkAt(kBar, 2, 1);    // rows 1..3
    // HalfWidth::Auto is set on purpose, to show that proportional placement overrides it: b comes
    // out 1 ink column + 1 blank = 2 columns wide, where half of the 8-column cell would be 4.
    Placement placement = fitIn({8, 5}, HalfWidth::Auto);
    placement.proportional = true;
    Expected<GlyphRun> run = renderText(source, {U'a', U'b'}, placement, MissingGlyphs::Error);
    ASSERT_TRUE(run.ok()) << run.message();
    // Trimmed to the ink and one blank column; both one row down; no half cells.
    EXPECT_EQ(run->glyphs[0].pixels, gridOf({"##..", "#...", "#.#.", "....", "...."}));
    EXPECT_EQ(run->glyphs[1].pixels, gridOf({"..", "..", "#.", "#.", "#."}));
}

// Together the glyphs cover rows -1 to 5, seven rows for a cell of five, so no common shift can
// work. Each then moves by the least that brings it inside: a by +1, g by -1 and o by 0.
TEST(FittedRuns, GlyphsMoveOnTheirOwnWhereTheTextIsTallerThanTheCell) {
    FixedSource source;
    source.glyphs[U'a'] = inkAt(kHook, 0, -1);  // rows -1..1
    source.glyphs[U'o'] = inkAt(kBar, 0, 1);    // rows 1..3: in the cell
    source.glyphs[U'g'] = inkAt(kBar, 2, 3);    // rows 3..5: one below
    Expected<GlyphRun> run =
        renderText(source, {U'a', U'o', U'g'}, fitIn({3, 5}), MissingGlyphs::Error);
    ASSERT_TRUE(run.ok()) << run.message();
    EXPECT_EQ(run->glyphs[0].pixels, gridOf({"##.", "#..", "#.#", "...", "..."}));
    EXPECT_EQ(run->glyphs[1].pixels, gridOf({"...", "#..", "#..", "#..", "..."}));
    EXPECT_EQ(run->glyphs[2].pixels, gridOf({"...", "...", "..#", "..#", "..#"}));
    // Both moved glyphs share one warning, which lists them in text order and leaves out o.
    ASSERT_EQ(run->warnings.size(), 1u);
    EXPECT_EQ(run->warnings[0],
              "font fixed.bdf: the ink of the text spans 7 rows, more than the 3x5 cell holds, "
              "so these glyphs move up or down into the cell, off the others' baseline: 'a' "
              "(U+0061), 'g' (U+0067) (a larger --size keeps them on it; --overflow clip cuts "
              "them instead)");
    // a and g are marked moved, o (on the baseline) not.
    EXPECT_TRUE(run->glyphs[0].moved);
    EXPECT_FALSE(run->glyphs[1].moved);
    EXPECT_TRUE(run->glyphs[2].moved);
    // Clipped instead: the source's rows, cut.
    Placement clip{CellSize{3, 5}};
    run = renderText(source, {U'a', U'o', U'g'}, clip, MissingGlyphs::Error);
    ASSERT_TRUE(run.ok());
    // At top -1 the hook's first row is lost and its other two land on rows 0 and 1. g loses its
    // last row, row 5, in the same way.
    EXPECT_EQ(run->glyphs[0].pixels, gridOf({"#..", "#.#", "...", "...", "..."}));
    EXPECT_EQ(run->cut, (std::vector<char32_t>{U'a', U'g'}));
    // moved reports a shift made by fitting, so a glyph that was clipped in place doesn't carry
    // it.
    EXPECT_FALSE(run->glyphs[0].moved);
}

TEST(FittedRuns, AScalableFontIsDrawnSmallerWhereAGlyphIsTallerThanTheCell) {
    FixedSource source;
    // Six rows exceed the cell's five at whatever height they are put, so moving can't help and a
    // smaller size has to be tried.
    const std::vector<std::string> tall = {"#", "#", "#", "#", "#", "#"};  // 6 rows
    source.glyphs[U'l'] = inkAt(tall, 1, 0);
    source.smaller[4] = {{U'l', inkAt(kBar, 1, 1)}};  // at 4 px: 3 rows
    Expected<GlyphRun> run = renderText(source, {U'l'}, fitIn({3, 5}), MissingGlyphs::Error);
    ASSERT_TRUE(run.ok()) << run.message();
    // em tells the caller which size was used in the end, 4, after the ink at 5 px, the cell's
    // height, turned out too tall.
    EXPECT_EQ(run->em, 4);
    // The placement comes from the smaller ink's own left 1 and top 1, not from those of the ink
    // it replaces.
    EXPECT_EQ(run->glyphs[0].pixels, gridOf({"...", ".#.", ".#.", ".#.", "..."}));
    ASSERT_EQ(run->warnings.size(), 1u);
    EXPECT_EQ(run->warnings[0],
              "font fixed.bdf: the ink of 'l' (U+006C) does not fit the 3x5 cell at 5 px, so the "
              "font is drawn at 4 px (--overflow clip keeps 5 px and cuts the ink off)");
}

TEST(FittedRuns, WhatNoSizeLetsFitFailsNamingTheCharactersAndTheWayOut) {
    // `smaller` stays empty here, so atEm() returns null for every size and the message can say
    // that the font has glyphs of one size.
    FixedSource source;
    const std::vector<std::string> tall = {"#", "#", "#", "#", "#", "#"};
    source.glyphs[U'l'] = inkAt(tall, 1, 0);
    source.glyphs[U'o'] = inkAt(kBar, 1, 1);
    Expected<GlyphRun> failed =
        renderText(source, {U'o', U'l'}, fitIn({3, 5}), MissingGlyphs::Error);
    ASSERT_FALSE(failed.ok());
    // o fits and is not named, although it comes first in the text; the message lists what would
    // be cut, not the whole run.
    EXPECT_EQ(failed.message(),
              "the ink of 'l' (U+006C) does not fit the 3x5 cell in font fixed.bdf, which has "
              "glyphs of one size; give a larger --size, or --overflow clip to cut it off");
    // placeText leaves the way out to its caller: the run, clipped, and what was cut.
    Expected<GlyphRun> placed =
        placeText(source, {U'o', U'l'}, fitIn({3, 5}), MissingGlyphs::Error);
    ASSERT_TRUE(placed.ok());
    // The same input succeeds here even with Overflow::Fit: the caller has to look at cut to learn
    // that ink was lost.
    EXPECT_EQ(placed->cut, std::vector<char32_t>{U'l'});
    // The six rows start at row 0, so the sixth falls below the cell and five remain.
    EXPECT_EQ(placed->glyphs[1].pixels, gridOf({".#.", ".#.", ".#.", ".#.", ".#."}));
    // An offset that pushes ink out is the user's: no glyph moves back on its own.
    Placement moved = fitIn({3, 5});
    // The bar's rows 1 to 3 become 4 to 6, of which the cell holds row 4 alone. Without the offset
    // it would fit, so the message blames the offset and not the font.
    moved.offsetY = 3;
    failed = renderText(source, {U'o'}, moved, MissingGlyphs::Error);
    ASSERT_FALSE(failed.ok());
    EXPECT_EQ(failed.message(),
              "the ink of 'o' (U+006F) does not fit the 3x5 cell in font fixed.bdf moved by "
              "--offset; give a smaller --offset, or --overflow clip to cut it off");
}

// Debian's unicode-data: every code point of East Asian Width Na or H is
// narrow, and no other.
TEST(NarrowCharacters, AreTheNarrowAndHalfWidthOnesOfUnicodesTable) {
    std::ifstream table("/usr/share/unicode/EastAsianWidth.txt");
    ASSERT_TRUE(table) << "EastAsianWidth.txt is missing: scripts/install-deps.sh installs "
                          "unicode-data";
    // One flag for each code point from 0 to 0x10FFFF. They start false, so a code point that the
    // table doesn't list counts as not narrow.
    std::vector<bool> narrow(0x110000, false);
    std::string line;
    int ranges = 0;
    while (std::getline(table, line)) {
        if (line.empty() || line[0] == '#') continue;
        const std::size_t semicolon = line.find(';');
        if (semicolon == std::string::npos) continue;
        // Stream extraction skips spaces before the value and stops at the next whitespace, so
        // padding and a comment after it don't end up in kind.
        std::istringstream width(line.substr(semicolon + 1));
        std::string kind;
        width >> kind;
        if (kind != "Na" && kind != "H") continue;
        const std::string codes = line.substr(0, semicolon);
        const std::size_t dots = codes.find("..");
        // The field is hexadecimal, either one code or first..last: 0041..005A gives 0x41 and
        // 0x5A. Without dots, find() returns npos, substr() takes the whole field and last equals
        // first. stoul() stops at the first character that isn't a digit, so padding before the
        // semicolon does no harm.
        const unsigned long first = std::stoul(codes.substr(0, dots), nullptr, 16);
        const unsigned long last =
            dots == std::string::npos ? first : std::stoul(codes.substr(dots + 2), nullptr, 16);
        for (unsigned long c = first; c <= last; ++c) narrow[c] = true;
        ++ranges;
    }
    // If no line matched, the flags would all be false and the comparison below would mean
    // nothing, so parsing has to have found something first.
    ASSERT_GT(ranges, 0);
    for (char32_t c = 0; c < 0x110000; ++c) {
        // ASSERT stops at the first code point that differs; EXPECT could print over a million
        // failures. The code point is shown in hex, as the table writes it.
        ASSERT_EQ(isNarrowCharacter(c), narrow[c]) << std::hex << static_cast<unsigned>(c);
    }
}

TEST(NarrowCharacters, TheChoicesAreNamedAsOptionsGiveThem) {
    EXPECT_EQ(parseHalfWidth("auto"), HalfWidth::Auto);
    EXPECT_EQ(parseHalfWidth("off"), HalfWidth::Off);
    // An unknown word gives an empty result rather than a default, so the caller can refuse the
    // option.
    EXPECT_FALSE(parseHalfWidth("on"));
    EXPECT_EQ(parseOverflow("fit"), Overflow::Fit);
    EXPECT_EQ(parseOverflow("clip"), Overflow::Clip);
    EXPECT_FALSE(parseOverflow("cut"));
    Placement proportional = fitIn({16, 16}, HalfWidth::Auto);
    // The narrow A gets half of 16 columns and its full-width form the whole cell. With
    // proportional on, even the narrow one reports 16, since half cells don't apply there.
    EXPECT_EQ(cellWidthFor(U'A', proportional), 8);
    EXPECT_EQ(cellWidthFor(U'Ａ', proportional), 16);  // full-width A
    proportional.proportional = true;
    EXPECT_EQ(cellWidthFor(U'A', proportional), 16);
}

}  // namespace
}  // namespace dotmold
