#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/expected.h"
#include "core/status.h"

namespace dotmold {

// The two encodings of text dotmold reads and writes: UTF-8, and GBK (code
// page 936, of which GB2312 is a part).
enum class Encoding { Utf8, Gbk };

// "utf-8" or "gbk".
std::string_view encodingName(Encoding encoding);

// "utf-8"/"utf8" or "gbk"/"cp936"/"gb2312", in any case.
std::optional<Encoding> parseEncodingName(std::string_view name);

// The byte offset of the first byte that is not valid UTF-8, or nothing when
// the whole text is valid. Overlong forms, surrogates and code points above
// U+10FFFF are invalid.
std::optional<std::size_t> firstInvalidUtf8(std::string_view text);

// The length of the valid UTF-8 sequence that starts at text[offset] (1 to 4),
// or 0 when none does.
std::size_t validUtf8SequenceAt(std::string_view text, std::size_t offset);

// The code point of one valid UTF-8 sequence (validUtf8SequenceAt(sequence, 0)
// == sequence.size()).
char32_t decodeUtf8(std::string_view sequence);

// The code point of text holding exactly one valid UTF-8 encoded character.
std::optional<char32_t> singleCodePoint(std::string_view character);

// The UTF-8 form of a code point (at most U+10FFFF).
std::string utf8Of(char32_t character);

struct Conversion {
    std::string text;
    // Set when the conversion stopped: the byte offset in the input.
    std::optional<std::size_t> failedAt;
};

// One iconv conversion descriptor, closed when the object goes.
class IconvConverter {
  public:
    // A converter from the encoding `from` to `to`; a failure naming both when
    // the C library has none.
    static Expected<IconvConverter> open(const char* to, const char* from);

    IconvConverter(IconvConverter&& other) noexcept;
    IconvConverter& operator=(IconvConverter&& other) noexcept;
    IconvConverter(const IconvConverter&) = delete;
    IconvConverter& operator=(const IconvConverter&) = delete;
    ~IconvConverter();

    // The whole input converted, or as far as it went and where it stopped.
    Conversion convert(std::string_view input);
    // Converts all of `input` into `out`; the number of bytes written, or
    // nothing when it stops or `out` is too small.
    std::optional<std::size_t> convertInto(std::string_view input, std::span<char> out);

  private:
    explicit IconvConverter(void* handle) : handle_(handle) {}
    void* handle_;  // iconv_t
};

// Between UTF-8 and code page 936, through iconv. Where the C library cannot
// convert between them at all (see codePage936Status), every conversion stops
// at offset 0.
Conversion utf8ToCp936(std::string_view utf8);
Conversion cp936ToUtf8(std::string_view cp936);

// Converts a short text (one character) from UTF-8 to code page 936 into `out`
// without allocating. Gives the number of bytes written, or nothing when the
// text is not valid UTF-8, has no code page 936 form or needs more room.
std::optional<std::size_t> utf8ToCp936Into(std::string_view utf8, std::span<char> out);

// Whether iconv converts between UTF-8 and code page 936 both ways; a program
// asks after a failure, to tell a missing converter from bad text.
Status codePage936Status();

// Every line break (LF alone or CR LF) becomes CR LF; a CR alone stays as it is.
std::string toCrLf(std::string_view text);

}  // namespace dotmold
