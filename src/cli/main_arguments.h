#pragma once

#include <filesystem>

namespace dotmold {

// The program's own argument vector (NULL-terminated) and executable, as main received them.
char** mainArguments();
const std::filesystem::path& mainExecutable();

}  // namespace dotmold
