/*
 * Turns a subset flash image into glyphs ready for viewing. The image is parsed first, and its own
 * header supplies the layout, record size and code kind that the later steps use. The request's
 * selections then become a list of glyph indices, and each index is decoded, cropped to the
 * glyph's own width and given a heading. The first failure ends the call with a message that
 * starts with the image's name, so no partial list is returned.
 */
#include "inspect/subset_glyphs.h"

#include <cstdio>

#include "core/character_code.h"
#include "core/code_kind.h"
#include "core/counted.h"
#include "core/layout.h"
#include "core/text_encoding.h"
#include "engine/glyph_source.h"
#include "subset/subset_image.h"

namespace dotmold {

namespace {

// The character of a code, or empty when the code names none.
std::string characterOf(std::uint32_t code, CodeKind kind) {
    // Any other code kind is read as CP936 bytes, high byte first: 0xD6D0 becomes D6 D0, while
    // 0x41 stays the single byte 41, with no zero byte before it.
    if (kind == CodeKind::Unicode) return utf8Of(static_cast<char32_t>(code));
    std::string bytes;
    if (code > 0xFF) bytes += static_cast<char>(code >> 8);
    bytes += static_cast<char>(code & 0xFF);
    const Conversion converted = cp936ToUtf8(bytes);
    return converted.failedAt ? std::string() : converted.text;
}

std::string codeText(std::uint32_t code, CodeKind kind) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, kind == CodeKind::Unicode ? "U+%04X" : "0x%04X",
                  static_cast<unsigned>(code));
    return buffer;
}

// A glyph narrower than its record: the record's left columns, which are all
// the image says it is (the rest is padding firmware never draws).
PixelGrid leftColumns(const PixelGrid& record, int width) {
    // A width equal to or beyond the record's returns the record unchanged, so the loop below
    // never reads past its right edge.
    if (width >= record.width()) return record;
    PixelGrid glyph(width, record.height());
    for (int y = 0; y < record.height(); ++y) {
        for (int x = 0; x < width; ++x) glyph.set(x, y, record.at(x, y));
    }
    return glyph;
}

}  // namespace

Expected<std::vector<ViewedGlyph>> decodeSubsetImageGlyphs(std::span<const std::uint8_t> image,
                                                           const std::string& where,
                                                           const DecodeRequest& request) {
    using Result = Expected<std::vector<ViewedGlyph>>;
    const Expected<SubsetFont> font = readSubsetImage(image);
    if (!font) return Result::failure(where + ": " + font.message());
    const Expected<Layout> layout = parseLayout(font->layout);
    if (!layout)
        return Result::failure(where + ": its layout '" + font->layout + "': " + layout.message());

    // Indices keep the order of the selections, and a glyph selected twice is shown twice.
    std::vector<std::size_t> chosen;
    for (const GlyphSelection& selection : request.selections) {
        if (selection.index) {
            if (*selection.index < 0 ||
                static_cast<std::size_t>(*selection.index) >= font->glyphs.size()) {
                return Result::failure(where + " holds " + counted(font->glyphs.size(), "glyph") +
                                       ": no glyph " + std::to_string(*selection.index));
            }
            chosen.push_back(static_cast<std::size_t>(*selection.index));
        }
        for (const std::string& character : splitCharacters(selection.characters)) {
            const std::optional<std::uint32_t> code = characterCodeIn(character, font->codes);
            // The glyph count stands for "not found". It stays so when the character has no code
            // in this code kind, because the loop then never runs.
            std::size_t found = font->glyphs.size();
            for (std::size_t i = 0; code && i < font->glyphs.size(); ++i) {
                if (font->glyphs[i].code == *code) found = i;
            }
            if (found == font->glyphs.size()) {
                return Result::failure(where + " holds no glyph for " +
                                       describeCharacter(character));
            }
            chosen.push_back(found);
        }
    }
    // Only a request with no selections at all means the whole image; a selection that yields
    // nothing falls through to the failure below.
    if (request.selections.empty()) {
        for (std::size_t i = 0; i < font->glyphs.size(); ++i) chosen.push_back(i);
    }
    if (chosen.empty()) return Result::failure(where + " holds no glyphs");

    std::vector<ViewedGlyph> glyphs;
    for (std::size_t i : chosen) {
        const SubsetGlyph& glyph = font->glyphs[i];
        // The bytes are packed for the full record width, so they must be decoded at that width
        // before the padding columns are cut off.
        Expected<PixelGrid> pixels = decodeGlyph(glyph.bytes, font->width, font->height, *layout);
        if (!pixels) return Result::failure(where + ": " + pixels.message());
        const int width = font->widthOf(glyph);
        const std::string character = characterOf(glyph.code, font->codes);
        // The glyph number counts from 0, as the index selection does, so the last of 95 reads
        // "glyph 94 of 95".
        const std::string heading =
            (character.empty() ? "" : character + "  ") + "code " +
            codeText(glyph.code, font->codes) + "  glyph " + std::to_string(i) + " of " +
            std::to_string(font->glyphs.size()) + "  " + std::to_string(width) + "x" +
            std::to_string(font->height) + " " + font->layout;
        glyphs.push_back(ViewedGlyph{heading, leftColumns(*pixels, width), character});
    }
    return glyphs;
}

}  // namespace dotmold
