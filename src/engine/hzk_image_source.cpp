#include "engine/hzk_image_source.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "core/files.h"
#include "engine/charsets.h"

namespace dotmold {

namespace {

constexpr std::string_view kPrefix = "hzk:";
constexpr int kGridSide = 94;

std::string lowercase(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

class HzkImageSource final : public GlyphSource {
  public:
    HzkImageSource(std::string path, CellSize size, std::shared_ptr<const std::string> bytes)
        : path_(std::move(path)), size_(size), bytes_(std::move(bytes)) {}

    std::optional<Ink> ink(char32_t character) override {
        const std::optional<PixelGrid> drawing = drawingOf(character);
        if (!drawing) return std::nullopt;
        return inkOf(*drawing, 0, 0, size_.width);
    }

    // The record as drawn, its baseline the cell's bottom edge.
    std::optional<FontGlyph> glyph(char32_t character) override {
        const std::optional<Ink> drawn = ink(character);
        if (!drawn) return std::nullopt;
        FontGlyph glyph;
        glyph.advance = size_.width;
        if (drawn->pixels.height() == 0) return glyph;
        glyph.bearingX = drawn->left;
        glyph.bearingY = size_.height - drawn->top;
        glyph.ink = drawn->pixels;
        return glyph;
    }

    FontMetrics metrics() const override { return FontMetrics{size_.height, 0, size_.height}; }

    std::optional<PixelGrid> drawingOf(char32_t character) const {
        const std::optional<std::size_t> slot = slotOfCharacter(Charset::Gb2312, character);
        const std::size_t record = recordBytes();
        if (!slot || (*slot + 1) * record > bytes_->size()) return std::nullopt;
        const auto* glyph = reinterpret_cast<const std::uint8_t*>(bytes_->data()) + *slot * record;
        const std::size_t rowBytes = record / static_cast<std::size_t>(size_.height);
        PixelGrid drawing(size_.width, size_.height);
        for (int y = 0; y < size_.height; ++y) {
            for (int x = 0; x < size_.width; ++x) {
                const std::uint8_t byte =
                    glyph[static_cast<std::size_t>(y) * rowBytes + static_cast<std::size_t>(x / 8)];
                drawing.set(x, y, (byte >> (7 - x % 8)) & 1);
            }
        }
        return drawing;
    }

    std::string name() const override { return "HZK image " + path_; }

    Expected<std::unique_ptr<GlyphSource>> copy() const override {
        return std::unique_ptr<GlyphSource>(new HzkImageSource(path_, size_, bytes_));
    }

    std::size_t recordBytes() const {
        return static_cast<std::size_t>(size_.height) *
               static_cast<std::size_t>((size_.width + 7) / 8);
    }

  private:
    std::string path_;
    CellSize size_;
    std::shared_ptr<const std::string> bytes_;
};

// As a string, the type the file is read as: a copy of a whole Hzk16 font
// file would cost a small job more than the rest of its work.
Expected<std::string> readWhole(const std::string& path) {
    using Result = Expected<std::string>;
    std::error_code error;
    if (std::filesystem::is_directory(path, error)) {
        return Result::failure("cannot read HZK image " + path + ": it is a directory");
    }
    return readFileWithin(path, kGlyphBytesLimit, "HZK image " + path);
}

}  // namespace

bool namesHzkImage(const std::string& font) {
    if (font.starts_with(kPrefix)) return true;
    std::error_code error;
    if (font.find('/') == std::string::npos && !std::filesystem::is_regular_file(font, error)) {
        return false;  // a fontconfig name
    }
    const std::string name = lowercase(std::filesystem::path(font).filename().string());
    return name.ends_with(".fnb") || name.ends_with(".hzk") || name.starts_with("hzk");
}

std::string hzkImagePath(const std::string& font) {
    return font.starts_with(kPrefix) ? font.substr(kPrefix.size()) : font;
}

Expected<std::unique_ptr<GlyphSource>> openHzkImage(const std::string& path, CellSize glyphSize) {
    using Result = Expected<std::unique_ptr<GlyphSource>>;
    Expected<std::string> bytes = readWhole(path);
    if (!bytes) return bytes.status();
    const std::size_t size = bytes->size();
    auto source = std::make_unique<HzkImageSource>(
        path, glyphSize, std::make_shared<const std::string>(std::move(*bytes)));
    const std::size_t record = source->recordBytes();
    const std::string glyphs =
        cellSizeName(glyphSize) + " glyphs of " + std::to_string(record) + " bytes";
    if (size == 0 || size % record != 0) {
        return Result::failure("HZK image " + path + " holds " + std::to_string(size) +
                               " bytes, no whole number of " + glyphs +
                               "; give the --size it was made for");
    }
    if (size > record * kGridSide * kGridSide) {
        return Result::failure("HZK image " + path + " holds " + std::to_string(size) +
                               " bytes, more than 94 x 94 " + glyphs +
                               "; give the --size it was made for");
    }
    return std::unique_ptr<GlyphSource>(std::move(source));
}

}  // namespace dotmold
