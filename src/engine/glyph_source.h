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
//  - Half-width cells (HalfWidth::Auto): a narrow character (East Asian Width
//    narrow or half-width: ASCII, the half-width katakana) gets a cell of
//    halfCellWidth(W) = ceil(W / 2) columns and H rows, its ink centred
//    across it: left = floor((W/2 - ink) / 2). Other characters keep W.
//  - --offset X,Y then moves the ink X columns right and Y rows down.
//  - Ink that falls outside its cell:
//    - Overflow::Clip: it is cut off; the glyph is marked clipped and
//      renderText names the characters in a warning.
//    - Overflow::Fit (nothing cut): the run is placed as a whole. A narrow
//      glyph too wide for its half cell gets the full W. When the text's ink,
//      from the highest row of any glyph to the lowest, fits H rows, the one
//      baseline moves just far enough down (or up) that it all lies in the
//      cell. When it does not, but each glyph alone fits its cell (and no
//      --offset is given), the baseline stays and each glyph that leaves the
//      cell moves up or down into it on its own, named in a warning. Else
//      the font is drawn one pixel smaller (a scalable font,
//      GlyphSource::atEm) until one of those fits, down to half the cell's
//      height, with a warning naming the size. Where nothing fits,
//      renderText fails naming the characters that would be cut.
//  - Proportional glyphs keep only the columns of their ink, followed by
//    `spacing` blank columns; a glyph without ink (a space) is its advance
//    wide. Rows are placed as above.

#include <functional>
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

// Which characters get a cell of half the width (see the rules above).
enum class HalfWidth {
    Off,   // every character gets the whole cell
    Auto,  // narrow characters (isNarrowCharacter) get half-width cells
};

// What becomes of ink that leaves its cell (see the rules above).
enum class Overflow {
    Clip,  // cut off, with a warning
    Fit,   // the baseline or the size chosen so nothing is cut, else an error
};

struct Placement {
    CellSize cell;
    int offsetX = 0;  // columns to the right
    int offsetY = 0;  // rows down
    bool proportional = false;
    int spacing = 1;  // blank columns after the ink of a proportional glyph
    HalfWidth halfwidth = HalfWidth::Off;
    Overflow overflow = Overflow::Clip;
};

// The names of the choices, as options and project files give them: "off",
// "auto"; "clip", "fit". Nothing for another name.
std::optional<HalfWidth> parseHalfWidth(std::string_view name);
std::optional<Overflow> parseOverflow(std::string_view name);

// Whether a character is narrow by its East Asian Width (Unicode's
// EastAsianWidth.txt: Na or H): ASCII, ¢ £ ¥ ¦ ¬ ¯, ₩, ⟦..⟭, ⦅ ⦆ and the
// half-width forms U+FF61..U+FFEE.
bool isNarrowCharacter(char32_t character);

// The width of a half-width cell: ceil(W / 2) (8 for 16, 6 for 12).
int halfCellWidth(CellSize cell);

// The cell width `placement` gives a character: halfCellWidth for a narrow
// one under HalfWidth::Auto (and not proportional), else the cell's width.
int cellWidthFor(char32_t character, const Placement& placement);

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
    // With Overflow::Fit, the ink was moved off the run's baseline into the
    // cell on its own (the run's warning names it).
    bool moved = false;
    // Where the top-left pixel of the source's ink box went in the cell
    // (outside it when the ink was cut there).
    int inkLeft = 0;
    int inkTop = 0;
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
    // The glyph in grey levels of `bpp` bits (1, 2, 4 or 8), or nothing when
    // the source has no glyph for it. A source that draws pixels only lit or
    // clear gives glyph() with every lit pixel at the top level; a scalable
    // font its coverage at more than one bit. Same threading rule as ink().
    virtual std::optional<GreyGlyph> greyGlyph(char32_t character, int bpp);
    // The font's vertical metrics at the size drawn.
    virtual FontMetrics metrics() const = 0;
    // The font's family name ("DejaVu Sans"); empty when it names none.
    virtual std::string family() const { return {}; }
    // How messages name the source, e.g. "font /usr/share/fonts/x.pcf".
    virtual std::string name() const = 0;
    // Another source of the same glyphs, for another thread; it shares what
    // the font's parse holds rather than parsing it again.
    virtual Expected<std::unique_ptr<GlyphSource>> copy() const = 0;
    // The same font drawn with an em of `pixels` for the same cell (ink()
    // placed by the same rules), for Overflow::Fit; nothing when the source
    // is drawn at one size only (a bitmap font, an HZK image).
    virtual std::unique_ptr<GlyphSource> atEm(int /*pixels*/) const { return nullptr; }
    // Whether copies draw side by side; not when they share one face under a
    // lock (a bitmap font's), where more threads only wait on each other.
    virtual bool copiesDrawInParallel() const { return true; }
    // Whether the ink of a character is surely no larger than `cell` (wherever
    // it lies), known for much less than ink() costs; false where the source
    // cannot tell so cheaply. Same threading rule as ink().
    virtual bool inkSurelyFits(char32_t /*character*/, CellSize /*cell*/) { return false; }
};

// The ink box of a drawing whose top-left pixel lies at (left, top) of the cell.
Ink inkOf(const PixelGrid& drawing, int left, int top, int advance);

// Places a source's ink by the rules above.
PlacedGlyph placeInk(char32_t character, const Ink& ink, const Placement& placement);

enum class MissingGlyphs { Error, Blank };

struct GlyphRun {
    std::vector<PlacedGlyph> glyphs;
    std::vector<std::string> warnings;  // one line each, for standard error
    int em = 0;  // the em the font was drawn with, in pixels (the cell's height unless fitted)
    // The characters whose ink was cut off (each once, in order): with
    // Overflow::Fit, those that no size let fit.
    std::vector<char32_t> cut;
    std::string source;  // how messages name the font (GlyphSource::name)
};

// The placed glyphs of `characters`, in order. A character the source lacks
// fails the run, naming it and its code point, unless `missing` is Blank: then
// it is a blank cell and a warning. Clipped characters are named in one
// warning; with Overflow::Fit, the run fails instead, naming them and saying
// that --overflow clip cuts them.
Expected<GlyphRun> renderText(GlyphSource& source, const std::vector<char32_t>& characters,
                              const Placement& placement, MissingGlyphs missing);

// As renderText, but with Overflow::Fit a run that no size lets fit is placed
// as Overflow::Clip would place it at the cell's size, its cut characters in
// `cut` and no warning about them: for callers that name their own way out
// (a project file's key).
Expected<GlyphRun> placeText(GlyphSource& source, const std::vector<char32_t>& characters,
                             const Placement& placement, MissingGlyphs missing);

// renderText for callers that draw the inks themselves (on many threads):
// `draw` gives the ink of each of `characters` from a source, in order
// (nothing: the source lacks it, left blank), and is called again with the
// smaller sources Overflow::Fit tries.
using InkDrawer = std::function<Expected<std::vector<std::optional<Ink>>>(GlyphSource& source)>;
Expected<GlyphRun> renderDrawnText(GlyphSource& source, const std::vector<char32_t>& characters,
                                   const Placement& placement, const InkDrawer& draw);

// "'宝' (U+5B9D), '普' (U+666E)" for up to `shown` characters, then "and N
// more".
std::string characterList(const std::vector<char32_t>& characters, std::size_t shown = 12);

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
