#pragma once

#include <string_view>

#include "core/files.h"

namespace dotmold {

// The characters of the numbered glyph file "My_asc.fnb", glyph n showing the
// n-th: digits (0-9), capitals (10-35), small letters (36-61), then a space
// and fourteen signs (62-76).
inline constexpr std::string_view kNumberedGlyphCharacters =
    "0123456789"
    "ABCDEFGHIJKLMNOPQRSTUVWXYZ"
    "abcdefghijklmnopqrstuvwxyz"
    " .,:;!?+-*/=%()";

static_assert(kNumberedGlyphCharacters.size() == kNumberedGlyphCount);

}  // namespace dotmold
