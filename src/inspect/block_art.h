#pragma once

#include <cstdint>
#include <string>
#include <vector>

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

// The same with each pixel's ink (0..255, row by row; empty: one bit): a
// pixel with ink is drawn "░░" up to 85, "▒▒" up to 170, "▓▓" below 255 and
// "██" at 255 (with `plain` "--", "++", "**" and "##").
std::string drawBlockArt(const PixelGrid& pixels, const std::vector<std::uint8_t>& ink, bool plain);

}  // namespace dotmold
