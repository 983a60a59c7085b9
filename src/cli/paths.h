#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace dotmold {

// A directory named on the command line as messages and status lines show it:
// absolute, normalised, without a trailing separator. Nothing, with `problem`
// set, when it cannot be made absolute (an empty name, or a relative one under
// a working directory that was removed).
std::optional<std::filesystem::path> absoluteDirectory(const std::filesystem::path& directory,
                                                       std::string& problem);

}  // namespace dotmold
