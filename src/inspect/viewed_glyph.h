#pragma once

#include <string>

#include "core/glyph_orders.h"

namespace dotmold {

// A glyph found for inspection: where it came from, its pixels, and the
// characters to write beneath it in a picture.
struct ViewedGlyph {
    std::string heading;  // one line above the terminal drawing
    PixelGrid pixels;
    std::string label;  // drawn beneath the glyph in a picture
};

}  // namespace dotmold
