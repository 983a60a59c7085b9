#pragma once

// How a font's outlines are fitted to the pixel grid before they are drawn
// (--hinting, and hinting = in dotmold.toml). A bitmap strike of the size
// asked is drawn as it is whatever the choice; HZK images have no outlines.
//  - Auto: the default: each horizontal stroke on rows of its own
//    (fontdata/freetype_strokes.h).
//  - Native: the font's own hinting instructions, monochrome.
//  - Light: FreeType's light autohinter (rows only).
//  - None: the outline as it is, unfitted.

#include <optional>
#include <string>
#include <string_view>

namespace dotmold {

enum class Hinting { Auto, Native, Light, None };

// "auto", "native", "light", "none"; nothing for another word.
std::optional<Hinting> parseHinting(std::string_view name);
std::string_view hintingName(Hinting hinting);
// "auto, native, light or none", for messages.
inline constexpr const char* kHintingChoices = "auto, native, light or none";

}  // namespace dotmold
