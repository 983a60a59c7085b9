#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace dotmold {

// The codes by which firmware finds a glyph of a subset font.
//
//   gb2312   the code page 936 code of a GB2312 character, first byte high (中 = 0xD6D0):
//            both bytes 0xA1..0xFE, the first not in the empty zones 0xAA..0xAF and
//            not above 0xF7; ASCII by its one byte ('A' = 0x41)
//   gbk      any two-byte code page 936 code (丂 = 0x8140), 0x80 for the euro sign,
//            ASCII by its one byte
//   unicode  the Unicode code point (中 = 0x4E2D, 'A' = 0x41)
enum class CodeKind { Gb2312, Gbk, Unicode };

// "gb2312", "gbk", "unicode".
std::string_view codeKindName(CodeKind kind);
std::optional<CodeKind> parseCodeKind(std::string_view name);

// The code of one character (one UTF-8 encoded code point) in `kind`, or nothing
// when the character has none there (U+0000 has none anywhere).
std::optional<std::uint32_t> characterCodeIn(std::string_view character, CodeKind kind);

}  // namespace dotmold
