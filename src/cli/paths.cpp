#include "cli/paths.h"

namespace dotmold {

std::optional<std::filesystem::path> absoluteDirectory(const std::filesystem::path& directory,
                                                       std::string& problem) {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(directory, error);
    if (error) {
        problem = "cannot use the directory " + directory.string() + ": " + error.message();
        return std::nullopt;
    }
    std::string text = absolute.lexically_normal().string();
    while (text.size() > 1 && text.back() == '/') text.pop_back();
    return text;
}

}  // namespace dotmold
