#pragma once

#include <ostream>
#include <string>

#include "cli/common_options.h"
#include "core/expected.h"

namespace dotmold {

inline constexpr const char* kProgramName = "dotmold-cli";

// A text for standard output or error in `encoding`. Takes the text by value
// so that a box's text is moved, not copied, on its way out.
Expected<std::string> encodeOutput(std::string text, Encoding encoding);

// One message line on `err` in `encoding` (as UTF-8 when it has no GBK form).
void reportLine(std::ostream& err, const std::string& message, Encoding encoding);

// Writes a text on `out` and flushes it; exit status 0, or 1 with a message
// on `err` when standard output cannot be written.
int writeResult(std::ostream& out, std::ostream& err, const std::string& text);

}  // namespace dotmold
