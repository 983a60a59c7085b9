// Strokes kept at small sizes by the default hinting: the horizontal strokes
// of stroke-dense hanzi at 12, 14 and 16 px against the same font's outline
// drawn by FreeType itself at 64 px, unhinted, for a font without hinting
// instructions (WenQuanYi Zen Hei) and one with them (AR PL UMing).

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "fontdata/freetype_strokes.h"
#include "fonts/font_source.h"

namespace dotmold {
namespace {

constexpr char32_t kDense[] = {U'置', U'量', U'章', U'算', U'警', U'嘉', U'疆', U'矗'};
constexpr const char* kZenHei = "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc";
constexpr const char* kUMing = "/usr/share/fonts/truetype/arphic/uming.ttc";

// Separate horizontal strokes through a glyph: runs of rows that hold a run of
// ink at least `share` of the ink's width long (and 2 pixels), each run of
// such rows one stroke.
int horizontalStrokes(const PixelGrid& ink, double share) {
    const int longRun = std::max(2, static_cast<int>(std::ceil(ink.width() * share - 1e-9)));
    int strokes = 0;
    bool inStroke = false;
    for (int y = 0; y < ink.height(); ++y) {
        int run = 0;
        int longest = 0;
        for (int x = 0; x < ink.width(); ++x) {
            run = ink.at(x, y) ? run + 1 : 0;
            longest = std::max(longest, run);
        }
        const bool stroke = longest >= longRun;
        strokes += stroke && !inStroke;
        inStroke = stroke;
    }
    return strokes;
}

// A monochrome (or grey, lit from half coverage) FreeType bitmap cut to its ink.
PixelGrid inkOf(const FT_Bitmap& bitmap) {
    auto lit = [&](int x, int y) -> bool {
        const unsigned char* row = bitmap.buffer + static_cast<long>(y) * bitmap.pitch;
        return bitmap.pixel_mode == FT_PIXEL_MODE_MONO ? (row[x / 8] >> (7 - x % 8)) & 1
                                                       : row[x] >= 128;
    };
    int left = 1 << 20, right = -1, top = 1 << 20, bottom = -1;
    for (int y = 0; y < static_cast<int>(bitmap.rows); ++y) {
        for (int x = 0; x < static_cast<int>(bitmap.width); ++x) {
            if (!lit(x, y)) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    if (right < 0) return PixelGrid(0, 0);
    PixelGrid ink(right - left + 1, bottom - top + 1);
    for (int y = top; y <= bottom; ++y) {
        for (int x = left; x <= right; ++x) ink.set(x - left, y - top, lit(x, y));
    }
    return ink;
}

enum class Drawn { Unhinted, FontsOwnHinting, Fitted };

// The rows, up from the baseline, that the font's own hinting inks for the
// character (counted here from FreeType's monochrome bitmap).
bool nativeRows(FT_Face face, char32_t character, InkRows& rows) {
    if (FT_Load_Char(face, character,
                     FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME) != 0 ||
        FT_Render_Glyph(face->glyph, FT_RENDER_MODE_MONO) != 0) {
        return false;
    }
    const FT_Bitmap& bitmap = face->glyph->bitmap;
    int first = -1, last = -1;
    for (int y = 0; y < static_cast<int>(bitmap.rows); ++y) {
        for (int x = 0; x < static_cast<int>(bitmap.width); ++x) {
            if (!((bitmap.buffer[y * bitmap.pitch + x / 8] >> (7 - x % 8)) & 1)) continue;
            if (first < 0) first = y;
            last = y;
        }
    }
    if (first < 0) return false;
    rows = InkRows{face->glyph->bitmap_top - last - 1, face->glyph->bitmap_top - first};
    return true;
}

// A glyph as FreeType draws it at `pixels` from the font's outline (never a
// strike), monochrome, cut to its ink: unhinted, with the font's own hinting,
// or unhinted and then fitted by fitHorizontalStrokes with the rows the font's
// own hinting inks as its room, as the default fits it.
PixelGrid freetypeInk(const char* file, int pixels, char32_t character, Drawn drawn) {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    PixelGrid ink(0, 0);
    InkRows room;
    if (FT_Init_FreeType(&library) != 0) return ink;
    const FT_Int32 flags = FT_LOAD_NO_BITMAP | (drawn == Drawn::FontsOwnHinting
                                                    ? FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME
                                                    : FT_LOAD_NO_HINTING);
    if (FT_New_Face(library, file, 0, &face) == 0 &&
        FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixels)) == 0 &&
        (drawn != Drawn::Fitted || nativeRows(face, character, room)) &&
        FT_Load_Char(face, character, flags) == 0) {
        if (drawn == Drawn::Fitted) fitHorizontalStrokes(library, face->glyph->outline, room);
        if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_MONO) == 0) {
            ink = inkOf(face->glyph->bitmap);
        }
    }
    if (face) FT_Done_Face(face);
    FT_Done_FreeType(library);
    return ink;
}

// The pixel rows the unhinted outline reaches at `pixels`: its control box,
// rounded out to whole pixels (a row or two more than its monochrome ink
// where a stroke's edge falls short of a pixel's centre).
int outlineRows(const char* file, int pixels, char32_t character) {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    int rows = 0;
    if (FT_Init_FreeType(&library) != 0) return rows;
    if (FT_New_Face(library, file, 0, &face) == 0 &&
        FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixels)) == 0 &&
        FT_Load_Char(face, character, FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING) == 0) {
        FT_BBox box;
        FT_Outline_Get_CBox(&face->glyph->outline, &box);
        rows = static_cast<int>(((box.yMax + 63) >> 6) - (box.yMin >> 6));
    }
    if (face) FT_Done_Face(face);
    FT_Done_FreeType(library);
    return rows;
}

// Checks the strokes of `small` (the character at `pixels`) against the 64 px
// outline. A stroke whose length at 64 px lies within one pixel of the small
// size of the threshold may be counted either way, so the 64 px count is a
// range: with the threshold a pixel's share higher and lower. Where the rows
// the outline reaches at that size cannot part all the strokes (a row each
// and a row between), it keeps at least as many as the font's own hinting.
void expectStrokesKept(const char* font, int pixels, char32_t character, const PixelGrid& small) {
    SCOPED_TRACE(characterLabel(character) + " at " + std::to_string(pixels) + " px");
    ASSERT_GT(small.width(), 0);
    const PixelGrid large = freetypeInk(font, 64, character, Drawn::Unhinted);
    const double pixel = 1.0 / small.width();
    const int fewest = horizontalStrokes(large, 1.0 / 3 + pixel);
    const int most = horizontalStrokes(large, 1.0 / 3 - pixel);
    const int strokes = horizontalStrokes(large, 1.0 / 3);
    const int kept = horizontalStrokes(small, 1.0 / 3);
    const int rows = outlineRows(font, pixels, character);
    if (2 * strokes - 1 <= rows) {
        EXPECT_GE(kept, fewest) << "64 px: " << strokes;
        EXPECT_LE(kept, most) << "64 px: " << strokes;
    } else {
        EXPECT_GE(kept, horizontalStrokes(
                            freetypeInk(font, pixels, character, Drawn::FontsOwnHinting), 1.0 / 3));
    }
}

// Zen Hei has no strike at these sizes: its glyphs as the default draws them.
TEST(Strokes, TheDefaultKeepsTheStrokesOfZenHei) {
    for (int pixels : {12, 14, 16}) {
        Expected<std::unique_ptr<GlyphSource>> source =
            openGlyphSource(kZenHei, CellSize{pixels, pixels});
        ASSERT_TRUE(source.ok()) << source.message();
        for (char32_t character : kDense) {
            const std::optional<FontGlyph> glyph = (*source)->glyph(character);
            ASSERT_TRUE(glyph);
            expectStrokesKept(kZenHei, pixels, character, glyph->ink);
        }
    }
}

// UMing draws its own strikes at 11 to 16 px, which win (below); its outline
// at these sizes, fitted as the default fits an outline, keeps the strokes,
// also where its unhinted ink fills a row too few to part them (置 and 警 at
// 16 px: 8 strokes, 14 rows of ink; the outline and the font's own hinting
// reach 15).
TEST(Strokes, TheFittingKeepsTheStrokesOfUMingsOutline) {
    for (int pixels : {12, 14, 16}) {
        for (char32_t character : kDense) {
            expectStrokesKept(kUMing, pixels, character,
                              freetypeInk(kUMing, pixels, character, Drawn::Fitted));
        }
    }
}

bool samePixels(const PixelGrid& a, const PixelGrid& b);

// Where a font's own hinting keeps the strokes, as DejaVu Sans's does for these
// letters, the default draws them with it: FreeType's own hinted bitmaps.
TEST(Strokes, AFontsOwnHintingThatKeepsTheStrokesIsKept) {
    const char* font = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    for (int pixels : {12, 16, 24}) {
        Expected<std::unique_ptr<GlyphSource>> source =
            openGlyphSource(font, CellSize{pixels, pixels});
        ASSERT_TRUE(source.ok()) << source.message();
        for (char32_t character : {U'e', U'a', U'H', U'8', U'E', U'B'}) {
            SCOPED_TRACE(characterLabel(character) + " at " + std::to_string(pixels) + " px");
            const std::optional<FontGlyph> glyph = (*source)->glyph(character);
            ASSERT_TRUE(glyph);
            EXPECT_TRUE(samePixels(glyph->ink,
                                   freetypeInk(font, pixels, character, Drawn::FontsOwnHinting)));
        }
    }
}

// FreeType's own strike of AR PL UMing, cut to its ink.
PixelGrid strikeInk(int pixels, char32_t character) {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    PixelGrid ink(0, 0);
    if (FT_Init_FreeType(&library) != 0) return ink;
    int strike = -1;
    if (FT_New_Face(library, kUMing, 0, &face) == 0) {
        for (int i = 0; i < face->num_fixed_sizes; ++i) {
            if ((face->available_sizes[i].y_ppem + 32) / 64 == pixels) strike = i;
        }
    }
    if (strike >= 0 && FT_Select_Size(face, strike) == 0 &&
        FT_Load_Char(face, character, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME) ==
            0 &&
        face->glyph->format == FT_GLYPH_FORMAT_BITMAP) {
        ink = inkOf(face->glyph->bitmap);
    }
    if (face) FT_Done_Face(face);
    FT_Done_FreeType(library);
    return ink;
}

bool samePixels(const PixelGrid& a, const PixelGrid& b) {
    if (a.width() != b.width() || a.height() != b.height()) return false;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (a.at(x, y) != b.at(x, y)) return false;
        }
    }
    return true;
}

// A bitmap strike of the size asked is drawn as it is, whatever the hinting.
TEST(Strokes, UMingsOwnStrikesWinAtTheirSizes) {
    for (int pixels : {12, 14, 16}) {
        for (Hinting hinting : {Hinting::Auto, Hinting::Native, Hinting::Light, Hinting::None}) {
            Expected<std::unique_ptr<GlyphSource>> source =
                openGlyphSource(kUMing, CellSize{pixels, pixels}, hinting);
            ASSERT_TRUE(source.ok()) << source.message();
            for (char32_t character : kDense) {
                SCOPED_TRACE(characterLabel(character) + " at " + std::to_string(pixels) + " px, " +
                             std::string(hintingName(hinting)));
                const std::optional<FontGlyph> glyph = (*source)->glyph(character);
                ASSERT_TRUE(glyph);
                const PixelGrid strike = strikeInk(pixels, character);
                ASSERT_GT(strike.width(), 0);
                EXPECT_TRUE(samePixels(glyph->ink, strike));
            }
        }
    }
}

}  // namespace
}  // namespace dotmold
