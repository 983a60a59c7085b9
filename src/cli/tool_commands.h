#pragma once

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace dotmold {

// Whether `name` is one of the commands that draw on the font and picture
// libraries (FreeType, fontconfig, libpng): fonts, show, decode.
inline bool isToolCommand(const std::string& name) {
    return name == "fonts" || name == "show" || name == "decode";
}

// Runs such a command with the arguments that follow its name.
int runToolCommand(const std::string& name, const std::vector<std::string>& arguments,
                   std::ostream& out, std::ostream& err, const std::filesystem::path& directory);

}  // namespace dotmold
