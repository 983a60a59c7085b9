#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace dotmold {

// The byte offset of the first byte that is not valid UTF-8, or nothing when
// the whole text is valid. Overlong forms, surrogates and code points above
// U+10FFFF are invalid.
std::optional<std::size_t> firstInvalidUtf8(std::string_view text);

struct Conversion {
    std::string text;
    // Set when the conversion stopped: the byte offset in the input.
    std::optional<std::size_t> failedAt;
};

// Between UTF-8 and code page 936, through iconv.
Conversion utf8ToCp936(std::string_view utf8);
Conversion cp936ToUtf8(std::string_view cp936);

// Every line break (LF alone or CR LF) becomes CR LF; a CR alone stays as it is.
std::string toCrLf(std::string_view text);

}  // namespace dotmold
