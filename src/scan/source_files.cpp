#include "scan/source_files.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <string_view>
#include <system_error>
#include <unordered_set>

namespace dotmold {

bool isSourceFileName(const std::filesystem::path& path) {
    static constexpr std::array<std::string_view, 9> kExtensions = {
        ".c", ".h", ".cpp", ".hpp", ".cc", ".cxx", ".hh", ".hxx", ".ino"};
    const std::string extension = path.extension().string();
    return std::find(kExtensions.begin(), kExtensions.end(), extension) != kExtensions.end();
}

namespace {

using Paths = std::vector<std::filesystem::path>;

Status folderSources(const std::filesystem::path& folder, Paths& out) {
    std::error_code error;
    std::filesystem::recursive_directory_iterator it(folder, error);
    Paths found;
    for (; !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        std::error_code typeError;
        if (it->is_regular_file(typeError) && isSourceFileName(it->path())) {
            found.push_back(it->path());
        }
    }
    if (error) {
        return Status::failure("cannot read the folder " + folder.string() + ": " +
                               error.message());
    }
    std::sort(found.begin(), found.end());
    out.insert(out.end(), found.begin(), found.end());
    return Status::success();
}

Expected<std::string> readWhole(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return Expected<std::string>::failure("cannot read " + path.string() + ": " +
                                              std::strerror(errno));
    }
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return Expected<std::string>::failure("cannot read " + path.string());
    return bytes;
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
            if (Status listed = folderSources(path, files); !listed.ok()) return listed;
        } else {
            files.push_back(path);
        }
    }
    Paths distinct;
    std::set<std::filesystem::path> seen;
    for (const std::filesystem::path& file : files) {
        std::error_code error;
        std::filesystem::path key = std::filesystem::weakly_canonical(file, error);
        if (error) key = file;
        if (seen.insert(key).second) distinct.push_back(file);
    }
    return distinct;
}

namespace {

std::string shownName(const std::filesystem::path& file, const std::filesystem::path& shownFrom) {
    if (shownFrom.empty()) return file.string();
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
        Expected<std::string> bytes = readWhole(file);
        if (!bytes) return bytes.status();
        Expected<std::vector<FoundCharacter>> found =
            scanSource(*bytes, shownName(file, shownFrom), options);
        if (!found) return found.status();
        for (FoundCharacter& character : *found) {
            if (seen.insert(character.codePoint).second) all.push_back(std::move(character));
        }
    }
    return all;
}

}  // namespace dotmold
