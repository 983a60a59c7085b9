#include "output/bitmap_font.h"

#include <algorithm>
#include <cstdio>

namespace dotmold::output {

const FontGlyph* BitmapFont::find(char32_t code) const {
    const auto found = std::lower_bound(
        glyphs.begin(), glyphs.end(), code,
        [](const FontGlyph& glyph, char32_t wanted) { return glyph.code < wanted; });
    return found != glyphs.end() && found->code == code ? &*found : nullptr;
}

std::string codeName(char32_t code) {
    char text[16];
    std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(code));
    return text;
}

Status checkBitmapFont(const BitmapFont& font) {
    if (font.bpp != 1 && font.bpp != 2 && font.bpp != 4 && font.bpp != 8) {
        return Status::failure("a font has 1, 2, 4 or 8 bits a pixel, not " +
                               std::to_string(font.bpp));
    }
    for (std::size_t k = 0; k < font.glyphs.size(); ++k) {
        const FontGlyph& glyph = font.glyphs[k];
        const std::string name = "the glyph of " + codeName(glyph.code);
        if (glyph.code > 0x10FFFF) return Status::failure(name + " lies beyond U+10FFFF");
        if (k > 0 && font.glyphs[k - 1].code >= glyph.code) {
            return Status::failure(name + " is out of order or given twice");
        }
        if (glyph.width < 0 || glyph.height < 0 ||
            glyph.levels.size() !=
                static_cast<std::size_t>(glyph.width) * static_cast<std::size_t>(glyph.height)) {
            return Status::failure(name + " has levels that do not fill its " +
                                   std::to_string(glyph.width) + "x" +
                                   std::to_string(glyph.height) + " box");
        }
        const auto brightest = std::max_element(glyph.levels.begin(), glyph.levels.end());
        if (brightest != glyph.levels.end() && *brightest > maxLevel(font.bpp)) {
            return Status::failure(name + " has a level above " +
                                   std::to_string(maxLevel(font.bpp)));
        }
    }
    return Status::success();
}

}  // namespace dotmold::output
