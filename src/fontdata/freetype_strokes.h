#pragma once

// Horizontal strokes fitted to rows of their own: what --hinting auto does to
// an outline, for the code that renders with FreeType.
//
// Monochrome hinting at 12 to 16 pixels merges the close horizontal strokes
// of dense hanzi (置 loses the bottom of 罒; FreeType's light autohinter keeps
// more, but not all). Here the unhinted outline is drawn at eight times the
// size to find its horizontal strokes: runs of rows whose longest inked run
// is at least 3/10 of the ink's width. The glyph keeps the rows its ink fills
// when the outline is drawn monochrome as it is (and, where those are too few
// to part the strokes, rows of a room the caller gives); every stroke and every space
// between two strokes gets at least one of them, the rest shared out by their heights; the
// outline's points are then moved up or down, piecewise linearly, so each stroke's edges fall on
// its rows' edges. When there are more strokes than the rows can part, the two strokes whose weaker
// one is the shortest, else those closest together, share their rows first. Nothing moves sideways.

#include <ft2build.h>
#include FT_FREETYPE_H

#include <optional>

namespace dotmold {

// Pixel rows [bottom, top), counted up from the baseline.
struct InkRows {
    int bottom = 0;
    int top = 0;
};

// Moves the points of an outline at its final size (26.6 pixels, unhinted) as
// above and returns how many strokes it parts; leaves an outline without ink
// or without a horizontal stroke as it is (0). Where the rows its ink fills
// are too few to part every stroke, the glyph may also take rows of `room`
// that its outline reaches into (the rows another drawing of the glyph
// already inks, so no glyph grows past what the font draws).
int fitHorizontalStrokes(FT_Library library, FT_Outline& outline, const InkRows& room = {});

// The rows a monochrome bitmap inks, its top row `bitmapTop` rows above the
// baseline (none for another kind of bitmap or one without ink).
std::optional<InkRows> inkRowsOf(const FT_Bitmap& bitmap, int bitmapTop);

// The horizontal strokes a monochrome bitmap parts, found by the same rule
// at its own pixels (0 for another kind of bitmap).
int horizontalStrokes(const FT_Bitmap& bitmap);

}  // namespace dotmold
