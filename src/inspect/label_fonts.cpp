/*
 * Loads two font files once, at construction, and then spells text by looking up each character's
 * glyph in whichever font covers it. An empty font buffer stands for a file that could not be
 * read, and characters without a glyph are passed over.
 */
#include "inspect/label_fonts.h"

#include <optional>

#include "core/character_code.h"
#include "core/chinese_glyph.h"
#include "inspect/font_glyphs.h"

namespace dotmold {

namespace {

constexpr std::size_t kLongestLabel = 8;

// Clearing after a failed read keeps partial data from passing as a font, since labelGlyph tests
// for emptiness alone.
Bytes readOrNothing(const std::filesystem::path& directory, FontFile file) {
    const FontFileFormat& format = fontFileFormat(file);
    Bytes font;
    if (!readFilePrefix(applicationFilePath(directory, format.fileName), format.fileSize, font)
             .ok()) {
        font.clear();
    }
    return font;
}

std::optional<PixelGrid> labelGlyph(std::string_view character, const Bytes& hzk16,
                                    const Bytes& ascii16) {
    const std::optional<CharacterCode> code = characterCode(character);
    if (!code) return std::nullopt;
    // With no Hzk16 font loaded, a double-byte character goes on to the ASCII lookup instead of
    // ending here.
    if (code->isDoubleByte() && !hzk16.empty()) {
        const std::optional<int> index = hzk16FontGlyph(code->value);
        if (!index) return std::nullopt;
        return fontGlyphPixels(FontFile::Hzk16, hzk16, static_cast<std::size_t>(*index));
    }
    const std::optional<int> index = asciiFontGlyph(*code);
    if (index && !ascii16.empty()) {
        return fontGlyphPixels(FontFile::Ascii16, ascii16, static_cast<std::size_t>(*index));
    }
    return std::nullopt;
}

}  // namespace

LabelFonts::LabelFonts(const std::filesystem::path& directory)
    : hzk16_(readOrNothing(directory, FontFile::Hzk16)),
      ascii16_(readOrNothing(directory, FontFile::Ascii16)) {}

std::vector<PixelGrid> LabelFonts::spell(std::string_view text) const {
    std::vector<PixelGrid> glyphs;
    for (const std::string& character : splitCharacters(text)) {
        // The limit counts glyphs found, so characters that were skipped do not use up places.
        if (glyphs.size() == kLongestLabel) break;
        if (std::optional<PixelGrid> glyph = labelGlyph(character, hzk16_, ascii16_)) {
            glyphs.push_back(*glyph);
        }
    }
    return glyphs;
}

}  // namespace dotmold
