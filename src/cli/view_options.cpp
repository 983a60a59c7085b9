/*
 * Reads the options that say how glyphs are shown, then shows them. The parser stores raw text in
 * the option set's strings; value() checks it after parsing and builds a ViewOptions, which
 * presentGlyphs follows down one of two paths: a PNG file, or block art on `out`.
 */
#include "cli/view_options.h"

#include <CLI/CLI.hpp>
#include <charconv>

#include "cli/exit_status.h"
#include "cli/usage.h"
#include "inspect/block_art.h"
#include "inspect/glyph_sheet.h"
#include "inspect/label_fonts.h"
#include "inspect/png_writer.h"

namespace dotmold {

// from_chars skips no leading space and takes no "+", so " 5" and "+5" fail; "12x" fails because
// `stop` falls short of `end`, and a number too big for long sets `error`.
std::optional<long> parseCount(std::string_view text, long limit) {
    long value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || stop != end || value < 0 || value > limit) {
        return std::nullopt;
    }
    return value;
}

// The parser keeps references to png_ and scale_, so this object must stay in place until parsing
// is done. TakeLast lets a repeated option override the earlier one instead of being an error.
ViewOptionSet::ViewOptionSet(CLI::App& app)
    : pngOption_(app.add_option("--png", png_,
                                "write a PNG picture instead: enlarged pixels on a grid (darker\n"
                                "every 8 pixels), the glyphs side by side, each character beneath")
                     ->type_name("FILE")
                     ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast)),
      scaleOption_(
          app.add_option("--scale", scale_, "picture pixels per glyph pixel, 2 to 64 (default 10)")
              ->type_name("N")
              ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast)),
      plainOption_(app.add_flag("--plain")->description(
          "draw with '#' and '.' instead of block characters")),
      directory_(app,
                 "the directory of the font files (default: this program's directory;\n"
                 "for an installed program, $XDG_DATA_HOME/dotmold, by default\n"
                 "~/.local/share/dotmold)") {}

Expected<ViewOptions> ViewOptionSet::value() const {
    ViewOptions options;
    if (pngOption_->count() > 0) options.png = png_;
    options.plain = plainOption_->count() > 0;
    // The scale is kept as text until here so that the message can quote what was typed. It is
    // checked even without --png, where it has no effect on the drawing.
    if (scaleOption_->count() > 0) {
        const std::optional<long> scale = parseCount(scale_, 64);
        if (!scale || *scale < 2) {
            return Expected<ViewOptions>::failure(
                "--scale takes a whole number from 2 to 64, not '" + scale_ + "'");
        }
        options.scale = static_cast<int>(*scale);
    }
    if (directory_.given()) {
        Expected<std::filesystem::path> directory = directory_.value();
        if (!directory) return directory.status();
        options.directory = std::move(*directory);
    }
    return options;
}

// The most pixels of a --png picture: 8192x8192, as large as a viewer shows
// at once, and 64 MB of grey levels to draw it in.
constexpr std::int64_t kMostPicturePixels = 8192LL * 8192;

int presentGlyphs(const std::vector<ViewedGlyph>& glyphs, const ViewOptions& options,
                  const std::filesystem::path& fontDirectory, std::ostream& out,
                  std::ostream& err) {
    if (options.png) {
        const std::vector<SheetEntry> entries = sheetEntries(glyphs, LabelFonts(fontDirectory));
        // The size first: a picture too large to draw is refused before it takes memory.
        const SheetSize size = glyphSheetSize(entries, options.scale);
        // A picture of exactly 8192x8192 (67108864 pixels) still passes.
        if (size.width * size.height > kMostPicturePixels) {
            return commandFailure(
                err, "the picture for " + *options.png + " would be " + std::to_string(size.width) +
                         "x" + std::to_string(size.height) + " pixels, more than the " +
                         std::to_string(kMostPicturePixels) +
                         " (8192x8192) a picture may have (choose fewer glyphs with --char or "
                         "--index, or a smaller --scale)");
        }
        const GrayImage picture = drawGlyphSheet(entries, options.scale);
        if (Status written = writePng(*options.png, picture); !written.ok()) {
            return commandFailure(err, written.message());
        }
        // The report goes to `err`, so with --png nothing is written to `out`. The path is made
        // absolute and tidied: "a/../x.png" is shown as x.png in the current directory.
        err << "已创建文件：" << std::filesystem::absolute(*options.png).lexically_normal().string()
            << "\r\n";
        return kExitSuccess;
    }
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        if (i > 0) out << "\r\n";
        out << glyphs[i].heading << "\r\n"
            << drawBlockArt(glyphs[i].pixels, glyphs[i].ink, options.plain);
    }
    // Flushing first brings a late write error, such as a full disk, into the stream's state,
    // which then decides the exit status.
    out.flush();
    return out ? kExitSuccess : kExitFailure;
}

}  // namespace dotmold
