#pragma once

#include <filesystem>
#include <vector>

#include "core/expected.h"
#include "scan/source_scanner.h"

namespace dotmold {

// .c .h .cpp .hpp .cc .cxx .hh .hxx .ino: the files a folder is searched for.
bool isSourceFileName(const std::filesystem::path& path);

// The files to scan: each file named as it is, whatever its name; each folder's
// source files, found recursively (symbolic links to folders are not followed),
// sorted by path. A file reached twice counts once. Fails naming a path that
// does not exist or cannot be read.
Expected<std::vector<std::filesystem::path>> collectSourceFiles(
    const std::vector<std::filesystem::path>& paths);

// Scans the files in the order given; a character's first sighting is kept.
// Messages and locations name a file relative to `shownFrom` when it lies
// below that folder, else as it is given.
Expected<std::vector<FoundCharacter>> scanSourceFiles(
    const std::vector<std::filesystem::path>& files, const ScanOptions& options,
    const std::filesystem::path& shownFrom = {});

}  // namespace dotmold
