#pragma once

// Code page 936 by table, for a C library whose iconv has no converter for it
// (the page's WebAssembly build). The tables are made when the build runs, from
// the building machine's iconv (web/tools/cp936_table.cpp), so the conversions
// here give what that iconv gives, stopping at the same offsets.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "core/text_encoding.h"

namespace dotmold {

namespace cp936 {
// The code point of each single byte 0x80..0xFF (0: none; below 0x80 a byte is
// itself), of each pair lead 0x81..0xFE, trail 0x40..0xFE at
// (lead - 0x81) * 191 + (trail - 0x40) (0: none), and each code point's bytes
// as (code point << 16) | code, sorted, a code below 0x100 being one byte.
extern const std::uint16_t kSingleBytes[128];
extern const std::uint16_t kPairs[126 * 191];
extern const std::uint32_t kEncodings[];
extern const std::size_t kEncodingCount;
}  // namespace cp936

Conversion utf8ToCp936ByTable(std::string_view utf8);
Conversion cp936ToUtf8ByTable(std::string_view cp936);
std::optional<std::size_t> utf8ToCp936IntoByTable(std::string_view utf8, std::span<char> out);

}  // namespace dotmold
