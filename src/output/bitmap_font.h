#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/status.h"

namespace dotmold::output {

// A proportional font as the font formats (u8g2, LVGL, BDF) hold it. Pen
// coordinates as in BDF: x to the right from the pen, y up from the baseline.
//
//        left
//   pen ─►|<->|┌─────┐ ─┬─
//              │ ink │  │ height
//   baseline ──┼─────┼──┼───►| advance
//              └─────┘ ─┴─ bottom (negative: rows below the baseline)
struct FontGlyph {
    char32_t code = 0;
    int width = 0;  // the ink box
    int height = 0;
    int left = 0;     // columns from the pen to the box's left edge
    int bottom = 0;   // rows from the baseline up to the box's bottom edge
    int advance = 0;  // whole pixels the pen moves on
    // The advance in sixteenths of a pixel, where the source knows it finer
    // (LVGL keeps it so); -1: advance * 16.
    int advance16 = -1;
    // width * height levels, rows from the top, each 0 (clear) to
    // maxLevel(bpp) (fully lit).
    std::vector<std::uint8_t> levels;

    int top() const { return bottom + height; }
    int sixteenths() const { return advance16 >= 0 ? advance16 : advance * 16; }
    std::uint8_t at(int x, int y) const {
        return levels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                      static_cast<std::size_t>(x)];
    }
    bool operator==(const FontGlyph&) const = default;
};

struct BitmapFont {
    std::string family;             // as BDF and the LVGL comment name it
    int pixelSize = 0;              // the em in pixels
    int ascent = 0;                 // rows above the baseline a line holds
    int descent = 0;                // rows below it (0 or more)
    int bpp = 1;                    // bits a pixel: 1, 2, 4 or 8
    std::vector<FontGlyph> glyphs;  // codes ascending, each once

    int lineHeight() const { return ascent + descent; }
    const FontGlyph* find(char32_t code) const;
    bool operator==(const BitmapFont&) const = default;
};

// The level of a fully lit pixel at `bpp` bits: 1, 3, 15 or 255.
inline int maxLevel(int bpp) { return (1 << bpp) - 1; }

// Whether the font is whole: bpp one of 1, 2, 4, 8; codes ascending, unique
// and at most U+10FFFF; every glyph's levels fill its box and none exceeds
// maxLevel(bpp). The message names the first glyph that is not.
Status checkBitmapFont(const BitmapFont& font);

// "U+4E2D": how messages name a code.
std::string codeName(char32_t code);

}  // namespace dotmold::output
