#include "patch/proportional_fixes.h"

#include <gtest/gtest.h>

#include <map>

namespace dotmold {
namespace {

PixelGrid gridOf(const std::vector<std::string>& rows) {
    PixelGrid grid(static_cast<int>(rows.front().size()), static_cast<int>(rows.size()));
    for (int y = 0; y < grid.height(); ++y) {
        for (int x = 0; x < grid.width(); ++x) grid.set(x, y, rows[y][x] == '#');
    }
    return grid;
}

// A source of a scalable font's kind in a 6x6 cell: its baseline the cell's
// row 5 edge (5 rows from the top), each glyph's ink centred across the cell.
class CentringSource final : public GlyphSource {
  public:
    static constexpr int kBaseline = 5;
    std::map<char32_t, FontGlyph> glyphs;

    std::optional<Ink> ink(char32_t character) override {
        const std::optional<FontGlyph> drawn = glyph(character);
        if (!drawn) return std::nullopt;
        Ink ink;
        ink.advance = drawn->advance;
        if (drawn->blank()) return ink;
        ink.pixels = drawn->ink;
        ink.left = (6 - drawn->ink.width()) / 2;
        ink.top = kBaseline - drawn->bearingY;
        return ink;
    }
    std::optional<FontGlyph> glyph(char32_t character) override {
        const auto found = glyphs.find(character);
        if (found == glyphs.end()) return std::nullopt;
        return found->second;
    }
    FontMetrics metrics() const override { return {4, 1, 6}; }
    std::string name() const override { return "font centring.ttf"; }
    Expected<std::unique_ptr<GlyphSource>> copy() const override {
        return std::unique_ptr<GlyphSource>(new CentringSource(*this));
    }
};

// Each fix worked by hand on the line its cell stands on.
TEST(ProportionalFixes, AFixIsReadOnTheLineItsCellStandsOn) {
    CentringSource source;
    // i: 2x3, bearingX 1, 3 rows above the baseline, advance 4: centred at
    // column 2, top row 2, so the pen stands at column 1 and the baseline
    // under row 4.
    source.glyphs[U'i'] = FontGlyph{gridOf({"##", ".#", ".#"}), 1, 3, 4, 70};
    // H: a probe with ink, 3x2 at bearingX 0, bearingY 2.
    source.glyphs[U'H'] = FontGlyph{gridOf({"#.#", "###"}), 0, 2, 4};
    // A space: no ink, advance 2.
    source.glyphs[U' '] = FontGlyph{PixelGrid(0, 0), 0, 0, 2};
    PatchSet patches;
    patches.put({"F", 6, 6, U'i'},
                gridOf({"......", "......", "......", "......", "##....", ".#...."}));
    patches.put({"F", 6, 6, U' '},
                gridOf({"......", "......", "......", ".....#", "......", "......"}));
    patches.put({"F", 6, 6, U'x'},
                gridOf({"#.....", "......", "......", "......", "......", "......"}));
    patches.put({"G", 6, 6, U'H'},
                gridOf({"######", "......", "......", "......", "......", "......"}));
    ProportionalFixes fixes(&patches, "F", {6, 6}, source);

    const struct {
        char32_t character;
        std::vector<std::string> ink;
        int bearingX, bearingY, advance, advance16;
    } cases[] = {
        // Columns 0-1 and rows 4-5: one column left of the pen, the top row 1
        // above the baseline; the glyph's advance and its sixteenths kept.
        {U'i', {"##", ".#"}, -1, 1, 4, 70},
        // The space's advance of 2 centred in the cell puts the pen at column
        // 2; the baseline from the probe H (top row 3 plus bearingY 2).
        {U' ', {"#"}, 3, 2, 2, -1},
        // x is not in the font: the cell's width as advance, the pen at 0.
        {U'x', {"#"}, 0, 5, 6, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<unsigned>(c.character));
        const std::optional<FontGlyph> fixed = fixes.fixed(c.character);
        ASSERT_TRUE(fixed.has_value());
        EXPECT_EQ(fixed->ink, gridOf(c.ink));
        EXPECT_EQ(fixed->bearingX, c.bearingX);
        EXPECT_EQ(fixed->bearingY, c.bearingY);
        EXPECT_EQ(fixed->advance, c.advance);
        EXPECT_EQ(fixed->advance16, c.advance16);
    }
    // H's fix is another font's.
    EXPECT_FALSE(fixes.fixed(U'H').has_value());
    EXPECT_FALSE(fixes.has(U'H'));

    std::vector<ProportionalGlyph> glyphs = {{U'x', FontGlyph{}, true},
                                             {U'H', *source.glyph(U'H'), false}};
    EXPECT_EQ(applyPatches(fixes, glyphs), 1);
    EXPECT_FALSE(glyphs[0].missing);
    EXPECT_EQ(glyphs[0].glyph.bearingY, 5);
    EXPECT_EQ(glyphs[1].glyph.ink, gridOf({"#.#", "###"}));
}

TEST(ProportionalFixes, NoPatchesFixNothing) {
    CentringSource source;
    source.glyphs[U'i'] = FontGlyph{gridOf({"#"}), 0, 1, 2};
    ProportionalFixes fixes(nullptr, "F", {6, 6}, source);
    EXPECT_FALSE(fixes.has(U'i'));
    EXPECT_FALSE(fixes.fixed(U'i').has_value());
}

}  // namespace
}  // namespace dotmold
