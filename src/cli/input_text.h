#pragma once

#include <optional>
#include <string>

#include "cli/common_options.h"
#include "core/expected.h"

namespace dotmold {

// Where a command's TEXT comes from: an argument, or a file in an encoding.
struct TextSource {
    std::optional<std::string> file;  // read the file instead of `argument`
    Encoding fileEncoding = Encoding::Utf8;
    std::string argument;
};

// The TEXT as UTF-8 with CR LF line breaks. A UTF-8 file loses a byte order
// mark at its start and one final line break; a failure names the file (or
// TEXT) and the offset of the first invalid byte, counted from the file's start.
Expected<std::string> readInputText(const TextSource& source);

}  // namespace dotmold
