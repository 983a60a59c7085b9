#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace dotmold {

// The byte offset of the first byte that is not valid UTF-8, or nothing when
// the whole text is valid. Overlong forms, surrogates and code points above
// U+10FFFF are invalid.
std::optional<std::size_t> firstInvalidUtf8(std::string_view text);

// The length of the valid UTF-8 sequence that starts at text[offset], or 0 when
// none does.
std::size_t validUtf8SequenceAt(std::string_view text, std::size_t offset);

struct Conversion {
    std::string text;
    // Set when the conversion stopped: the byte offset in the input.
    std::optional<std::size_t> failedAt;
};

// Between UTF-8 and code page 936, through iconv.
Conversion utf8ToCp936(std::string_view utf8);
Conversion cp936ToUtf8(std::string_view cp936);

// Converts a short text (one character) from UTF-8 to code page 936 into `out`
// without allocating. Gives the number of bytes written, or nothing when the
// text is not valid UTF-8, has no code page 936 form or needs more room.
std::optional<std::size_t> utf8ToCp936Into(std::string_view utf8, std::span<char> out);

// Every line break (LF alone or CR LF) becomes CR LF; a CR alone stays as it is.
std::string toCrLf(std::string_view text);

}  // namespace dotmold
