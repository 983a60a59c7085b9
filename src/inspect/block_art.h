#pragma once

#include <string>

#include "core/glyph_orders.h"

namespace dotmold {

// A glyph drawn for the terminal, one two-character cell a pixel ("██" set,
// "· " clear; with `plain` "##" and ". "), under a ruler of column numbers
// (tens above units) and with each row numbered. Lines end in CR LF and carry
// no trailing blanks.
//
//                        1 1 1 1 1 1
//      0 1 2 3 4 5 6 7 8 9 0 1 2 3 4 5
//    0 · · · · · · · ██· · · · · · · ·
std::string drawBlockArt(const PixelGrid& pixels, bool plain);

}  // namespace dotmold
