#pragma once

// One font face read through FreeType, for every caller that renders with it
// (the font builder and the engine's font source). FreeType stays behind this
// header.
//
// Usage:
//   Expected<FreeTypeFace> face = FreeTypeFace::open(location);   // Unicode charmap chosen
//   if (!face) return face.status();
//   if (Status sized = face->setPixelSize(16); !sized.ok()) return sized;
//   std::optional<FaceGlyph> glyph = face->render(U'中', Hinting::Native);
//   // glyph->ink: the lit pixels; bearingX/bearingY place them from the pen

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/expected.h"
#include "core/glyph_orders.h"
#include "core/hinting.h"
#include "core/status.h"
#include "fontdata/font_locator.h"

namespace dotmold {

// Why FreeType could not open a font file, from its error code, for messages.
std::string freetypeReason(int error);

// FreeType's 26.6 fixed-point pixels, rounded to whole pixels.
inline int ceilPixels(long value) { return static_cast<int>((value + 63) >> 6); }
inline int roundPixels(long value) { return static_cast<int>((value + 32) >> 6); }
// Half of a value rounded towards minus infinity, for centring.
inline int floorHalf(int value) { return value >= 0 ? value / 2 : -((1 - value) / 2); }

// How render() and renderCoverage() fit outlines to the pixel grid
// (core/hinting.h):
//  - Auto: in render(), the font's own hinting (as Native), unless the
//    outline drawn unhinted with its horizontal strokes fitted to rows of
//    their own (fontdata/freetype_strokes.h: none merges with its neighbour
//    where the rows allow it, columns as the outline has them) parts more
//    strokes, counted in each one's pixels; then that. In renderCoverage(),
//    always the fitted outline.
//  - Native: the font's own hinting instructions (FreeType's monochrome
//    hinter; FreeType autohints a font without instructions).
//  - Light: FreeType's light autohinter (vertical fitting only).
//  - None: no hinting.
// A bitmap strike is drawn as it is whatever the choice.

// The pixel metrics of the face at its current size, in whole pixels:
// ascent above and descent below the baseline (both positive for a usual
// font), the distance from one baseline to the next, the widest advance.
// From FreeType's size metrics for outlines; for a bitmap strike FreeType
// fills them from the strike (a BDF's or PCF's FONT_ASCENT/FONT_DESCENT).
struct FaceMetrics {
    int ascent = 0;
    int descent = 0;
    int lineHeight = 0;
    int maxAdvance = 0;
};

// One rendered glyph: its ink box and where the box sits from the pen.
//  - bearingX: columns from the pen position to the box's left edge;
//  - bearingY: rows from the baseline up to the box's top edge (the top row of
//    the ink is bearingY rows above the baseline row below it);
//  - advance: how far the pen moves, in whole pixels.
// A glyph without ink (a space) has a 0 x 0 box, bearings 0.
struct FaceGlyph {
    PixelGrid ink{0, 0};
    int bearingX = 0;
    int bearingY = 0;
    int advance = 0;
    // The advance in sixteenths of a pixel before the grid rounds it
    // (FreeType's linear advance), as LVGL's fonts keep it; a strike's is
    // advance * 16.
    int advance16 = 0;
};

// One glyph rendered in grey: each pixel's coverage from 0 (none) to 255
// (whole), rows from the top, in the box of the pixels with any coverage;
// bearings and advances as in FaceGlyph.
struct CoverageGlyph {
    int width = 0;
    int height = 0;
    int bearingX = 0;
    int bearingY = 0;
    int advance = 0;
    int advance16 = 0;
    std::vector<std::uint8_t> coverage;
};

// A strike of a bitmap font: its index in the face and its size.
struct Strike {
    int index = 0;
    long ppem = 0;  // 26.6 pixels
    int pixels() const { return roundPixels(ppem); }
};

class FreeTypeFace {
  public:
    // Opens the face and selects its Unicode character map; fails naming the
    // file when it cannot be read or has no Unicode map.
    static Expected<FreeTypeFace> open(const FontLocation& location);
    // Another face of the same font, sized as this one, for another thread:
    // it reads the file's bytes this face holds (FreeType maps the file once)
    // and keeps them while it lives. Cheap for an outline font, whose tables
    // are read where they lie; a bitmap font's glyphs are parsed again.
    Expected<FreeTypeFace> twin() const;

    FreeTypeFace(FreeTypeFace&&) noexcept;
    FreeTypeFace& operator=(FreeTypeFace&&) noexcept;
    ~FreeTypeFace();

    bool scalable() const;
    bool fixedWidth() const;
    // "DejaVu Sans", or empty when the font names no family.
    std::string familyName() const;
    std::vector<Strike> strikes() const;
    // "12, 13, 16 pixels", or "none".
    std::string strikeSizesText() const;

    // Sizes the face: a strike by its index, a scalable face by its em in
    // pixels.
    Status selectStrike(int index);
    Status setPixelSize(int pixels);
    // The strike of exactly `pixels`, or else the scalable face at that size.
    // Fails naming the face's strikes and the way out.
    Status sizeForEm(int pixels, const std::string& name);
    // Whether the face is sized by a bitmap strike.
    bool sizedByStrike() const;

    FaceMetrics metrics() const;

    bool hasGlyph(char32_t character) const;
    // The glyph monochrome at the current size, or nothing when the face has
    // no glyph for the character (or FreeType cannot load it).
    std::optional<FaceGlyph> render(char32_t character, Hinting hinting) const;
    // The glyph in FreeType's normal (grey) mode: Native is the font's own
    // hinting fitted vertically (FreeType's light target without its
    // autohinter), Light the light autohinter, None no hinting. A strike's
    // pixels are 0 or 255.
    std::optional<CoverageGlyph> renderCoverage(char32_t character, Hinting hinting) const;
    // The width and height in whole pixels of the box of a glyph's unhinted
    // outline points, rounded out, without drawing it; nothing for a strike,
    // a glyph the face holds as a bitmap, or one it lacks.
    std::optional<std::pair<int, int>> outlineBoxSize(char32_t character) const;
    // The width and height in whole pixels of a box the font's own monochrome
    // drawing (Hinting::Native) of a glyph stays within, without drawing it:
    // its hinted outline's box rounded out (at least a pixel each way), or an
    // embedded bitmap's size; nothing for a strike or a glyph it lacks.
    std::optional<std::pair<int, int>> nativeBoxSize(char32_t character) const;

  private:
    std::optional<FaceGlyph> renderAuto(unsigned index) const;
    struct Handle;
    explicit FreeTypeFace(std::shared_ptr<Handle> handle);
    std::shared_ptr<Handle> handle_;  // shared with the twins, which read its bytes
};

}  // namespace dotmold
