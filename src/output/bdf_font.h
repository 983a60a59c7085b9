#pragma once

#include <string>
#include <string_view>

#include "core/expected.h"
#include "output/bitmap_font.h"

namespace dotmold::output {

// BDF 2.1 fonts (Adobe's Glyph Bitmap Distribution Format), as X11's tools,
// FontForge and u8g2's converter read them.
//
// The font is written for 72 dots an inch, so a point is a pixel: SIZE and
// POINT_SIZE give the em, SWIDTH is the advance in thousandths of it. Its
// properties: FOUNDRY, FAMILY_NAME, WEIGHT_NAME, SLANT, SETWIDTH_NAME,
// PIXEL_SIZE, POINT_SIZE, RESOLUTION_X and _Y, SPACING, AVERAGE_WIDTH,
// CHARSET_REGISTRY and _ENCODING (ISO10646-1), FONT_ASCENT, FONT_DESCENT.
// Each glyph is its ink box (BBX width, height, x and y of the bottom-left
// corner from the pen on the baseline), its advance (DWIDTH) and its rows in
// hex, each padded to whole bytes, the leftmost pixel the top bit. LF line
// ends. Fails for a font of more than 1 bit a pixel.
Expected<std::string> renderBdfFont(const BitmapFont& font);

// Whether text begins as a BDF font (STARTFONT).
bool holdsBdfFont(std::string_view text);

// The glyphs of a BDF font: every STARTCHAR with an ENCODING of 0 or more, its
// DWIDTH, BBX and BITMAP rows; FONT_ASCENT, FONT_DESCENT, PIXEL_SIZE and
// FAMILY_NAME where given. Glyphs are sorted by code; a code given twice is a
// failure. Fails naming the line. A pure function of the text.
Expected<BitmapFont> readBdfFont(std::string_view text);

}  // namespace dotmold::output
