#pragma once

// What the workbench shows and writes, without the toolkit: the glyphs of a
// text in a font, size and layout, with the pixel fixes applied, their bytes,
// the C text and the image. The window runs renderText off its own thread.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "core/expected.h"
#include "core/glyph_orders.h"
#include "core/layout.h"
#include "engine/grey_levels.h"
#include "jobs/glyphs_job.h"
#include "output/style.h"
#include "patch/patch_file.h"

namespace dotmold::workbench {

struct TextRequest {
    std::string text;  // UTF-8; line breaks only break lines on the mock screen
    std::string font;  // a --font choice: a fontconfig name, a font file or an HZK image
    CellSize size;
    Layout layout;
    bool proportional = false;
    int offsetX = 0;  // columns right; not for proportional glyphs, trimmed to their ink
    int offsetY = 0;  // rows down
    // As glyphs --halfwidth and --overflow, with their defaults: narrow
    // characters in half-width cells, and no ink cut off (or a failure
    // naming the characters that cannot be fitted).
    HalfWidth halfwidth = HalfWidth::Auto;
    Overflow overflow = Overflow::Fit;
    output::Style style = output::kDefaultStyle;
    // Arrays in `style`, or a GFX font (the cells still shown, for editing).
    GlyphsFormat format = GlyphsFormat::Arrays;
    std::string name;  // prefix of the array names; empty: none
    // Bits a pixel, as glyphs --bpp: 1, or 2, 4 or 8 grey levels packed row
    // by row (the layout rows-msb or rows-lsb). Pixel fixes are one-bit and
    // are not applied in grey, as glyphs refuses --patch with --bpp.
    int bpp = 1;
};

// Which byte of a glyph's record each pixel lands in, and its bit (0 = least
// significant) within that byte: found by encoding each pixel alone, so it
// holds for every layout.
struct ByteMap {
    int width = 0;
    int height = 0;
    std::vector<int> byteOf;  // index y * width + x
    std::vector<int> bitOf;
    int at(int x, int y) const { return byteOf[static_cast<std::size_t>(y * width + x)]; }
};
ByteMap byteMapOf(int width, int height, const Layout& layout);
// The same for grey levels in a packing: bitOf is the lowest bit of the pixel's.
ByteMap byteMapOf(int width, int height, const GreyRowPacking& packing);

struct WorkbenchGlyph {
    char32_t character = 0;
    std::string utf8;
    PixelGrid pixels{1, 1};
    bool patched = false;  // a pixel fix replaced what the font drew
    bool missing = false;  // the font lacks it: the glyph is blank
    bool clipped = false;  // ink outside the cell was cut off
    // Moved off the others' baseline into the cell on its own, so that
    // nothing is cut (Overflow::Fit).
    bool moved = false;
    // In grey (bpp > 1): each pixel's level, row by row; `pixels` are those
    // with a level. Empty at one bit a pixel.
    int bpp = 1;
    std::vector<std::uint8_t> levels;
    int levelAt(int x, int y) const;  // 0 to (1 << bpp) - 1
    std::vector<std::uint8_t> bytes;
};

struct TextResult {
    std::vector<WorkbenchGlyph> glyphs;  // each character of the text once, in order
    std::string source;                  // the C text, as dotmold-cli glyphs writes it for keil
    std::string header;                  // declarations, for the styles that have them
    std::vector<std::uint8_t> image;     // every glyph's bytes, one after another
    std::vector<std::string> warnings;   // for the window's status line, in Chinese
    std::vector<ByteMap> byteMaps;       // one for each size of glyph
    // The pixel size the glyphs were drawn at: the cell's height, or less
    // where the font was drawn smaller so that no ink is cut (Overflow::Fit).
    int em = 0;
};

// The status line's count of what the job makes, in Chinese: the
// characters, the bytes of each glyph (a range where they differ, as with
// half-width cells) and of all of them; for a GFX font the bytes the font
// takes, its bitmap and its glyph table.
std::string byteSummary(const TextResult& result, GlyphsFormat format);

// Works out the byte maps of the result's glyph sizes (worth doing off the
// UI thread for a large picture), and finds the one of a size.
void addByteMaps(TextResult& result, const Layout& layout);
const ByteMap* byteMapFor(const std::vector<ByteMap>& maps, int width, int height);

// The glyph job of dotmold-cli glyphs for these settings, the characters the
// font lacks left blank.
GlyphsJob glyphsJob(const TextRequest& request, const PatchSet& patches);

// Runs that job and takes its glyphs apart for the window. Fails (with the
// message the user sees) when the font cannot be opened or, with
// Overflow::Fit, when some ink cannot be fitted into the cell (named in
// Chinese); a cancelled run fails with kCancelled.
Expected<TextResult> renderText(const TextRequest& request, const PatchSet& patches,
                                const JobCallbacks& callbacks = {});

// Encodes the glyphs' pixels again and rewrites the texts, as after a pixel
// edit: for arrays the font is not read again. A GFX font is drawn again from
// the font with `patches`, the fixes as they now are, since it takes the
// font's own glyphs rather than the cells. The text is dotmold-cli glyphs' in
// every style and format (with --patch for the fixes).
Status encodeGlyphs(const TextRequest& request, const PatchSet& patches, TextResult& result);

// The key a fix of this glyph is kept under.
PatchKey patchKey(const TextRequest& request, char32_t character);

// A screen of `width` x `height` pixels with the text drawn on it as firmware
// draws a string: glyph after glyph from the top left, a glyph that would
// pass the right edge starting a new line, a line break starting one too.
// Lines are the glyph height apart, rounded up to whole pages of `pageHeight`
// rows (1 for row-addressed displays); what passes the bottom is cut off.
PixelGrid drawScreen(const std::u32string& text, const std::vector<WorkbenchGlyph>& glyphs,
                     int width, int height, int pageHeight);

// The same screen in grey: each pixel's level of `bpp` bits (a one-bit
// glyph's lit pixels at the top level), row by row.
struct GreyScreen {
    int width = 0;
    int height = 0;
    int bpp = 1;
    std::vector<std::uint8_t> levels;
};
GreyScreen drawGreyScreen(const std::u32string& text, const std::vector<WorkbenchGlyph>& glyphs,
                          int width, int height, int pageHeight, int bpp);

}  // namespace dotmold::workbench
