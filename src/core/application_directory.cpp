/*
 * Decides which directory a program uses for its fonts and images. Without the marker file the
 * executable's own directory is returned at once. Otherwise a per-user directory is derived from
 * the environment, checked, created, linked to the installed fonts and resolved to its real path,
 * in that order; the first step that fails ends the work with a message naming the directory, if
 * one was found.
 */
#include "core/application_directory.h"

#include <pwd.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <string>
#include <system_error>

#include "core/files.h"

namespace dotmold {

namespace fs = std::filesystem;

namespace {

// An installed program gets links for these names alone, so a further font file has to be added
// here to reach the per-user directory.
constexpr std::array kFontFileNames = {kHzk16FileName, kNumberedGlyphFileName, kAscii8x12FileName,
                                       kAscii8x16FileName};

// An unset, empty or relative value gives nothing, so the caller moves on to its next source and
// the result never depends on the current directory.
std::optional<fs::path> absoluteVariable(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') return std::nullopt;
    fs::path path(value);
    if (!path.is_absolute()) return std::nullopt;
    return path;
}

// Falls back to the user database when HOME is no help. The record belongs to the C library and a
// later lookup may overwrite it, so the directory is copied into a path at once.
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
std::error_code linkFontFile(const fs::path& target, const fs::path& link) {
    std::error_code error;
    // symlink_status looks at the link itself, while fs::exists(link) below follows it. A dangling
    // link therefore passes the first test and fails the second, which is the one case that leads
    // to removal.
    const fs::file_status existing = fs::symlink_status(link, error);
    if (fs::exists(existing)) {
        if (!fs::is_symlink(existing) || fs::exists(link, error)) return {};
        fs::remove(link, error);
        if (error) return error;
    }
    fs::create_symlink(target, link, error);
    return error;
}

Expected<fs::path> unusable(const fs::path& directory, const std::string& reason) {
    return Expected<fs::path>::failure("无法使用个人目录 " + directory.string() + "（" + reason +
                                       "）：已安装的 dotmold 在这里读字库、写图像文件；请让 "
                                       "XDG_DATA_HOME 或 HOME 指向可写的目录");
}

// Gives the per-user directory every font file the executable's directory has.
Status linkFontFiles(const fs::path& executableDirectory, const fs::path& directory) {
    for (const char* name : kFontFileNames) {
        std::error_code error;
        // The link's target must be absolute: a relative one would be looked up from the per-user
        // directory, where the link lies.
        const fs::path installed = fs::absolute(executableDirectory / name, error);
        // A font the installation lacks is skipped without an error.
        if (error || !fs::exists(installed, error)) continue;
        error = linkFontFile(installed, directory / name);
        // Following the name once more proves that it leads to a file, whether it was linked just
        // now or stood there before.
        if (!error && !fs::exists(directory / name, error)) {
            error = std::make_error_code(std::errc::no_such_file_or_directory);
        }
        if (error) {
            return unusable(directory,
                            "字库文件 " + std::string(name) + " 的链接：" + error.message())
                .status();
        }
    }
    return Status::success();
}

}  // namespace

bool isInstalledProgramDirectory(const fs::path& executableDirectory) {
    std::error_code error;
    return fs::exists(executableDirectory / kInstallationMarkerFileName, error);
}

// access(2) asks for the real user ID, the same one homeDirectory looks up, and also refuses a
// read-only file system.
bool isWritableByUser(const fs::path& directory) { return ::access(directory.c_str(), W_OK) == 0; }

std::optional<fs::path> perUserApplicationDirectory() {
    if (auto dataHome = absoluteVariable("XDG_DATA_HOME")) return *dataHome / "dotmold";
    if (auto home = homeDirectory()) return *home / ".local" / "share" / "dotmold";
    return std::nullopt;
}

Expected<fs::path> resolveApplicationDirectory(const fs::path& executableDirectory,
                                               const WritableCheck& isWritable) {
    // This directory is returned as given: nothing is created, linked or checked for writing.
    if (!isInstalledProgramDirectory(executableDirectory)) return executableDirectory;
    const std::optional<fs::path> perUser = perUserApplicationDirectory();
    if (!perUser) {
        return Expected<fs::path>::failure(
            "找不到个人目录：XDG_DATA_HOME 和 HOME 都不是绝对路径，用户数据库里也没有主目录；"
            "已安装的 dotmold 在个人目录里读字库、写图像文件");
    }
    // Another user's link on the way (root running with that user's HOME)
    // must not send the images elsewhere.
    if (Expected<std::string> followed = followLinksSafely(perUser->string()); !followed) {
        return unusable(*perUser, followed.message());
    }
    std::error_code error;
    // A directory that already exists is no error here. This has to follow the link check above,
    // since creating directories would itself go through such links.
    fs::create_directories(*perUser, error);
    if (error) return unusable(*perUser, error.message());
    if (!fs::is_directory(*perUser, error)) {
        return unusable(*perUser, std::make_error_code(std::errc::not_a_directory).message());
    }
    if (!isWritable(*perUser)) {
        return unusable(*perUser, std::make_error_code(std::errc::permission_denied).message());
    }
    if (Status linked = linkFontFiles(executableDirectory, *perUser); !linked.ok()) return linked;
    // canonical needs an existing path, so it comes after the creation. The check below then sees
    // the resolved path and not one that enters the program directory through a link.
    fs::path real = fs::canonical(*perUser, error);
    if (error) return unusable(*perUser, error.message());
    if (insideInstalledProgramDirectory(real / kHzk16FileName)) {
        return unusable(*perUser, "它在已安装的程序目录里");
    }
    return real;
}

Expected<fs::path> resolveApplicationDirectory(const fs::path& executableDirectory) {
    return resolveApplicationDirectory(executableDirectory, isWritableByUser);
}

}  // namespace dotmold
