#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "core/files.h"
#include "core/glyph_orders.h"

namespace dotmold {

// What show and decode share: how glyphs are presented (terminal or PNG) and
// the options that choose it.

struct ViewOptions {
    std::optional<std::string> png;  // write a picture to this path instead of drawing text
    int scale = 10;                  // picture pixels per glyph pixel
    bool plain = false;              // "##" and ". " instead of block characters
    std::optional<std::filesystem::path> directory;
};

inline constexpr const char* kViewOptionsHelp =
    "  --png FILE    write a PNG picture instead: enlarged pixels on a grid (darker\n"
    "                every 8 pixels), the glyphs side by side, each character beneath\n"
    "  --scale N     picture pixels per glyph pixel, 2 to 64 (default 10)\n"
    "  --plain       draw with '#' and '.' instead of block characters\n"
    "  --dir DIR     the directory of the font files (default: this program's directory)\n";

// Reads the option at arguments[i] when it is a view option, moving i past its
// value. Returns false when it is not one; sets `problem` when it is one with
// a bad or missing value.
bool takeViewOption(const std::vector<std::string>& arguments, std::size_t& i, ViewOptions& options,
                    std::string& problem);

struct ViewedGlyph {
    std::string heading;  // one line above the terminal drawing
    PixelGrid pixels;
    std::string label;  // drawn beneath the glyph in a picture
};

// Draws the glyphs as block art on `out`, or writes the picture and reports
// "已创建文件：" and its full path on `err`. Returns the exit status.
int presentGlyphs(const std::vector<ViewedGlyph>& glyphs, const ViewOptions& options,
                  const std::filesystem::path& fontDirectory, std::ostream& out, std::ostream& err);

// Labels are spelt with the glyphs of the font files themselves: Chinese
// characters from the Hzk16 font file, ASCII from the 8x16 ASCII font file.
// A file that is missing leaves its characters out of the label.
class LabelFonts {
  public:
    explicit LabelFonts(const std::filesystem::path& directory);
    std::vector<PixelGrid> spell(std::string_view text) const;

  private:
    Bytes hzk16_;
    Bytes ascii16_;
};

// "dotmold-cli: <problem>" and the command's usage; exit status 2.
int commandUsageError(std::ostream& err, const std::string& command, const std::string& usage,
                      const std::string& problem);
// "dotmold-cli: <message>"; exit status 1.
int commandFailure(std::ostream& err, const std::string& message);

// A whole number from 0 to `limit`, or nothing.
std::optional<long> parseCount(std::string_view text, long limit);

}  // namespace dotmold
