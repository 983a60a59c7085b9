#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "core/expected.h"
#include "core/files.h"
#include "core/glyph_orders.h"
#include "inspect/viewed_glyph.h"

namespace dotmold {

// The four font data files and how each stores its glyphs.
enum class FontFile { Hzk16, Ascii16, Ascii12, Numbered };

struct FontFileFormat {
    const char* fileName;
    std::size_t fileSize;
    std::size_t stride;  // bytes from one glyph to the next
    GlyphSize size;
    GlyphOrder order;  // the 8x12 file keeps the leftmost pixel of a row in bit 0
};

const FontFileFormat& fontFileFormat(FontFile file);

// The pixels of glyph `index` of a font data file read whole into `font`.
PixelGrid fontGlyphPixels(FontFile file, const Bytes& font, std::size_t index);

// The glyph of one character of TEXT as the Hzk16 font file holds it, with a
// heading naming its code, zone, position and place in the file. A failure
// names the character: no code in code page 936, not a Chinese character, or
// outside the font.
Expected<ViewedGlyph> hzk16Glyph(const std::string& character, const Bytes& font);

// The same for an ASCII character in the 8x16 or 8x12 ASCII font file.
Expected<ViewedGlyph> asciiGlyph(const std::string& character, const Bytes& font, FontFile file);

// Glyph `number` of the numbered glyph file (0 to 76).
Expected<ViewedGlyph> numberedGlyph(long number, const Bytes& font);

}  // namespace dotmold
