#pragma once

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace dotmold {

// `dotmold-cli fonts [OPTIONS]`: builds the four font data files. `arguments`
// are those after "fonts"; `defaultDirectory` is where they go without --dir.
int runFontsCommand(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err,
                    const std::filesystem::path& defaultDirectory);

}  // namespace dotmold
