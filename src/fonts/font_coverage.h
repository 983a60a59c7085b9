#pragma once

#include <optional>
#include <string>

namespace dotmold {

// The family of an installed font that has a glyph for `character`, for the
// message about a font that lacks it: the default fonts when they have it,
// else the first such family in alphabetical order; nothing when no installed
// font has it.
std::optional<std::string> installedFontWith(char32_t character);

}  // namespace dotmold
