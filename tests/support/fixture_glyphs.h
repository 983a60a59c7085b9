#pragma once

#include "support/fixture_fonts.h"

namespace dotmold::testing {

// Two hand-drawn 16x16 fixture glyphs whose pixels lie in all four 8x8 quarters
// and are mirror images of nothing, so a transposed, mirrored or band-swapped
// result never matches by chance.

// Four single pixels.
inline const Drawing kFourPixelGlyph = {
    "#...............",  // row 0: column 0
    "................",
    ".........#......",  // row 2: column 9
    "................", "................", "................",
    "................", "................", "................",
    "...#............",  // row 9: column 3
    "................", "................", "................",
    "................", "................",
    "...............#",  // row 15: column 15
};

// A short vertical bar and one pixel.
inline const Drawing kBarGlyph = {
    "...#............",  // rows 0 to 3: column 3
    "...#............", "...#............", "...#............", "................",
    "................", "................", "................", "................",
    "................", "................", "................",
    "............#...",  // row 12: column 12
    "................", "................", "................",
};

}  // namespace dotmold::testing
