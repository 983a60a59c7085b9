// The metrics a glyph source reports, against FreeType's own for the same
// load flags (outline font, bitmap strike) and against fonts drawn by hand
// (a BDF, an HZK image).

#include <ft2build.h>
#include FT_FREETYPE_H

#include <gtest/gtest.h>

#include <filesystem>

#include "core/layout_fixtures.h"
#include "engine/hzk_image_source.h"
#include "fontdata/bdf_fixture.h"
#include "fonts/font_source.h"

namespace dotmold {
namespace {

using testing::gridOf;

// Fixed paths let the glyph source and FreeType read the very same file, with no font matching in
// between.
constexpr const char* kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kBitmapSong16 = "/usr/share/fonts/X11/misc/wenquanyi_12pt.pcf";

// With the font's own hinting: the load flags FreeType is asked with below.
std::unique_ptr<GlyphSource> opened(const std::string& font, CellSize cell) {
    Expected<std::unique_ptr<GlyphSource>> source = openGlyphSource(font, cell, Hinting::Native);
    EXPECT_TRUE(source.ok()) << font << ": " << source.message();
    // A failure is already recorded above; the null return lets the caller's ASSERT_TRUE end the
    // test before the source is used.
    return source.ok() ? std::move(*source) : nullptr;
}

// What FreeType itself says of a glyph loaded monochrome: its bitmap's ink
// box measured from the pen and the baseline, and its rounded advance.
struct FreeTypeSays {
    FontGlyph glyph;
    FontMetrics metrics;
};

FreeTypeSays askFreeType(const std::string& file, int pixels, char32_t character) {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    FreeTypeSays says;
    EXPECT_EQ(FT_Init_FreeType(&library), 0);
    EXPECT_EQ(FT_New_Face(library, file.c_str(), 0, &face), 0) << file;
    // Without a face the default values go back, after the failure recorded above.
    if (!face) return says;
    if (FT_IS_SCALABLE(face)) {
        EXPECT_EQ(FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixels)), 0);
    } else {
        for (int i = 0; i < face->num_fixed_sizes; ++i) {
            // y_ppem is in 64ths of a pixel; adding 32 before dividing rounds to the nearest
            // pixel, so 1,024 selects the strike for 16. A bitmap font has only its strikes and
            // cannot be set to a free size.
            if ((face->available_sizes[i].y_ppem + 32) / 64 == pixels) FT_Select_Size(face, i);
        }
    }
    const FT_Size_Metrics& size = face->size->metrics;
    // These are in 64ths of a pixel and round up: an ascender of 950 gives (950 + 63) / 64 = 15.
    // The descender is negative below the baseline, so it is negated first to round away from it.
    says.metrics = {static_cast<int>((size.ascender + 63) / 64),
                    static_cast<int>((-size.descender + 63) / 64),
                    static_cast<int>((size.height + 63) / 64)};
    // Renders one bit per pixel, which the bit arithmetic below depends on.
    EXPECT_EQ(
        FT_Load_Char(face, character, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME),
        0);
    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    // Starting values outside any bitmap, so the first lit pixel replaces all four. If right is
    // still -1 after the scan, the glyph has no ink.
    int left = 1 << 20, right = -1, top = 1 << 20, bottom = -1;
    for (int y = 0; y < static_cast<int>(bitmap.rows); ++y) {
        for (int x = 0; x < static_cast<int>(bitmap.width); ++x) {
            // Rows are pitch bytes apart, and the leftmost pixel is the highest bit: x = 10 is bit
            // 5 of the row's second byte.
            if (!((bitmap.buffer[y * bitmap.pitch + x / 8] >> (7 - x % 8)) & 1)) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    // Set outside the ink check because a space has an advance too. It rounds to nearest: 461
    // gives (461 + 32) / 64 = 7.
    says.glyph.advance = static_cast<int>((slot->advance.x + 32) / 64);
    if (right >= 0) {
        // The bitmap may have blank edges, so only the box of lit pixels is copied.
        says.glyph.ink = PixelGrid(right - left + 1, bottom - top + 1);
        for (int y = top; y <= bottom; ++y) {
            for (int x = left; x <= right; ++x) {
                const bool lit = (bitmap.buffer[y * bitmap.pitch + x / 8] >> (7 - x % 8)) & 1;
                says.glyph.ink.set(x - left, y - top, lit);
            }
        }
        // bitmap_left and bitmap_top place the bitmap's corner, so the trimmed edges are added
        // back. Bearings count upwards, while rows count down: a bitmap_top of 12 with one blank
        // row on top gives 11.
        says.glyph.bearingX = slot->bitmap_left + left;
        says.glyph.bearingY = slot->bitmap_top - top;
    }
    // The face goes before the library that owns it. The result holds copied pixels, so it
    // outlives both.
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    return says;
}

// Checks all four values without stopping, so one run shows everything that differs for a glyph,
// labelled by what.
void expectSameGlyph(const FontGlyph& got, const FontGlyph& want, const std::string& what) {
    EXPECT_EQ(got.ink, want.ink) << what;
    EXPECT_EQ(got.bearingX, want.bearingX) << what;
    EXPECT_EQ(got.bearingY, want.bearingY) << what;
    EXPECT_EQ(got.advance, want.advance) << what;
}

TEST(FontMetrics, AnOutlineFontGivesFreeTypesOwnMetrics) {
    ASSERT_TRUE(std::filesystem::exists(kDejaVuSans)) << "scripts/install-deps.sh installs it";
    for (int pixels : {9, 12, 16, 24}) {
        auto source = opened(kDejaVuSans, {pixels, pixels});
        ASSERT_TRUE(source);
        // 'g' and '_' reach below the baseline and the space has no ink, so negative bearings and
        // blank glyphs are compared as well.
        for (char32_t character : {U'g', U'A', U'_', U'!', U' '}) {
            const FreeTypeSays says = askFreeType(kDejaVuSans, pixels, character);
            const std::string what =
                characterLabel(character) + " at " + std::to_string(pixels) + " px";
            const std::optional<FontGlyph> glyph = source->glyph(character);
            ASSERT_TRUE(glyph) << what;
            expectSameGlyph(*glyph, says.glyph, what);
            EXPECT_EQ(source->metrics().ascent, says.metrics.ascent) << what;
            EXPECT_EQ(source->metrics().descent, says.metrics.descent) << what;
            EXPECT_EQ(source->metrics().lineHeight, says.metrics.lineHeight) << what;
        }
    }
    // DejaVu Sans at 16 px: FreeType scales ascender 1901, descender -483 and
    // height 2384 of 2048 units to 14.85, -3.77 and 18.63 px.
    auto source = opened(kDejaVuSans, {16, 16});
    ASSERT_TRUE(source);
    // Literal values, so that a rounding mistake shared by askFreeType and the source would still
    // show. All three round up.
    EXPECT_EQ(source->metrics().ascent, 15);
    EXPECT_EQ(source->metrics().descent, 4);
    EXPECT_EQ(source->metrics().lineHeight, 19);
}

TEST(FontMetrics, ABitmapStrikeGivesFreeTypesOwnMetrics) {
    ASSERT_TRUE(std::filesystem::exists(kBitmapSong16)) << "xfonts-wqy installs it";
    auto source = opened(kBitmapSong16, {16, 16});
    ASSERT_TRUE(source);
    for (char32_t character : {U'中', U'g', U'置', U'A'}) {
        const FreeTypeSays says = askFreeType(kBitmapSong16, 16, character);
        const std::optional<FontGlyph> glyph = source->glyph(character);
        ASSERT_TRUE(glyph) << characterLabel(character);
        expectSameGlyph(*glyph, says.glyph, characterLabel(character));
        // Only ascent and descent are compared for the strike; the line height is not.
        EXPECT_EQ(source->metrics().ascent, says.metrics.ascent);
        EXPECT_EQ(source->metrics().descent, says.metrics.descent);
    }
}

// The BDF's FONT_ASCENT and FONT_DESCENT, and each glyph's BBX and DWIDTH.
TEST(FontMetrics, ABdfFontGivesItsPropertiesAndBoxes) {
    testing::TempDir dir;
    testing::BdfFont font;
    font.pixelSize = 12;
    font.ascent = 10;
    font.descent = 2;
    font.advance = 7;
    font.glyphs = {
        {U'g', 1, -2, {"###", "#.#", "###", "..#"}},  // BBX 3 4 1 -2
        {U'T', 0, 0, {"#####", "..#..", "..#.."}},    // BBX 5 3 0 0
        {U' ', 0, 0, {}},
    };
    auto source = opened(testing::writeBdf(dir, "hand.bdf", font), {12, 12});
    ASSERT_TRUE(source);
    EXPECT_EQ(source->metrics().ascent, 10);
    EXPECT_EQ(source->metrics().descent, 2);
    // The ascent and descent together, 10 + 2.
    EXPECT_EQ(source->metrics().lineHeight, 12);

    const std::optional<FontGlyph> g = source->glyph(U'g');
    ASSERT_TRUE(g);
    EXPECT_EQ(g->ink, gridOf({"###", "#.#", "###", "..#"}));
    EXPECT_EQ(g->bearingX, 1);
    EXPECT_EQ(g->bearingY, 2);  // 4 rows, the lowest 2 below the baseline
    // The rows of ink minus the bearing: 4 - 2.
    EXPECT_EQ(g->below(), 2);
    EXPECT_EQ(g->advance, 7);

    const std::optional<FontGlyph> t = source->glyph(U'T');
    ASSERT_TRUE(t);
    EXPECT_EQ(t->bearingX, 0);
    // Three rows standing on the baseline, so the top edge is 3 above it and nothing is below.
    EXPECT_EQ(t->bearingY, 3);
    EXPECT_EQ(t->below(), 0);

    const std::optional<FontGlyph> space = source->glyph(U' ');
    ASSERT_TRUE(space);
    EXPECT_TRUE(space->blank());
    EXPECT_EQ(space->advance, 7);
    // A character the font lacks gives no value, unlike the space above, which has a glyph without
    // ink.
    EXPECT_FALSE(source->glyph(U'Q'));
}

// An HZK image's glyph as drawn in its cell, the baseline at the cell's bottom.
TEST(FontMetrics, AnHzkImageGivesItsCell) {
    testing::TempDir dir;
    // A blank 16x16 cell; the three rows drawn next leave blank rows inside the ink as well as
    // around it.
    testing::Drawing drawing(16, std::string(16, '.'));
    drawing[3] = "....######......";
    drawing[4] = "....#....#......";
    drawing[12] = "....######......";
    // Slot 0 is normally an empty space. Giving it ink makes the measured box depend on the image
    // and not on the character.
    testing::writeHzk16(dir.path(), {{0, testing::rowScanBytes(drawing)}});  // slot 0: '　'
    Expected<std::unique_ptr<GlyphSource>> source =
        openHzkImage(dir.file("Hzk16.fnb"), CellSize{16, 16});
    ASSERT_TRUE(source.ok()) << source.message();
    EXPECT_EQ((*source)->metrics().ascent, 16);
    EXPECT_EQ((*source)->metrics().descent, 0);
    EXPECT_EQ((*source)->metrics().lineHeight, 16);
    const std::optional<FontGlyph> glyph = (*source)->glyph(U'\u3000');
    ASSERT_TRUE(glyph);
    // Columns 4 to 9.
    EXPECT_EQ(glyph->ink.width(), 6);
    EXPECT_EQ(glyph->ink.height(), 10);  // rows 3 to 12
    EXPECT_EQ(glyph->bearingX, 4);
    EXPECT_EQ(glyph->bearingY, 13);  // row 3 is 13 rows above the bottom edge
    // The cell's width, not the 6 columns of ink.
    EXPECT_EQ(glyph->advance, 16);
}

// renderProportional: the glyphs unchanged, the line grown to hold their ink.
TEST(FontMetrics, AProportionalFontKeepsEveryGlyphWhole) {
    testing::TempDir dir;
    testing::BdfFont font;
    font.pixelSize = 8;
    font.ascent = 6;
    font.descent = 1;
    font.advance = 5;
    font.glyphs = {
        {U'j', 0, -3, {".#", "..", ".#", ".#", ".#", "##"}},     // 3 rows below: more than 1
        {U'I', 0, 0, {"#", "#", "#", "#", "#", "#", "#", "#"}},  // 8 rows above: more than 6
    };
    auto source = opened(testing::writeBdf(dir, "tall.bdf", font), {8, 8});
    ASSERT_TRUE(source);
    // 'Z' is not in the font, so the same call also covers a missing glyph.
    Expected<ProportionalFont> run =
        renderProportional(*source, {U'j', U'I', U'Z'}, MissingGlyphs::Blank);
    ASSERT_TRUE(run.ok()) << run.message();
    // Each side is the larger of the font's value and the glyphs' reach: 'I' raises the ascent
    // from 6 to 8, 'j' the descent from 1 to 3, and the line becomes 11.
    EXPECT_EQ(run->metrics.ascent, 8);
    EXPECT_EQ(run->metrics.descent, 3);
    EXPECT_EQ(run->metrics.lineHeight, 11);
    ASSERT_EQ(run->glyphs.size(), 3u);
    // Six rows with three below the baseline leave three above: the glyph keeps its own bearing
    // although the line grew.
    EXPECT_EQ(run->glyphs[0].glyph.bearingY, 3);
    // The missing character still takes its place in the run, so indexes match the requested text.
    EXPECT_TRUE(run->glyphs[2].missing);
    ASSERT_EQ(run->warnings.size(), 1u);
    EXPECT_NE(run->warnings[0].find("U+005A"), std::string::npos) << run->warnings[0];
    // Under Error the same missing character fails the whole call.
    EXPECT_FALSE(renderProportional(*source, {U'Z'}, MissingGlyphs::Error).ok());
}

}  // namespace
}  // namespace dotmold
