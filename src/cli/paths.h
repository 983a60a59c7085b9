#pragma once

#include <filesystem>
#include <functional>
#include <optional>

#include "core/expected.h"

namespace dotmold {

// A directory named on the command line as messages and status lines show it:
// absolute, normalised, without a trailing separator. A failure when it cannot
// be made absolute (an empty name, or a relative one under a working directory
// that was removed).
Expected<std::filesystem::path> absoluteDirectory(const std::filesystem::path& directory);

// Gives the application directory to use when --dir names none, or why there
// is none (an installed program's per-user directory that cannot be set up);
// asked at most once, and only then.
using DirectoryDefault = std::function<Expected<std::filesystem::path>()>;

// The directory a command uses, made absolute: the one named, else the default.
Expected<std::filesystem::path> chosenDirectory(const std::optional<std::filesystem::path>& named,
                                                const DirectoryDefault& defaultDirectory);

}  // namespace dotmold
