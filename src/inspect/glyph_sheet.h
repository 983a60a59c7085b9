#pragma once

#include <cstdint>
#include <vector>

#include "core/glyph_orders.h"
#include "inspect/gray_image.h"
#include "inspect/viewed_glyph.h"

namespace dotmold {

// One glyph of a picture and the glyphs that spell its label beneath it.
struct SheetEntry {
    PixelGrid glyph;
    std::vector<PixelGrid> label;
    // A grey glyph's ink, 0..255 a pixel row by row, drawn as its grey (255 -
    // ink); empty for one bit a pixel.
    std::vector<std::uint8_t> ink = {};
};

inline constexpr int kSheetMargin = 8;   // around the whole picture
inline constexpr int kSheetGap = 8;      // between glyphs, and between rows of glyphs
inline constexpr int kLabelGap = 4;      // between a glyph and its label
inline constexpr int kLabelScale = 2;    // label glyphs are drawn at twice their size
inline constexpr int kLabelHeight = 32;  // room for a 16-row label glyph
inline constexpr int kGlyphsPerRow = 16;
inline constexpr int kDefaultScale = 10;

// Glyphs side by side, kGlyphsPerRow to a row, each pixel a `scale`-square cell
// with a one-pixel grid line on its top and left edge and a closing line at the
// right and bottom: a W x H glyph takes W*scale+1 by H*scale+1 picture pixels.
// Every eighth grid line is darker, marking byte and band edges. Beneath each
// glyph, kLabelGap pixels lower, its label is drawn without grid at
// kLabelScale, centred. A tile is as wide as the wider of glyph and label and
// as high as glyph + kLabelGap + kLabelHeight; tiles stand kSheetGap apart,
// top-aligned, inside a margin of kSheetMargin.
GrayImage drawGlyphSheet(const std::vector<SheetEntry>& entries, int scale);

// The picture's width and height in pixels, worked out without drawing it
// (64-bit: a sheet of large glyphs at a large scale passes any int).
struct SheetSize {
    std::int64_t width = 0;
    std::int64_t height = 0;
};
SheetSize glyphSheetSize(const std::vector<SheetEntry>& entries, int scale);

class LabelFonts;

// Viewed glyphs as sheet entries, each labelled with its label spelt in `fonts`.
std::vector<SheetEntry> sheetEntries(const std::vector<ViewedGlyph>& glyphs,
                                     const LabelFonts& fonts);

// The same for viewed glyphs, each labelled with its label spelt in `fonts`.
GrayImage drawGlyphSheet(const std::vector<ViewedGlyph>& glyphs, const LabelFonts& fonts,
                         int scale);

}  // namespace dotmold
