/*
 * Turns the paths a user gives into a list of files, then into one list of distinct characters.
 * collectSourceFiles expands folders through folderSources and drops files reached twice;
 * scanSourceFiles takes such a list, reads and scans one file after another, and merges the
 * results. The order of the file list matters, because the first file that holds a character
 * supplies its location. The first failure ends either step and no partial result is returned.
 */
#include "scan/source_files.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <set>
#include <string_view>
#include <system_error>
#include <unordered_set>

#include "core/files.h"

namespace dotmold {

bool isSourceFileName(const std::filesystem::path& path) {
    static constexpr std::array<std::string_view, 9> kExtensions = {
        ".c", ".h", ".cpp", ".hpp", ".cc", ".cxx", ".hh", ".hxx", ".ino"};
    // The match is exact and case-sensitive: "a.test.c" gives ".c" and is accepted, "A.C" gives
    // ".C" and is not.
    const std::string extension = path.extension().string();
    return std::find(kExtensions.begin(), kExtensions.end(), extension) != kExtensions.end();
}

namespace {

using Paths = std::vector<std::filesystem::path>;

Status folderSources(const std::filesystem::path& folder, Paths& out) {
    std::error_code error;
    std::filesystem::recursive_directory_iterator it(folder, error);
    Paths found;
    // The entry last reached: a folder below it that cannot be read is named.
    std::filesystem::path reached = folder;
    // The loop ends at the first error, because another increment would overwrite it and a
    // half-read folder would pass for a complete one.
    for (; !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        reached = it->path();
        std::error_code typeError;
        // Only regular files: a FIFO or device in the tree would block or never end.
        if (it->is_regular_file(typeError) && isSourceFileName(it->path())) {
            found.push_back(it->path());
        }
    }
    if (error) {
        std::error_code typeError;
        const std::filesystem::path unreadable =
            std::filesystem::is_directory(reached, typeError) ? reached : folder;
        return Status::failure("cannot read the folder " + unreadable.string() + ": " +
                               error.message());
    }
    // Directory iteration has no specified order; sorting makes the result, and so the first
    // sightings, the same on every run.
    std::sort(found.begin(), found.end());
    out.insert(out.end(), found.begin(), found.end());
    return Status::success();
}

}  // namespace

Expected<Paths> collectSourceFiles(const Paths& paths) {
    Paths files;
    for (const std::filesystem::path& path : paths) {
        std::error_code error;
        const std::filesystem::file_status status = std::filesystem::status(path, error);
        if (error || !std::filesystem::exists(status)) {
            return Expected<Paths>::failure("cannot find the source " + path.string() +
                                            " (give a file or a folder that exists)");
        }
        if (std::filesystem::is_directory(status)) {
            // Only the files within one folder are sorted; the arguments themselves keep the order
            // they were given in.
            if (Status listed = folderSources(path, files); !listed.ok()) return listed;
        } else {
            files.push_back(path);
        }
    }
    Paths distinct;
    std::set<std::filesystem::path> seen;
    for (const std::filesystem::path& file : files) {
        std::error_code error;
        // The key resolves links and "..", so "src/a.c" and "src/../src/a.c" count as one file,
        // while the list keeps the spelling met first.
        std::filesystem::path key = std::filesystem::weakly_canonical(file, error);
        if (error) key = file;
        if (seen.insert(key).second) distinct.push_back(file);
    }
    return distinct;
}

namespace {

std::string shownName(const std::filesystem::path& file, const std::filesystem::path& shownFrom) {
    if (shownFrom.empty()) return file.string();
    // This compares the paths as text, without the disk. From "/p", "/p/src/a.c" becomes
    // "src/a.c"; "/q/a.c" becomes "../q/a.c" and is shown as given. The result is empty when only
    // one of the two is absolute.
    const std::filesystem::path relative = file.lexically_relative(shownFrom);
    if (relative.empty() || *relative.begin() == "..") return file.string();
    return relative.string();
}

}  // namespace

Expected<std::vector<FoundCharacter>> scanSourceFiles(const Paths& files,
                                                      const ScanOptions& options,
                                                      const std::filesystem::path& shownFrom) {
    std::vector<FoundCharacter> all;
    std::unordered_set<char32_t> seen;
    for (const std::filesystem::path& file : files) {
        // One file at a time: memory follows the largest file, not their sum.
        Expected<std::string> bytes = readFileWithin(file.string(), kCSourceLimit);
        if (!bytes) return bytes.status();
        Expected<std::vector<FoundCharacter>> found =
            scanSource(*bytes, shownName(file, shownFrom), options);
        if (!found) return found.status();
        for (FoundCharacter& character : *found) {
            // scanSource removes repeats within one file; this set removes them across files.
            if (seen.insert(character.codePoint).second) all.push_back(std::move(character));
        }
    }
    return all;
}

}  // namespace dotmold
