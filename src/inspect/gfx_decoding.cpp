/*
 * Parses the text into a GFX font, draws the font into one list of pixel grids, and builds the
 * viewed glyphs from that list. A glyph's position in the drawn list is what --index counts and
 * also the number in its title, so the list itself is never filtered; blank entries are passed
 * over only when nothing is selected. Selections are answered in the order given, and the first
 * that cannot be met fails the whole call.
 */
#include "inspect/gfx_decoding.h"

#include <algorithm>

#include "core/character_code.h"
#include "core/counted.h"
#include "core/text_encoding.h"
#include "engine/glyph_source.h"
#include "output/gfx_font.h"

namespace dotmold {

namespace {

using Glyphs = Expected<std::vector<ViewedGlyph>>;

// The character a code stands for, or U+00XX for a control character.
std::string codeLabel(std::uint16_t code) {
    if (code < 0x20 || code == 0x7F) {
        static constexpr char kDigits[] = "0123456789ABCDEF";
        // One hex digit for each half of the byte: 0x0A gives U+000A and 0x7F gives U+007F.
        return std::string("U+00") + kDigits[code >> 4] + kDigits[code & 15];
    }
    return utf8Of(code);
}

ViewedGlyph view(const output::DrawnGfxGlyph& glyph, std::size_t k) {
    const std::string label = codeLabel(glyph.code);
    return {"GFX glyph " + std::to_string(k) + " '" + label + "'  " +
                std::to_string(glyph.pixels.width()) + "x" + std::to_string(glyph.pixels.height()),
            glyph.pixels, label};
}

}  // namespace

// A plain text search, so the word counts wherever it stands, even inside a comment.
bool holdsGfxFont(std::string_view text) { return text.find("GFXglyph") != std::string_view::npos; }

Glyphs decodeGfxGlyphs(std::string_view text, const std::string& where,
                       const DecodeRequest& request) {
    const Expected<output::GfxFont> font = output::readGfxFont(text);
    if (!font) return Glyphs::failure(where + ": " + font.message());
    const std::vector<output::DrawnGfxGlyph> drawn = output::drawGfxFont(*font);
    std::vector<ViewedGlyph> viewed;
    if (request.selections.empty()) {
        for (std::size_t k = 0; k < drawn.size(); ++k) {
            // Zero width marks a code without a glyph. It is skipped but still counted, so with
            // code 1 empty the titles run 0, 2, 3.
            if (drawn[k].pixels.width() > 0) viewed.push_back(view(drawn[k], k));
        }
        if (viewed.empty()) return Glyphs::failure(where + " holds a GFX font without glyphs");
        return viewed;
    }
    for (const GlyphSelection& selection : request.selections) {
        if (selection.index) {
            // A negative index turns into a huge unsigned value in the cast, so this one
            // comparison refuses both ends of the range.
            if (static_cast<std::size_t>(*selection.index) >= drawn.size()) {
                return Glyphs::failure("--index " + std::to_string(*selection.index) +
                                       " is out of range: " + where + " holds " +
                                       counted(drawn.size(), "glyph") + " (0 to " +
                                       std::to_string(drawn.size() - 1) + ")");
            }
            const auto k = static_cast<std::size_t>(*selection.index);
            // A glyph asked for by number is shown even when its width is 0, unlike in the
            // unselected list above.
            viewed.push_back(view(drawn[k], k));
            continue;
        }
        for (const std::string& character : splitCharacters(selection.characters)) {
            // The first glyph whose label equals the character wins; its distance from the start
            // of the list is the number shown in the title.
            const auto found = std::find_if(drawn.begin(), drawn.end(), [&](const auto& glyph) {
                return codeLabel(glyph.code) == character;
            });
            if (found == drawn.end()) {
                return Glyphs::failure("--char: " + where + " holds no glyph of " +
                                       describeCharacter(character));
            }
            viewed.push_back(view(*found, static_cast<std::size_t>(found - drawn.begin())));
        }
    }
    return viewed;
}

}  // namespace dotmold
