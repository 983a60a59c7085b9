#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/glyph_orders.h"

namespace dotmold {

// A glyph found for inspection: where it came from, its pixels, and the
// characters to write beneath it in a picture.
struct ViewedGlyph {
    std::string heading;  // one line above the terminal drawing
    PixelGrid pixels;
    std::string label;  // drawn beneath the glyph in a picture
    // A grey glyph's ink, 0 (paper) to 255 (full), one a pixel row by row;
    // empty for one bit a pixel, where lit pixels are full ink.
    std::vector<std::uint8_t> ink = {};
};

}  // namespace dotmold
