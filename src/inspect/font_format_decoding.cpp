/*
 * Turns bitmap fonts, read from C source text or from a binary file, into glyphs that can be shown
 * one by one. Both decoders first parse into an output::BitmapFont and then hand it to
 * viewFontGlyphs, which picks the glyphs and draws them. Drawing places each glyph on a line whose
 * height comes from the whole font, so glyphs of one font share a baseline. Parse errors and
 * selections that match nothing come back as failures with a message that starts with or contains
 * `where`.
 */
#include "inspect/font_format_decoding.h"

#include <algorithm>

#include "core/character_code.h"
#include "core/counted.h"
#include "core/text_encoding.h"
#include "engine/glyph_source.h"
#include "output/bdf_font.h"
#include "output/lvgl_font.h"
#include "output/u8g2_font.h"

namespace dotmold {

namespace {

using Glyphs = Expected<std::vector<ViewedGlyph>>;

// Control codes, DEL, surrogates and values past 0x10FFFF have no printable or valid UTF-8 form,
// so they are labelled by code name instead. A space (0x20) still goes through as itself.
std::string labelOf(char32_t code) {
    if (code < 0x20 || code == 0x7F || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) {
        return output::codeName(code);
    }
    return utf8Of(code);
}

// Both counts run away from the baseline, so top + bottom is the height in pixels of the grid
// every glyph of the font is drawn in.
struct LineBounds {
    int top = 0;     // rows above the baseline
    int bottom = 0;  // rows below it
};

// Starts from the font's stated ascent and descent and only ever widens them. With ascent 10 and
// descent 2, a glyph whose top() is 12 and bottom is -3 gives 12 and 3, a line of 15 rows.
LineBounds lineBounds(const output::BitmapFont& font) {
    LineBounds line{font.ascent, font.descent};
    for (const output::FontGlyph& glyph : font.glyphs) {
        // A glyph without ink, such as a space, must not stretch the line by its position alone.
        if (glyph.width == 0 || glyph.height == 0) continue;
        line.top = std::max(line.top, glyph.top());
        line.bottom = std::max(line.bottom, -glyph.bottom);
    }
    return line;
}

// `k` must be a valid index into font.glyphs; viewFontGlyphs ensures that before it calls.
ViewedGlyph view(const output::BitmapFont& font, const std::string& format, std::size_t k) {
    const output::FontGlyph& glyph = font.glyphs[k];
    const std::string label = labelOf(glyph.code);
    PixelGrid pixels = drawFontGlyph(font, glyph);
    std::vector<std::uint8_t> ink;
    // One bit a pixel is fully told by the pixel grid, so the ink stays empty for such fonts and
    // is filled only where there are levels between off and full.
    if (font.bpp > 1) ink = fontGlyphInk(font, glyph);
    std::string heading = format + " glyph " + std::to_string(k) + " '" + label + "'  " +
                          output::codeName(glyph.code) + "  " + std::to_string(glyph.width) + "x" +
                          std::to_string(glyph.height) + " at " + std::to_string(glyph.left) + "," +
                          std::to_string(glyph.bottom) + "  advance " +
                          std::to_string(glyph.advance);
    return {std::move(heading), std::move(pixels), label, std::move(ink)};
}

}  // namespace

// The checks run in this order and the first match wins; nullopt means none of the three formats
// was recognised.
std::optional<std::string> fontFormatOfText(std::string_view text) {
    if (output::holdsU8g2Font(text)) return "u8g2";
    if (output::holdsLvglFont(text)) return "LVGL";
    if (output::holdsBdfFont(text)) return "BDF";
    return std::nullopt;
}

PixelGrid drawFontGlyph(const output::BitmapFont& font, const output::FontGlyph& glyph) {
    const LineBounds line = lineBounds(font);
    // The grid's left edge is the pen position, or the ink's edge if that lies further left. A
    // glyph with left -1, width 6 and advance 5 spans -1 to 5, so the grid is 6 wide and its first
    // ink column is 0. With left 2, width 4 and advance 8 the grid is 8 wide and the ink fills
    // columns 2 to 5.
    const int left = std::min(0, glyph.left);
    const int right = std::max(glyph.advance, glyph.left + glyph.width);
    PixelGrid pixels(std::max(right - left, 0), line.top + line.bottom);
    for (int y = 0; y < glyph.height; ++y) {
        for (int x = 0; x < glyph.width; ++x) {
            if (glyph.at(x, y) == 0) continue;
            const int column = glyph.left - left + x;
            // Grid rows count down from the top of the line: with line.top 10 and a glyph top() of
            // 7, the glyph's first row lands in row 3.
            const int row = line.top - glyph.top() + y;
            // lineBounds measures only font.glyphs, so a glyph passed in from elsewhere can reach
            // beyond the line; those rows are dropped. Columns need no check, because left and
            // right already enclose the ink.
            if (row >= 0 && row < pixels.height()) pixels.set(column, row, true);
        }
    }
    return pixels;
}

std::vector<std::uint8_t> fontGlyphInk(const output::BitmapFont& font,
                                       const output::FontGlyph& glyph) {
    // Drawn only for its width and height, so that the ink array matches the grid of drawFontGlyph
    // pixel for pixel. The column and row sums below must stay the same as there.
    const PixelGrid grid = drawFontGlyph(font, glyph);
    const LineBounds line = lineBounds(font);
    const int left = std::min(0, glyph.left);
    const int top = output::maxLevel(font.bpp);
    std::vector<std::uint8_t> ink(static_cast<std::size_t>(grid.width()) *
                                  static_cast<std::size_t>(grid.height()));
    for (int y = 0; y < glyph.height; ++y) {
        for (int x = 0; x < glyph.width; ++x) {
            const int column = glyph.left - left + x;
            const int row = line.top - glyph.top() + y;
            if (row < 0 || row >= grid.height()) continue;
            ink[static_cast<std::size_t>(row) * static_cast<std::size_t>(grid.width()) +
                static_cast<std::size_t>(column)] =
                static_cast<std::uint8_t>(glyph.at(x, y) * 255 / top);
        }
    }
    return ink;
}

Glyphs viewFontGlyphs(const output::BitmapFont& font, const std::string& format,
                      const std::string& where, const std::vector<GlyphSelection>& selections) {
    std::vector<ViewedGlyph> viewed;
    // Checked first, so that size() - 1 in the range message below can't wrap around.
    if (font.glyphs.empty())
        return Glyphs::failure(where + " holds a " + format + " font without glyphs");
    if (selections.empty()) {
        for (std::size_t k = 0; k < font.glyphs.size(); ++k)
            viewed.push_back(view(font, format, k));
        return viewed;
    }
    // Glyphs are appended in the order asked for, and one asked for twice appears twice. The first
    // selection that fails ends the call, and the glyphs gathered so far are discarded.
    for (const GlyphSelection& selection : selections) {
        if (selection.index) {
            // The cast to an unsigned type makes a negative index huge, so this one comparison
            // refuses it as well.
            if (static_cast<std::size_t>(*selection.index) >= font.glyphs.size()) {
                return Glyphs::failure("--index " + std::to_string(*selection.index) +
                                       " is out of range: " + where + " holds " +
                                       counted(font.glyphs.size(), "glyph") + " (0 to " +
                                       std::to_string(font.glyphs.size() - 1) + ")");
            }
            viewed.push_back(view(font, format, static_cast<std::size_t>(*selection.index)));
            continue;
        }
        for (const std::string& character : splitCharacters(selection.characters)) {
            const Expected<std::vector<char32_t>> codes = codePoints(character);
            // Only a character made of exactly one code point can be looked up; one that fails to
            // decode or has several code points is reported as not found.
            const output::FontGlyph* glyph =
                codes && codes->size() == 1 ? font.find(codes->front()) : nullptr;
            if (!glyph) {
                return Glyphs::failure("--char: " + where + " holds no glyph of " +
                                       describeCharacter(character));
            }
            viewed.push_back(
                view(font, format, static_cast<std::size_t>(glyph - font.glyphs.data())));
        }
    }
    return viewed;
}

Glyphs decodeFontFormatText(std::string_view text, const std::string& where,
                            const std::vector<GlyphSelection>& selections) {
    if (output::holdsBdfFont(text)) {
        const Expected<output::BitmapFont> font = output::readBdfFont(text);
        if (!font) return Glyphs::failure(where + ": the BDF font: " + font.message());
        return viewFontGlyphs(*font, "BDF", where, selections);
    }
    if (output::holdsLvglFont(text)) {
        const Expected<output::BitmapFont> font = output::readLvglSource(text);
        if (!font) return Glyphs::failure(where + ": the LVGL font: " + font.message());
        return viewFontGlyphs(*font, "LVGL", where, selections);
    }
    // u8g2 is the fallback without a check of its own, so text of no known format ends here and
    // fails with the message of readU8g2Source. Reading takes two steps: the bytes out of the
    // source, then the font out of the bytes.
    const Expected<std::vector<std::uint8_t>> bytes = output::readU8g2Source(text);
    if (!bytes) return Glyphs::failure(where + ": " + bytes.message());
    const Expected<output::BitmapFont> font = output::decodeU8g2Font(*bytes);
    if (!font) return Glyphs::failure(where + ": the u8g2 font: " + font.message());
    return viewFontGlyphs(*font, "u8g2", where, selections);
}

}  // namespace dotmold

namespace dotmold {

bool looksLikeFontFile(std::span<const std::uint8_t> bytes) {
    return output::looksLikeLvglBinary(bytes);
}

// Tries the LVGL binary decoder directly and doesn't call looksLikeFontFile, so bytes of another
// kind are refused by the decoder's own failure.
Expected<std::vector<ViewedGlyph>> decodeFontFile(std::span<const std::uint8_t> bytes,
                                                  const std::string& where,
                                                  const std::vector<GlyphSelection>& selections) {
    const Expected<output::BitmapFont> font = output::decodeLvglBinary(bytes);
    if (!font) {
        return Expected<std::vector<ViewedGlyph>>::failure(
            where + ": the LVGL binary font: " + font.message());
    }
    return viewFontGlyphs(*font, "LVGL binary", where, selections);
}

}  // namespace dotmold
