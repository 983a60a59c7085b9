#include "core/application_directory.h"

#include <pwd.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <system_error>

#include "core/files.h"

namespace dotmold {

namespace fs = std::filesystem;

namespace {

constexpr std::array kFontFileNames = {kHzk16FileName, kNumberedGlyphFileName, kAscii8x12FileName,
                                       kAscii8x16FileName};

std::optional<fs::path> absoluteVariable(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') return std::nullopt;
    fs::path path(value);
    if (!path.is_absolute()) return std::nullopt;
    return path;
}

std::optional<fs::path> homeDirectory() {
    if (auto home = absoluteVariable("HOME")) return home;
    const passwd* entry = ::getpwuid(::getuid());
    if (entry == nullptr || entry->pw_dir == nullptr) return std::nullopt;
    fs::path home(entry->pw_dir);
    if (!home.is_absolute()) return std::nullopt;
    return home;
}

// Links `link` to `target` unless a file or a live link already stands there: a
// font the user built or placed there himself wins over the installed one. A
// dangling link (left by an installation that moved) is replaced.
void linkFontFile(const fs::path& target, const fs::path& link) {
    std::error_code error;
    const fs::file_status existing = fs::symlink_status(link, error);
    if (fs::exists(existing)) {
        if (!fs::is_symlink(existing) || fs::exists(link, error)) return;
        fs::remove(link, error);
    }
    fs::create_symlink(target, link, error);
}

// Gives the per-user directory every font file the executable's directory has.
// True when each of them can then be opened through the per-user directory.
bool linkFontFiles(const fs::path& executableDirectory, const fs::path& directory) {
    bool complete = true;
    for (const char* name : kFontFileNames) {
        std::error_code error;
        const fs::path installed = fs::absolute(executableDirectory / name, error);
        if (error || !fs::exists(installed, error)) continue;
        linkFontFile(installed, directory / name);
        complete = complete && fs::exists(directory / name, error);
    }
    return complete;
}

}  // namespace

bool isWritableByUser(const fs::path& directory) { return ::access(directory.c_str(), W_OK) == 0; }

std::optional<fs::path> perUserApplicationDirectory() {
    if (auto dataHome = absoluteVariable("XDG_DATA_HOME")) return *dataHome / "dotmold";
    if (auto home = homeDirectory()) return *home / ".local" / "share" / "dotmold";
    return std::nullopt;
}

fs::path resolveApplicationDirectory(const fs::path& executableDirectory,
                                     const WritableCheck& isWritable) {
    if (isWritable(executableDirectory)) return executableDirectory;
    const std::optional<fs::path> perUser = perUserApplicationDirectory();
    if (!perUser) return executableDirectory;

    std::error_code error;
    fs::create_directories(*perUser, error);
    if (error || !fs::is_directory(*perUser, error) || !isWritable(*perUser)) {
        return executableDirectory;
    }
    if (!linkFontFiles(executableDirectory, *perUser)) return executableDirectory;
    fs::path real = fs::canonical(*perUser, error);
    return error ? executableDirectory : real;
}

fs::path resolveApplicationDirectory(const fs::path& executableDirectory) {
    return resolveApplicationDirectory(executableDirectory, isWritableByUser);
}

}  // namespace dotmold
