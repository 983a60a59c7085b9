#pragma once

// Text a project file may not hold because the TOML reader (toml++ 3.3) takes
// it wrongly: its test for non-ASCII blanks reaches a point it declares
// unreachable for most non-ASCII characters, and it makes that test on a
// character outside quotes and comments (where TOML allows only ASCII
// anyway) and on the first character after a backslash, and the blanks it
// trims, in a """ string. Checked before the reader sees the text.
//
//   if (const std::optional<TomlTextFault> fault = findTomlTextFault(text))
//       fail(fileName + ":" + line + ":" + column + ": " + fault->what);

#include <optional>
#include <string>
#include <string_view>

namespace dotmold {

struct TomlTextFault {
    int line = 1;
    int column = 1;    // in characters, from 1
    std::string what;  // what is there and what to write instead
};

// The first place of `text` the TOML reader cannot be given, if there is one.
// A UTF-8 byte-order mark at the start is allowed.
std::optional<TomlTextFault> findTomlTextFault(std::string_view text);

}  // namespace dotmold
