#pragma once

#include <string_view>
#include <vector>

#include "engine/glyph_source.h"
#include "patch/patch_file.h"

namespace dotmold {

// Replaces every placed glyph that has a fix for this font and cell size by
// the fix, as drawn: a fix is the whole cell, offsets included, so it is used
// as it is. A proportional glyph is trimmed from its fix as the engine trims
// ink (its ink columns and the spacing; a fix without ink is the cell wide).
// Returns how many glyphs were replaced.
int applyPatches(const PatchSet& patches, std::string_view font, const Placement& placement,
                 std::vector<PlacedGlyph>& glyphs);

}  // namespace dotmold
