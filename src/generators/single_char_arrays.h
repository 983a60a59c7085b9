#pragma once

#include <string_view>

#include "core/character_code.h"
#include "core/chinese_glyph.h"
#include "core/expected.h"
#include "core/text_boxes.h"
#include "generators/command_context.h"
#include "generators/glyph_lookup.h"
#include "generators/workspace.h"

namespace dotmold {

// The single-character arrays button: one 32-byte `UBYTE code gmK[]` array per Chinese character of
// the input text, replacing the result. Rejects input holding any single-byte character.
void generateSingleCharArrays(const CommandContext& context);

// The 32 bytes of one character's array under the workspace settings: looked
// up, both buffers bit-reversed when byteReverse is set, then rowBytes in
// horizontal scan, else columnBytes.
Expected<GlyphBuffer> singleCharGlyph(ChineseGlyphLookup& font, std::string_view character);
// The same for a character whose code characterCode has given.
Expected<GlyphBuffer> singleCharGlyph(ChineseGlyphLookup& font, std::string_view character,
                                      const CharacterCode& code);

}  // namespace dotmold
