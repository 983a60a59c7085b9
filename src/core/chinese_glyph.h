#pragma once

#include <cstdint>
#include <optional>

#include "core/character_code.h"

namespace dotmold {

// The Hzk16 glyph index of a code: zone and position are the high and low bytes
// of (code - 0xA0A0) as an unsigned 16-bit value; index = (zone-1)*94 + (position-1).
// It may lie outside 0..8362 (before or beyond the font).
int hzk16GlyphIndex(std::uint16_t code);

// The index of a code's glyph when the Hzk16 font file holds it (0 to 8362),
// nothing when it lies before or beyond the font.
std::optional<int> hzk16FontGlyph(std::uint16_t code);

// The index of a character's glyph in the ASCII font files, which hold the
// codes 0x20 to 0x7F: code - 0x20. Nothing for any other character.
std::optional<int> asciiFontGlyph(const CharacterCode& code);

}  // namespace dotmold
