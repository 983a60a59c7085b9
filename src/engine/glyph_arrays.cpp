#include "engine/glyph_arrays.h"

#include <cstdio>

#include "core/character_code.h"
#include "core/text_encoding.h"

namespace dotmold {

namespace {

constexpr std::size_t kBytesPerLine = 16;

std::string hexByte(std::uint8_t byte) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", byte);
    return text;
}

// The character as the heading shows it: itself, or nothing for a control
// character or a comment's end.
std::string shownCharacter(char32_t character) {
    if (character < 0x20 || character == 0x7F || character == U'*' || character == U'/') {
        return "";
    }
    return utf8Of(character);
}

std::string heading(const PlacedGlyph& glyph, const GlyphArrays& arrays) {
    const std::string size = arrays.proportional ? std::to_string(glyph.pixels.width()) + "x" +
                                                       std::to_string(glyph.pixels.height())
                                                 : cellSizeName(arrays.cell);
    return "/*--  文字:  " + shownCharacter(glyph.character) + "  --" + codeNames(glyph.character) +
           "  " + size + "  " + layoutName(arrays.layout) +
           (glyph.missing ? "  (no glyph in the font: blank)" : "") + "  --*/\n";
}

std::string numberTable(const char* name, const std::vector<std::size_t>& numbers) {
    std::string text = std::string("unsigned int code ") + name + "[]={\n";
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        text += std::to_string(numbers[i]);
        if (i + 1 < numbers.size()) text += (i + 1) % kBytesPerLine == 0 ? ",\n" : ",";
    }
    return text + "};\n";
}

}  // namespace

std::string codeNames(char32_t character) {
    char unicode[16];
    std::snprintf(unicode, sizeof unicode, "U+%04X", static_cast<unsigned>(character));
    std::string names = unicode;
    const std::optional<CharacterCode> code = characterCode(utf8Of(character));
    if (code && code->length == 2) {
        char gbk[16];
        std::snprintf(gbk, sizeof gbk, "  GBK %04X", code->value);
        names += gbk;
    }
    return names;
}

std::vector<std::string> artRows(const PixelGrid& pixels) {
    std::vector<std::string> rows;
    for (int y = 0; y < pixels.height(); ++y) {
        std::string row;
        for (int x = 0; x < pixels.width(); ++x) row += pixels.at(x, y) ? '#' : '.';
        rows.push_back(std::move(row));
    }
    return rows;
}

std::string writeGlyphArrays(const GlyphArrays& arrays) {
    std::string text;
    std::vector<std::size_t> widths;
    std::vector<std::size_t> offsets;
    std::size_t offset = 0;
    for (std::size_t i = 0; i < arrays.glyphs.size(); ++i) {
        const PlacedGlyph& glyph = arrays.glyphs[i];
        const std::vector<std::uint8_t> bytes = encodeGlyph(glyph.pixels, arrays.layout);
        text += "UBYTE code gm" + std::to_string(i) + "[]={\n";
        text += heading(glyph, arrays);
        if (arrays.art) text += artComment(glyph.pixels);
        text += hexByteLines(bytes) + "};\n";
        widths.push_back(static_cast<std::size_t>(glyph.pixels.width()));
        offsets.push_back(offset);
        offset += bytes.size();
    }
    if (arrays.proportional) {
        text += numberTable("gm_width", widths);
        text += numberTable("gm_offset", offsets);
    }
    return text;
}

std::string artComment(const PixelGrid& pixels) {
    std::string text;
    for (const std::string& row : artRows(pixels)) text += "/*  " + row + "  */\n";
    return text;
}

std::string hexByteLines(const std::vector<std::uint8_t>& bytes) {
    std::string text;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        text += hexByte(bytes[i]);
        if (i + 1 == bytes.size()) break;
        text += (i + 1) % kBytesPerLine == 0 ? ",\n" : ",";
    }
    return text;
}

}  // namespace dotmold
