/*
 * Reads the options that choose how glyphs are shown and presents the glyphs as text or as one PNG
 * picture. ViewOptionSet registers its options when constructed, and after parsing value() turns
 * them into the ViewOptions that presentGlyphs follows. Only the picture branch loads LabelFonts,
 * which spells the label of each glyph from the font files. Labels are optional: a character
 * without a glyph is left out and the picture is still drawn.
 */
#include "cli/glyph_view.h"

#include <CLI/CLI.hpp>
#include <charconv>

#include "cli/block_art.h"
#include "cli/exit_status.h"
#include "cli/png_writer.h"
#include "cli/usage.h"
#include "core/character_code.h"
#include "core/chinese_glyph.h"

namespace dotmold {

namespace {

// Counts glyphs drawn, so characters skipped for want of a glyph do not use up the limit.
constexpr std::size_t kLongestLabel = 8;

std::optional<PixelGrid> labelGlyph(std::string_view character, const Bytes& hzk16,
                                    const Bytes& ascii16) {
    const std::optional<CharacterCode> code = characterCode(character);
    if (!code) return std::nullopt;
    if (code->isDoubleByte() && !hzk16.empty()) {
        const int index = hzk16GlyphIndex(code->value);
        // The index must be checked first, as subspan does no range check of its own. A record is
        // 16 rows of 2 bytes, so index 3 covers bytes 96 to 127.
        if (index < 0 || index >= kHzk16GlyphCount) return std::nullopt;
        const auto record = std::span(hzk16).subspan(static_cast<std::size_t>(index) * 32, 32);
        return decodeGlyph(record, GlyphSize::Size16x16, GlyphOrder::RowMsb);
    }
    // The table starts at the space, 0x20, with 16 bytes a glyph: 'A' is 0x41, so its record
    // starts at 33 * 16 = 528.
    if (code->length == 1 && code->value >= 0x20 && code->value <= 0x7F && !ascii16.empty()) {
        const auto record = std::span(ascii16).subspan((code->value - 0x20u) * 16, 16);
        return decodeGlyph(record, GlyphSize::Size8x16, GlyphOrder::RowMsb);
    }
    return std::nullopt;
}

}  // namespace

std::optional<long> parseCount(std::string_view text, long limit) {
    long value = 0;
    const char* end = text.data() + text.size();
    // from_chars skips no spaces and takes no plus sign, but it does accept a minus and stops
    // quietly at the first other character. Hence the tests for a negative value and for stop
    // short of the end, which refuses "12x"; a number too large for long comes back as an error.
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || stop != end || value < 0 || value > limit) {
        return std::nullopt;
    }
    return value;
}

// Parsing writes into png_ and scale_ by reference, so the object must stay in place until it is
// over.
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
      directory_(app, "the directory of the font files (default: this program's directory)") {}

Expected<ViewOptions> ViewOptionSet::value() const {
    ViewOptions options;
    if (pngOption_->count() > 0) options.png = png_;
    options.plain = plainOption_->count() > 0;
    if (scaleOption_->count() > 0) {
        const std::optional<long> scale = parseCount(scale_, 64);
        // parseCount only enforces the range 0 to 64, so the lower bound is added here: "1" parses
        // but is refused.
        if (!scale || *scale < 2) {
            return Expected<ViewOptions>::failure(
                "--scale takes a whole number from 2 to 64, not '" + scale_ + "'");
        }
        options.scale = static_cast<int>(*scale);
    }
    // Left unset when not given, so the caller can tell the default from a chosen directory.
    if (directory_.given()) {
        Expected<std::filesystem::path> directory = directory_.value();
        if (!directory) return directory.status();
        options.directory = std::move(*directory);
    }
    return options;
}

LabelFonts::LabelFonts(const std::filesystem::path& directory) {
    // Clearing after a failed read drops a partial file; an empty buffer is the mark labelGlyph
    // checks before it indexes. The two files are read independently, so losing one still leaves
    // the other's characters.
    if (!readFilePrefix(applicationFilePath(directory, kHzk16FileName), kHzk16Size, hzk16_).ok()) {
        hzk16_.clear();
    }
    if (!readFilePrefix(applicationFilePath(directory, kAscii8x16FileName), kAscii8x16Size,
                        ascii16_)
             .ok()) {
        ascii16_.clear();
    }
}

std::vector<PixelGrid> LabelFonts::spell(std::string_view text) const {
    std::vector<PixelGrid> glyphs;
    for (const std::string& character : splitCharacters(text)) {
        if (glyphs.size() == kLongestLabel) break;
        if (std::optional<PixelGrid> glyph = labelGlyph(character, hzk16_, ascii16_)) {
            glyphs.push_back(*glyph);
        }
    }
    return glyphs;
}

int presentGlyphs(const std::vector<ViewedGlyph>& glyphs, const ViewOptions& options,
                  const std::filesystem::path& fontDirectory, std::ostream& out,
                  std::ostream& err) {
    if (options.png) {
        // Loaded once for the whole picture; text drawing does not touch the font directory.
        const LabelFonts fonts(fontDirectory);
        std::vector<SheetEntry> entries;
        for (const ViewedGlyph& glyph : glyphs) {
            entries.push_back({glyph.pixels, fonts.spell(glyph.label)});
        }
        const GrayImage picture = drawGlyphSheet(entries, options.scale);
        if (Status written = writePng(*options.png, picture); !written.ok()) {
            return commandFailure(err, written.message());
        }
        // The report goes to err, so out receives nothing when a picture is written.
        err << "已创建文件：" << std::filesystem::absolute(*options.png).lexically_normal().string()
            << "\r\n";
        return kExitSuccess;
    }
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        if (i > 0) out << "\r\n";
        out << glyphs[i].heading << "\r\n" << drawBlockArt(glyphs[i].pixels, options.plain);
    }
    // Flushed before the test, so that an error held back by buffering still turns into a failure
    // status.
    out.flush();
    return out ? kExitSuccess : kExitFailure;
}

}  // namespace dotmold
