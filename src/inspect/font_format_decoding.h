#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/expected.h"
#include "inspect/glyph_decoding.h"
#include "inspect/viewed_glyph.h"
#include "output/bitmap_font.h"

namespace dotmold {

// decode for the font formats dotmold writes (output/u8g2_font.h and the
// others beside it): which format a text or a file holds, and its glyphs.

// The format C source text holds, by the names only it uses: "u8g2", "LVGL", "BDF", or nothing.
std::optional<std::string> fontFormatOfText(std::string_view text);

// The glyphs of such text, each drawn on its line (drawFontGlyph).
Expected<std::vector<ViewedGlyph>> decodeFontFormatText(
    std::string_view text, const std::string& where, const std::vector<GlyphSelection>& selections);

// Whether bytes are a binary font of a format dotmold writes (LVGL's).
bool looksLikeFontFile(std::span<const std::uint8_t> bytes);

// The glyphs of such a file, each drawn on its line.
Expected<std::vector<ViewedGlyph>> decodeFontFile(std::span<const std::uint8_t> bytes,
                                                  const std::string& where,
                                                  const std::vector<GlyphSelection>& selections);

// Each glyph of a font as a line of it shows it: as wide as its advance (or
// its ink, where that reaches further left or right) and as tall as the
// font's line from the highest ink top to the lowest ink bottom, every glyph
// on one baseline. A pixel is lit at any level above 0.
PixelGrid drawFontGlyph(const output::BitmapFont& font, const output::FontGlyph& glyph);

// The same glyph's ink, 0..255 a pixel row by row as drawFontGlyph places it:
// each level times 255 over the font's top level.
std::vector<std::uint8_t> fontGlyphInk(const output::BitmapFont& font,
                                       const output::FontGlyph& glyph);

// The glyphs of a font chosen by --index (counted from the first glyph) and
// --char, in the order given; none: every glyph.
Expected<std::vector<ViewedGlyph>> viewFontGlyphs(const output::BitmapFont& font,
                                                  const std::string& format,
                                                  const std::string& where,
                                                  const std::vector<GlyphSelection>& selections);

}  // namespace dotmold
