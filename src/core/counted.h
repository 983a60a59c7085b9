#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace dotmold {

// A count with its noun, singular for one: "1 glyph", "0 glyphs", "2 glyphs".
// The nouns of dotmold's messages all take a plain "s".
std::string counted(std::uint64_t count, std::string_view noun);

}  // namespace dotmold
