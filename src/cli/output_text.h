#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "cli/common_options.h"
#include "core/expected.h"

namespace dotmold {

inline constexpr const char* kProgramName = "dotmold-cli";

// A text for standard output or error in `encoding`. Takes the text by value
// so that a box's text is moved, not copied, on its way out.
Expected<std::string> encodeOutput(std::string text, Encoding encoding);

// A source text and the header that may go with it, both in `encoding`.
struct EncodedTexts {
    std::string source;
    std::optional<std::string> header;
};
Expected<EncodedTexts> encodeOutputTexts(std::string source, std::optional<std::string> header,
                                         Encoding encoding);

// A message in GBK, every character that GBK cannot encode written as U+XXXX
// (a byte that is not UTF-8 as "字节 0xXX"), so the rest stays readable.
std::string messageInGbk(std::string_view message);

// One message line on `err` in `encoding`.
void reportLine(std::ostream& err, const std::string& message, Encoding encoding);

// Writes a text on `out` and flushes it; exit status 0, or 1 with a message
// on `err` when standard output cannot be written.
int writeResult(std::ostream& out, std::ostream& err, const std::string& text);

}  // namespace dotmold
