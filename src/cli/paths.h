#pragma once

#include <filesystem>

#include "core/expected.h"

namespace dotmold {

// A directory named on the command line as messages and status lines show it:
// absolute, normalised, without a trailing separator. A failure when it cannot
// be made absolute (an empty name, or a relative one under a working directory
// that was removed).
Expected<std::filesystem::path> absoluteDirectory(const std::filesystem::path& directory);

}  // namespace dotmold
