#pragma once

// Tiny BDF fonts drawn by hand, so that every expected glyph byte can be
// worked out from the drawing.

#include <cstdio>
#include <string>
#include <vector>

#include "support/fixture_fonts.h"

namespace dotmold::testing {

struct BdfGlyph {
    char32_t code;
    int xOffset;  // left edge of the drawing, from the pen position
    int yOffset;  // bottom row of the drawing, from the baseline (negative: below it)
    std::vector<std::string> rows;  // top row first, '#' a set pixel
};

struct BdfFont {
    int pixelSize = 16;
    int ascent = 12;
    int descent = 4;
    int advance = 8;
    std::vector<BdfGlyph> glyphs;
};

inline std::string bdfBitmapRow(const std::string& row) {
    std::string hex;
    for (std::size_t start = 0; start < row.size(); start += 8) {
        unsigned byte = 0;
        for (std::size_t x = start; x < start + 8 && x < row.size(); ++x) {
            if (row[x] == '#') byte |= 0x80u >> (x - start);
        }
        char digits[3];
        std::snprintf(digits, sizeof digits, "%02X", byte);
        hex += digits;
    }
    return hex;
}

inline std::string bdfText(const BdfFont& font) {
    std::string text = "STARTFONT 2.1\n";
    text += "FONT -dotmold-fixture-medium-r-normal--" + std::to_string(font.pixelSize) +
            "-160-75-75-c-80-iso10646-1\n";
    text += "SIZE " + std::to_string(font.pixelSize) + " 75 75\n";
    text += "FONTBOUNDINGBOX 32 32 -8 -8\n";
    text += "STARTPROPERTIES 5\n";
    text += "PIXEL_SIZE " + std::to_string(font.pixelSize) + "\n";
    text += "FONT_ASCENT " + std::to_string(font.ascent) + "\n";
    text += "FONT_DESCENT " + std::to_string(font.descent) + "\n";
    text += "CHARSET_REGISTRY \"ISO10646\"\nCHARSET_ENCODING \"1\"\nENDPROPERTIES\n";
    text += "CHARS " + std::to_string(font.glyphs.size()) + "\n";
    for (const BdfGlyph& glyph : font.glyphs) {
        const int width = glyph.rows.empty() ? 0 : static_cast<int>(glyph.rows[0].size());
        text += "STARTCHAR u" + std::to_string(static_cast<unsigned>(glyph.code)) + "\n";
        text += "ENCODING " + std::to_string(static_cast<unsigned>(glyph.code)) + "\n";
        text += "SWIDTH 500 0\nDWIDTH " + std::to_string(font.advance) + " 0\n";
        text += "BBX " + std::to_string(width) + " " + std::to_string(glyph.rows.size()) + " " +
                std::to_string(glyph.xOffset) + " " + std::to_string(glyph.yOffset) + "\n";
        text += "BITMAP\n";
        for (const std::string& row : glyph.rows) text += bdfBitmapRow(row) + "\n";
        text += "ENDCHAR\n";
    }
    return text + "ENDFONT\n";
}

// Writes the font as `name` in the directory and returns its path.
inline std::string writeBdf(const TempDir& directory, const std::string& name,
                            const BdfFont& font) {
    const std::string text = bdfText(font);
    writeFile(directory.file(name), Bytes(text.begin(), text.end()));
    return directory.file(name);
}

}  // namespace dotmold::testing
