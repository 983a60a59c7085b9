#pragma once

#include <filesystem>
#include <functional>
#include <optional>

namespace dotmold {

// Whether the user running the program may create files in a directory.
using WritableCheck = std::function<bool(const std::filesystem::path& directory)>;

// The check the programs use: access(2) with W_OK.
bool isWritableByUser(const std::filesystem::path& directory);

// The per-user application directory: $XDG_DATA_HOME/dotmold, or
// $HOME/.local/share/dotmold when XDG_DATA_HOME is unset, empty or relative.
// Nothing when neither variable gives an absolute path.
std::optional<std::filesystem::path> perUserApplicationDirectory();

// The application directory for a program whose executable lies in
// `executableDirectory`. A directory the user may write to (a build tree, a
// portable copy) is returned unchanged. Otherwise (an installed program) the
// per-user directory is created if needed and given a symbolic link to each
// font data file of the executable's directory that it lacks, so the commands
// read the installed fonts and write their images where the user may; its real
// path is returned. When it cannot be set up, the executable's directory is
// returned and the commands report the files they cannot write.
std::filesystem::path resolveApplicationDirectory(const std::filesystem::path& executableDirectory,
                                                  const WritableCheck& isWritable);

std::filesystem::path resolveApplicationDirectory(const std::filesystem::path& executableDirectory);

}  // namespace dotmold
