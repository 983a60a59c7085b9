/*
 * Finds a font's glyph by code, names codes for messages and checks that a font is consistent. The
 * binary search in find works only on glyphs in ascending order of code, which is one of the rules
 * checkBitmapFont tests.
 */
#include "output/bitmap_font.h"

#include <algorithm>
#include <cstdio>

namespace dotmold::output {

// lower_bound stops at the first code not below the wanted one, which for an absent code is its
// neighbour, hence the comparison after it. The pointer leads into glyphs and lasts only until
// that vector changes.
const FontGlyph* BitmapFont::find(char32_t code) const {
    const auto found = std::lower_bound(
        glyphs.begin(), glyphs.end(), code,
        [](const FontGlyph& glyph, char32_t wanted) { return glyph.code < wanted; });
    return found != glyphs.end() && found->code == code ? &*found : nullptr;
}

// "U+" and the code in at least four upper-case hex digits, written by hand:
// a font's writers and checks name every glyph.
std::string codeName(char32_t code) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    char digits[8];
    int count = 0;
    auto value = static_cast<std::uint32_t>(code);
    // Digits are collected lowest first and read back in reverse: 0x41 stores 1, 4, then two
    // zeros, and gives "U+0041".
    do {
        digits[count++] = kDigits[value & 15];
        value >>= 4;
    } while (value != 0);
    while (count < 4) digits[count++] = '0';
    std::string text = "U+";
    while (count > 0) text += digits[--count];
    return text;
}

Status checkBitmapFont(const BitmapFont& font) {
    if (font.bpp != 1 && font.bpp != 2 && font.bpp != 4 && font.bpp != 8) {
        return Status::failure("a font has 1, 2, 4 or 8 bits a pixel, not " +
                               std::to_string(font.bpp));
    }
    for (std::size_t k = 0; k < font.glyphs.size(); ++k) {
        const FontGlyph& glyph = font.glyphs[k];
        const auto name = [&] { return "the glyph of " + codeName(glyph.code); };
        if (glyph.code > 0x10FFFF) return Status::failure(name() + " lies beyond U+10FFFF");
        // One comparison with the previous glyph catches both a wrong order and a repeated code.
        if (k > 0 && font.glyphs[k - 1].code >= glyph.code) {
            return Status::failure(name() + " is out of order or given twice");
        }
        // The signs are tested first, since a negative side would turn into a huge number in the
        // casts.
        if (glyph.width < 0 || glyph.height < 0 ||
            glyph.levels.size() !=
                static_cast<std::size_t>(glyph.width) * static_cast<std::size_t>(glyph.height)) {
            return Status::failure(name() + " has levels that do not fill its " +
                                   std::to_string(glyph.width) + "x" +
                                   std::to_string(glyph.height) + " box");
        }
        std::uint8_t brightest = 0;
        for (const std::uint8_t level : glyph.levels) brightest = std::max(brightest, level);
        if (brightest > maxLevel(font.bpp)) {
            return Status::failure(name() + " has a level above " +
                                   std::to_string(maxLevel(font.bpp)));
        }
    }
    return Status::success();
}

}  // namespace dotmold::output
