/*
 * Makes the directory a command works in absolute and tidy, whether the user named it or the
 * default supplied it, and passes failures back as messages instead of exceptions.
 */
#include "cli/paths.h"

namespace dotmold {

Expected<std::filesystem::path> absoluteDirectory(const std::filesystem::path& directory) {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(directory, error);
    if (error) {
        return Expected<std::filesystem::path>::failure(
            "cannot use the directory " + directory.string() + ": " + error.message());
    }
    // Normalising keeps a final separator: "/a/b/.." becomes "/a/", which the loop cuts to "/a".
    // The root "/" stays, as the loop stops at one character.
    std::string text = absolute.lexically_normal().string();
    while (text.size() > 1 && text.back() == '/') text.pop_back();
    return std::filesystem::path(text);
}

Expected<std::filesystem::path> chosenDirectory(const std::optional<std::filesystem::path>& named,
                                                const DirectoryDefault& defaultDirectory) {
    if (named) return absoluteDirectory(*named);
    const Expected<std::filesystem::path> directory = defaultDirectory();
    if (!directory) return directory;
    return absoluteDirectory(*directory);
}

}  // namespace dotmold
