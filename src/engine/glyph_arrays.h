#pragma once

// The glyphs of the glyphs command as placed, with their layout: what
// output/glyph_models.h turns into a source model.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/layout.h"
#include "engine/glyph_source.h"
#include "engine/grey_levels.h"

namespace dotmold {

struct GlyphArrays {
    std::vector<PlacedGlyph> glyphs;
    Layout layout;
    CellSize cell;
    bool art = false;
    bool proportional = false;
    // In grey levels (engine/grey_levels.h): each glyph's levels, row by row
    // in its placed size, packed so instead of by the layout.
    std::optional<GreyRowPacking> grey = std::nullopt;
    std::vector<std::vector<std::uint8_t>> levels = {};
};

// How a heading names a character's codes: "U+4E2D  GBK D6D0" (GBK only for a
// double-byte character of code page 936).
std::string codeNames(char32_t character);

// A glyph drawn as rows of '#' (lit) and '.', top row first.
std::vector<std::string> artRows(const PixelGrid& pixels);

}  // namespace dotmold
