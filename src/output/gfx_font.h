#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/expected.h"
#include "core/glyph_orders.h"
#include "engine/glyph_metrics.h"
#include "output/style.h"

namespace dotmold::output {

// A font in the form Adafruit GFX's sketches include (its documented GFXfont
// and GFXglyph): one bitmap of all glyphs and a table with each glyph's place
// in it, size, advance and offset from the cursor, for one contiguous range of
// character codes.
//
// A glyph's bitmap is its ink box, width x height pixels, row by row from the
// top and each row left to right, one bit a pixel (1 = lit), most significant
// bit first, rows NOT padded: bit k of the glyph is byte k / 8, bit 7 - k % 8.
// Only a glyph's end is padded to a whole byte. The cursor stands on the
// baseline; xOffset and yOffset place the box's top-left corner from it.
struct GfxGlyph {
    std::uint16_t bitmapOffset = 0;
    std::uint8_t width = 0;
    std::uint8_t height = 0;
    std::uint8_t xAdvance = 0;
    std::int8_t xOffset = 0;
    std::int8_t yOffset = 0;

    bool operator==(const GfxGlyph&) const = default;
};

struct GfxFont {
    std::vector<std::uint8_t> bitmap;
    std::vector<GfxGlyph> glyphs;  // codes first..last, one each
    std::uint16_t first = 0;
    std::uint16_t last = 0;
    std::uint8_t yAdvance = 0;
};

// The most codes one font spans, first to last (GFX draws 8-bit codes).
inline constexpr std::size_t kMostGfxCodes = 256;

// The font of a proportional run as Adafruit GFX draws it: the cursor's row
// is the baseline row, the lowest row of a letter without descenders (as the
// fonts made by Adafruit's converter have it: yOffset = 1 - rows of ink above
// the baseline); each glyph's box is its ink, xOffset its left bearing,
// xAdvance its advance, and yAdvance the font's line height.
// A missing glyph or a code between the characters gets an empty entry.
// Fails, naming the problem, when there is no glyph, the codes span more than
// kMostGfxCodes, a code lies above 0xFFFF, a character is given twice, or a
// glyph or the line is larger than the table's bytes hold.
Expected<GfxFont> buildGfxFont(const ProportionalFont& font);

// The default name of a font: its family's letters and digits and the size,
// "DejaVuSans16px"; "Font16px" for a font without a family name.
std::string gfxFontName(const std::string& family, int pixels);

// The bits of one ink box, packed as above.
std::vector<std::uint8_t> packGfxBitmap(const PixelGrid& ink);

// The C source of a font named `name` (with the prefix): NAMEBitmaps,
// NAMEGlyphs and the GFXfont NAME, PROGMEM on AVR, including <gfxfont.h>.
// A header: all of it file-local (static const) within an include guard, so
// any number of C and C++ files include it and link. LF line endings.
std::string renderGfxFont(const GfxFont& font, const std::string& name,
                          const RenderOptions& options);

// Reads GFX font source back: the first array of bytes whose name ends in
// "Bitmaps", the first GFXglyph table and the first GFXfont. Comments, any
// casts and PROGMEM-like words are allowed. Fails, naming the line, when a
// part is missing or the table does not fit the bitmap and the range.
// A pure function of the text, so it can be fuzzed.
Expected<GfxFont> readGfxFont(std::string_view text);

// Each glyph of the range as it is drawn on one line: as wide as it advances
// (or its ink, when that reaches further) and as tall as the line from the
// highest ink top to the lowest ink bottom of the font, the baseline where
// every glyph has it. An empty font gives nothing.
struct DrawnGfxGlyph {
    std::uint16_t code = 0;
    PixelGrid pixels{0, 0};
};
std::vector<DrawnGfxGlyph> drawGfxFont(const GfxFont& font);

}  // namespace dotmold::output
