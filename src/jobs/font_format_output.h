#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/expected.h"
#include "core/hinting.h"
#include "engine/glyph_source.h"
#include "jobs/cancelled.h"
#include "output/bitmap_font.h"
#include "output/lvgl_font.h"
#include "output/style.h"
#include "patch/proportional_fixes.h"

namespace dotmold {

// The font formats of glyphs --format: each a whole font of the characters
// asked, proportional with the font's own metrics.
enum class FontFormat { U8g2, Lvgl, LvglBinary, Bdf };

std::optional<FontFormat> parseFontFormat(std::string_view name);
std::string_view fontFormatName(FontFormat format);

struct FontFormatRequest {
    std::string font;  // as --font takes it (an HZK image too); empty: the defaults of glyphs
    int pixelSize = 16;
    std::vector<char32_t> characters;  // each once, any order
    MissingGlyphs missing = MissingGlyphs::Error;
    int bpp = 1;
    Hinting hinting = Hinting::Auto;
    // Pixel fixes (patch/proportional_fixes.h), found by `font`, the cell and
    // the character; none when null. The cell is cellWidth x pixelSize
    // (cellWidth 0: square).
    const PatchSet* patches = nullptr;
    int cellWidth = 0;
    // What a missing glyph's failure tells the user to do: the options of
    // glyphs, or a project's key.
    std::string missingWayOut = "choose another --font, or give --missing blank to leave it out";
    // The threads that draw the glyphs where the source's copies draw side by
    // side (an outline font): 0, one a core for a set of many glyphs. The
    // font is the same for any number.
    unsigned threads = 0;
};

// Asked now and then, on the calling thread, with the glyphs drawn so far:
// false stops the drawing.
using DrawWatch = std::function<bool(std::size_t done, std::size_t total)>;

// The proportional font of the characters, ascending by code: each glyph's
// ink box, bearings and advance as the glyph source draws it at pixelSize
// (GlyphSource::greyGlyph: a scalable font's outlines fitted as `hinting`
// says, monochrome at 1 bit, its grey coverage quantised to bpp bits at 2, 4
// or 8; an HZK image or a bitmap font as drawn), a fix in place of the glyph
// it fixes, the font's ascent and descent grown to hold every glyph. A character the font
// lacks fails naming it, or with MissingGlyphs::Blank is left out with a
// warning (unless a fix draws it).
Expected<output::BitmapFont> renderBitmapFont(const FontFormatRequest& request,
                                              std::vector<std::string>& warnings);
// The same from a source already open for the request's font and cell,
// with the fixes of the request's patches. `watch` stopping it fails with
// kCancelled.
Expected<output::BitmapFont> renderBitmapFont(GlyphSource& source, const FontFormatRequest& request,
                                              ProportionalFixes& fixes,
                                              std::vector<std::string>& warnings,
                                              const DrawWatch& watch = {});

struct FontFormatOptions {
    std::string name;  // the C name; empty: derived from the family and size
    output::LvglVersion lvgl = output::LvglVersion::V9;
    output::LvglCompression lvglCompression = output::LvglCompression::None;  // lvgl, lvgl-bin
    // lvgl-bin: set, when given, to whether LVGL loads the font only with
    // LV_FONT_FMT_TXT_LARGE (output::lvglNeedsLarge).
    bool* lvglNeedsLarge = nullptr;
    bool fileLocal = false;
};

// "u8g2_font_wenquanyi_zen_hei_16", "lv_font_dejavu_sans_12": a C name made
// from the family and the size.
std::string defaultFontName(FontFormat format, const output::BitmapFont& font);

// The bytes of the font in the format: C source for u8g2 and LVGL, the
// binary font for lvgl-bin, BDF text for bdf.
Expected<std::string> writeFontFormat(const output::BitmapFont& font, FontFormat format,
                                      const FontFormatOptions& options);

}  // namespace dotmold
