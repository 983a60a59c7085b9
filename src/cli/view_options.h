#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/common_options.h"
#include "core/expected.h"
#include "inspect/viewed_glyph.h"

namespace CLI {
class App;
class Option;
}  // namespace CLI

namespace dotmold {

// What show and decode share: how glyphs are presented (terminal or PNG) and
// the options that choose it.

struct ViewOptions {
    std::optional<std::string> png;  // write a picture to this path instead of drawing text
    int scale = 10;                  // picture pixels per glyph pixel
    bool plain = false;              // "##" and ". " instead of block characters
    std::optional<std::filesystem::path> directory;
};

// --png FILE, --scale N, --plain and --dir DIR on a command's parser.
class ViewOptionSet {
  public:
    explicit ViewOptionSet(CLI::App& app);
    ViewOptionSet(const ViewOptionSet&) = delete;
    ViewOptionSet& operator=(const ViewOptionSet&) = delete;

    // After parsing: the options given, or the problem with one of them.
    Expected<ViewOptions> value() const;

  private:
    std::string png_;
    CLI::Option* pngOption_;
    std::string scale_;
    CLI::Option* scaleOption_;
    CLI::Option* plainOption_;
    DirectoryOption directory_;
};

// Draws the glyphs as block art on `out`, or writes the picture and reports
// "已创建文件：" and its full path on `err`. Returns the exit status.
int presentGlyphs(const std::vector<ViewedGlyph>& glyphs, const ViewOptions& options,
                  const std::filesystem::path& fontDirectory, std::ostream& out, std::ostream& err);

// A whole number from 0 to `limit`, or nothing.
std::optional<long> parseCount(std::string_view text, long limit);

}  // namespace dotmold
