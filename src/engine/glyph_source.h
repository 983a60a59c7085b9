#pragma once

// Where glyphs come from and how they are placed in their cell.
//
// Usage (a font through FreeType is opened by fonts/font_source.h; an HZK
// image by engine/hzk_image_source.h; both give a GlyphSource):
//
//   Placement placement{CellSize{24, 24}};
//   Expected<std::unique_ptr<GlyphSource>> source = openGlyphSource(font, placement);
//   Expected<GlyphRun> run = renderText(**source, codePoints("中文 ok"), placement,
//                                       MissingGlyphs::Error);
//   for (const PlacedGlyph& glyph : run->glyphs) encodeGlyph(glyph.pixels, layout);
//   for (const std::string& line : run->warnings) std::cerr << line << '\n';
//
// Placement, for every source:
//  - A font is drawn with an em of H pixels (H the cell height): a bitmap font
//    by its strike of exactly H pixels, as drawn; a scalable font rendered at
//    H pixels with monochrome hinting.
//  - Baseline: one row for the whole font at that size, whatever the text, so
//    a line of hanzi and Latin shares it. A font with any of the reference
//    ideographs 国 中 永 是 (drawn filling the em box): their ink, together,
//    centred in the cell: baseline = floor((H - (up + down)) / 2) + up, where
//    up and down are the rows their ink reaches above and below the baseline.
//    A font without them: when its line (ascender + descender) fits the cell,
//    the line is centred: baseline = floor((H - line) / 2) + ascender; else the
//    em box fills the cell with the baseline 12 % of the em above its bottom:
//    baseline = H - round(0.12 H). The baseline is that many rows from the
//    top, the first row below it the first row of descenders.
//  - Horizontally the glyph's ink box is centred: left = floor((W - ink) / 2).
//  - An HZK image glyph is taken as it is drawn in its W x H record.
//  - --offset X,Y then moves the ink X columns right and Y rows down.
//  - Ink that falls outside the cell is cut off; the glyph is marked clipped
//    and renderText names the characters in a warning.
//  - Proportional glyphs keep only the columns of their ink, followed by
//    `spacing` blank columns; a glyph without ink (a space) is its advance
//    wide. Rows are placed as above.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/expected.h"
#include "core/glyph_orders.h"
#include "core/layout.h"
#include "engine/glyph_metrics.h"

namespace dotmold {

struct Placement {
    CellSize cell;
    int offsetX = 0;  // columns to the right
    int offsetY = 0;  // rows down
    bool proportional = false;
    int spacing = 1;  // blank columns after the ink of a proportional glyph
};

// The ink of one glyph as a source draws it: the box around its lit pixels
// and where the source puts that box in the cell.
struct Ink {
    PixelGrid pixels{0, 0};  // the ink box; 0 x 0 when the glyph has no ink
    int left = 0;            // cell column of the box's left edge
    int top = 0;             // cell row of the box's top edge
    int advance = 0;         // the pen's advance in pixels
};

// One glyph ready to encode.
struct PlacedGlyph {
    char32_t character = 0;
    PixelGrid pixels{0, 0};  // the cell, or the trimmed width for proportional glyphs
    bool missing = false;    // the source has no glyph for it: left blank
    bool clipped = false;    // ink fell outside the cell and was cut off
};

class GlyphSource {
  public:
    virtual ~GlyphSource() = default;
    // The ink of a character, or nothing when the source has no glyph for it.
    // Not safe to call from two threads at once: open one source per thread.
    virtual std::optional<Ink> ink(char32_t character) = 0;
    // The glyph as the source draws it (glyph_metrics.h), before any
    // placement, or nothing when the source has no glyph for it. Same
    // threading rule as ink().
    virtual std::optional<FontGlyph> glyph(char32_t character) = 0;
    // The font's vertical metrics at the size drawn.
    virtual FontMetrics metrics() const = 0;
    // The font's family name ("DejaVu Sans"); empty when it names none.
    virtual std::string family() const { return {}; }
    // How messages name the source, e.g. "font /usr/share/fonts/x.pcf".
    virtual std::string name() const = 0;
    // Another source of the same glyphs, for another thread.
    virtual Expected<std::unique_ptr<GlyphSource>> copy() const = 0;
};

// The ink box of a drawing whose top-left pixel lies at (left, top) of the cell.
Ink inkOf(const PixelGrid& drawing, int left, int top, int advance);

// Places a source's ink by the rules above.
PlacedGlyph placeInk(char32_t character, const Ink& ink, const Placement& placement);

enum class MissingGlyphs { Error, Blank };

struct GlyphRun {
    std::vector<PlacedGlyph> glyphs;
    std::vector<std::string> warnings;  // one line each, for standard error
};

// The placed glyphs of `characters`, in order. A character the source lacks
// fails the run, naming it and its code point, unless `missing` is Blank: then
// it is a blank cell and a warning. Clipped characters are named in one warning.
Expected<GlyphRun> renderText(GlyphSource& source, const std::vector<char32_t>& characters,
                              const Placement& placement, MissingGlyphs missing);

// The proportional font of `characters` (glyph_metrics.h): each glyph as the
// source draws it, in order. A character the source lacks fails, naming it,
// unless `missing` is Blank: then it is a blank glyph of advance 0 and a
// warning.
Expected<ProportionalFont> renderProportional(GlyphSource& source,
                                              const std::vector<char32_t>& characters,
                                              MissingGlyphs missing);

// The code points of UTF-8 text; fails at the first byte that is not UTF-8.
Expected<std::vector<char32_t>> codePoints(std::string_view utf8);

// How messages name a character: "'中' (U+4E2D)", or just "U+000A" for
// control characters.
std::string characterLabel(char32_t character);

}  // namespace dotmold
