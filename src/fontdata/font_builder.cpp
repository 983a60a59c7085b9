/*
 * Turns fonts into fixed-size bitmap records and saves them as font data files. A public render
 * function pairs a character list with a Layout, and renderImage does the shared work: it finds
 * the font, opens a renderer for the characters to be shown and packs every drawn cell into its
 * record. renderFontImages runs the four renders in turn and hands over the result when all have
 * succeeded, and writeFontImages then saves the images one at a time.
 */
#include "fontdata/font_builder.h"

#include <functional>
#include <optional>
#include <tuple>

#include "core/bit_transforms.h"
#include "fontdata/gb2312_slots.h"
#include "fontdata/glyph_renderer.h"
#include "fontdata/numbered_glyphs.h"

namespace dotmold {

namespace {

constexpr char32_t kFirstAscii = 0x20;
constexpr char32_t kDelete = 0x7F;
// 0x20 + 96 = 0x80, so the range ends with 0x7F.
constexpr int kAsciiGlyphs = 96;

// How one glyph cell becomes the bytes of one record.
using CellPacker = std::function<void(const Cell&, std::uint8_t*)>;

// Row y fills bytes 2y and 2y + 1, so a 16-row cell needs 32 bytes at `out`.
void packRows16(const Cell& cell, std::uint8_t* out) {
    for (int y = 0; y < cell.height; ++y) {
        out[2 * y] = cell.rowByte(y, 0);
        out[2 * y + 1] = cell.rowByte(y, 1);
    }
}

void packRowsMsbLeft(const Cell& cell, std::uint8_t* out) {
    for (int y = 0; y < cell.height; ++y) out[y] = cell.rowByte(y);
}

// Mirrors each row byte, so that 0x80, the leftmost pixel alone, is stored as 0x01.
void packRowsLsbLeft(const Cell& cell, std::uint8_t* out) {
    for (int y = 0; y < cell.height; ++y) out[y] = reverseBits(cell.rowByte(y));
}

// The packer must fill exactly the record renderImage computes from the cell size: 32 bytes for
// 16x16, 12 for 8x12.
struct Layout {
    const char* fileName;
    int cellWidth;
    int cellHeight;
    CellPacker pack;
};

// Renders `characters` (nothing = a blank record) one record after another.
Status renderImage(const std::string& font, const Layout& layout,
                   const std::vector<std::optional<char32_t>>& characters, FontImage& out) {
    FontLocation location;
    // The cell height serves as the pixel size wherever the font choice gives none of its own.
    if (Status found = locateFont(font, layout.cellHeight, location); !found.ok()) return found;
    std::vector<char32_t> shown;
    for (const auto& character : characters) {
        if (character) shown.push_back(*character);
    }
    const Expected<GlyphRenderer> renderer =
        GlyphRenderer::open(location, layout.cellWidth, layout.cellHeight, shown);
    if (!renderer) return renderer.status();
    const std::size_t recordSize =
        static_cast<std::size_t>(layout.cellHeight) * ((layout.cellWidth + 7) / 8);
    FontImage image;
    image.fileName = layout.fileName;
    image.fontFile = location.file;
    // The zero fill is what makes a blank record: a skipped slot keeps its place, and record i
    // stays at i * recordSize.
    image.bytes.assign(characters.size() * recordSize, 0);
    for (std::size_t i = 0; i < characters.size(); ++i) {
        if (!characters[i]) continue;
        const RenderedGlyph glyph = renderer->render(*characters[i]);
        // Blank slots never get here, so they count neither as characters nor as missing.
        ++image.characters;
        image.missing += glyph.missing;
        image.clipped += glyph.clipped;
        layout.pack(glyph.cell, image.bytes.data() + i * recordSize);
    }
    // Assigned last, so a failure above leaves the caller's image as it was.
    out = std::move(image);
    return Status::success();
}

std::vector<std::optional<char32_t>> asciiCharacters() {
    std::vector<std::optional<char32_t>> characters;
    for (char32_t code = kFirstAscii; code < kFirstAscii + kAsciiGlyphs; ++code) {
        // DEL keeps an empty entry, so the list still has 96 places and a code's record is found
        // at code - 0x20.
        characters.push_back(code == kDelete ? std::nullopt : std::optional<char32_t>(code));
    }
    return characters;
}

// Puts the data file's name in front of a failure, since the inner message may speak of the font
// alone.
Status forFile(const char* fileName, Status status) {
    if (status.ok()) return status;
    return Status::failure(std::string("cannot build ") + fileName + ": " + status.message());
}

}  // namespace

Status renderHzk16(const std::string& font, FontImage& out) {
    const Expected<std::vector<std::optional<char32_t>>> characters = gb2312SlotCharacters();
    if (!characters) return characters.status();
    return renderImage(font, Layout{kHzk16FileName, 16, 16, packRows16}, *characters, out);
}

Status renderNumberedGlyphs(const std::string& font, FontImage& out) {
    // Records follow the order of the string, one for each of its characters.
    std::vector<std::optional<char32_t>> characters;
    for (char c : kNumberedGlyphCharacters) characters.emplace_back(static_cast<char32_t>(c));
    return renderImage(font, Layout{kNumberedGlyphFileName, 8, 16, packRowsMsbLeft}, characters,
                       out);
}

Status renderAscii8x12(const std::string& font, FontImage& out) {
    return renderImage(font, Layout{kAscii8x12FileName, 8, 12, packRowsLsbLeft}, asciiCharacters(),
                       out);
}

Status renderAscii8x16(const std::string& font, FontImage& out) {
    return renderImage(font, Layout{kAscii8x16FileName, 8, 16, packRowsMsbLeft}, asciiCharacters(),
                       out);
}

Status renderFontImages(const FontChoices& fonts, std::vector<FontImage>& out) {
    using Renderer = Status (*)(const std::string&, FontImage&);
    // The tuples refer to the strings in `fonts` without copying them, which holds because `fonts`
    // outlives the list.
    const std::vector<std::tuple<const char*, const std::string&, Renderer>> jobs = {
        {kHzk16FileName, fonts.hzk16, renderHzk16},
        {kNumberedGlyphFileName, fonts.numbered, renderNumberedGlyphs},
        {kAscii8x12FileName, fonts.ascii12, renderAscii8x12},
        {kAscii8x16FileName, fonts.ascii16, renderAscii8x16},
    };
    std::vector<FontImage> images;
    for (const auto& [fileName, font, render] : jobs) {
        FontImage image;
        if (Status rendered = forFile(fileName, render(font, image)); !rendered.ok()) {
            return rendered;
        }
        images.push_back(std::move(image));
    }
    out = std::move(images);
    return Status::success();
}

// Stops at the first failure. Files saved before it stay in place, and `written`, which is added
// to and not cleared, already lists them.
Status writeFontImages(const std::vector<FontImage>& images, const std::filesystem::path& directory,
                       std::vector<std::string>& written) {
    for (const FontImage& image : images) {
        const std::string path = applicationFilePath(directory, image.fileName);
        // A link here leads to an installed font (or one the user keeps elsewhere):
        // the new font takes its place and never overwrites what it leads to.
        if (Status saved = writeFileAtomically(path, image.bytes, LinkHandling::ReplaceLink);
            !saved.ok()) {
            return saved;
        }
        written.push_back(path);
    }
    return Status::success();
}

}  // namespace dotmold
