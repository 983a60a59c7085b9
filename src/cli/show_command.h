#pragma once

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace dotmold {

// `dotmold-cli show [OPTIONS] TEXT`: draws each character's glyph as the font
// files hold it (Hzk16 for Chinese; --ascii16 or --ascii12 for ASCII;
// --numbered N for glyphs of the numbered glyph file), as block art or with
// --png as a picture. `arguments` are those after "show"; the font files are
// read from `defaultDirectory` unless --dir names another.
int runShowCommand(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err,
                   const std::filesystem::path& defaultDirectory);

}  // namespace dotmold
