#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/expected.h"
#include "inspect/glyph_decoding.h"
#include "inspect/viewed_glyph.h"

namespace dotmold {

// Whether C source text holds an Adafruit GFX font (it names GFXglyph).
bool holdsGfxFont(std::string_view text);

// The glyphs of a GFX font, each drawn on its line (output/gfx_font.h), the
// codes the font leaves empty left out; --index counts the font's range from
// its first code, --char finds a glyph by its code. The order and size of the
// request do not apply: a GFX bitmap has one layout.
Expected<std::vector<ViewedGlyph>> decodeGfxGlyphs(std::string_view text, const std::string& where,
                                                   const DecodeRequest& request);

}  // namespace dotmold
