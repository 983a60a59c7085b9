/*
 * Formats a character's codes for headings and draws a glyph's pixels as lines of text.
 */
#include "engine/glyph_arrays.h"

#include <cstdio>

#include "core/character_code.h"
#include "core/text_encoding.h"

namespace dotmold {

std::string codeNames(char32_t character) {
    char unicode[16];
    // Pads to four digits at least and lets longer values grow: U+0041, but U+1F600.
    std::snprintf(unicode, sizeof unicode, "U+%04X", static_cast<unsigned>(character));
    std::string names = unicode;
    const std::optional<CharacterCode> code = characterCode(utf8Of(character));
    // A character with a one-byte code, or with none, is named by its Unicode value alone.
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

}  // namespace dotmold
