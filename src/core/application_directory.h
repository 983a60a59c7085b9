#pragma once

#include <filesystem>
#include <functional>
#include <optional>

#include "core/expected.h"

namespace dotmold {

// The file the install puts beside the installed programs (and nothing else
// does): programs that find it beside their executable are installed ones.
inline constexpr const char* kInstallationMarkerFileName = "dotmold-installation";

// Whether the programs of this directory are installed ones: the install put
// the marker file beside them. A build tree or a copy of one has none.
bool isInstalledProgramDirectory(const std::filesystem::path& executableDirectory);

// Whether the user running the program may create files in a directory.
using WritableCheck = std::function<bool(const std::filesystem::path& directory)>;

// The check the programs use: access(2) with W_OK.
bool isWritableByUser(const std::filesystem::path& directory);

// The per-user application directory: $XDG_DATA_HOME/dotmold, or
// $HOME/.local/share/dotmold when XDG_DATA_HOME is unset, empty or relative.
// Nothing when neither variable gives an absolute path.
std::optional<std::filesystem::path> perUserApplicationDirectory();

// The application directory for a program whose executable lies in
// `executableDirectory`. A build tree or a portable copy (no installation
// marker) uses its own directory, writable or not. An installed program, run
// by whoever (root included), never writes into its own files: the per-user
// directory is created if needed and given a symbolic link to each installed
// font data file it lacks, and its real path is returned. When it cannot be
// set up, the message names that directory and says why.
Expected<std::filesystem::path> resolveApplicationDirectory(
    const std::filesystem::path& executableDirectory, const WritableCheck& isWritable);

Expected<std::filesystem::path> resolveApplicationDirectory(
    const std::filesystem::path& executableDirectory);

}  // namespace dotmold
