#pragma once

#include <string>

#include "core/layout.h"
#include "engine/glyph_arrays.h"
#include "output/gfx_font.h"
#include "output/source_model.h"

namespace dotmold::output {

// The glyphs command's arrays as a model for the styles other than keil:
// gm0, gm1, ... one a character with the bytes of its layout, 16 a row; for
// proportional glyphs also gm_width[] and gm_offset[] as 16-bit numbers.
SourceModel glyphArraysModel(const GlyphArrays& arrays);

// The glyphs as a GFX font: each glyph's cell as it is placed (a proportional
// glyph as wide as its ink and spacing).
Expected<GfxFont> glyphArraysGfxFont(const GlyphArrays& arrays);

// Which pixel of a glyph goes where in its bytes, in words: "rows-msb: row by
// row from the top, each row left to right; 8-bit words, the first pixel of a
// word its most significant bit".
std::string describeEngineLayout(const Layout& layout);

}  // namespace dotmold::output
