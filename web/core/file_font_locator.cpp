// The font locator of the page: a browser has no installed fonts to look up,
// only the font files the user opens (placed in the module's file system), so
// every choice names a file.
#include <filesystem>
#include <system_error>

#include "fontdata/font_locator.h"

namespace dotmold {

bool namesFontFile(const std::string&) { return true; }

Status locateFont(const std::string& choice, int, FontLocation& out) {
    if (choice.empty()) return Status::failure("the font name is empty");
    std::error_code error;
    const auto status = std::filesystem::status(choice, error);
    if (error || !std::filesystem::is_regular_file(status)) {
        return Status::failure("cannot open font file " + choice + ": open a font file first");
    }
    out = FontLocation{choice, 0};
    return Status::success();
}

}  // namespace dotmold
