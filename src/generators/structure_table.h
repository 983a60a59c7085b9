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

// The structure table button: a typFNT_GB16 declaration and a GB_16 table with one row per
// character of the input text, replacing the result. Rejects input holding any character that
// is not a double-byte character. The reversal rule differs from the single-character arrays':
// byte reverse reverses rowBytes, its absence reverses columnBytes, so vertical
// scan with byte reverse gives the column bytes as columnScan16 builds them.
void generateStructureTable(const CommandContext& context);

// The 32 bytes of one character's row under the workspace settings, by the
// reversal rule above.
Expected<GlyphBuffer> structureTableGlyph(ChineseGlyphLookup& font, std::string_view character);
// The same for a character whose code characterCode has given.
Expected<GlyphBuffer> structureTableGlyph(ChineseGlyphLookup& font, std::string_view character,
                                          const CharacterCode& code);

}  // namespace dotmold
