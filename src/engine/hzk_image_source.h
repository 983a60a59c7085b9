#pragma once

// Glyphs from an image file in the HZK layout.
//
// Usage:
//   if (namesHzkImage(font)) source = openHzkImage(hzkImagePath(font), CellSize{16, 16});
//
// The layout: a 94 x 94 grid of GB2312 glyphs, zone by zone and position by
// position, each W x H glyph stored as H rows of ceil(W / 8) bytes, bit 7 the
// leftmost pixel (so rows are padded to whole bytes). The glyph of the code
// (first, second) starts at (94 * (first - 0xA1) + (second - 0xA1)) * H *
// ceil(W / 8). A file may stop before the grid's end, as the Hzk16 font file
// does after 8,363 glyphs; characters past its end, and those without a
// GB2312 code, are missing.

#include <memory>
#include <string>

#include "core/expected.h"
#include "engine/glyph_source.h"

namespace dotmold {

// Whether a --font choice names an HZK image: "hzk:PATH", or a file (a path
// with a '/' or an existing file) whose name ends in .fnb or .hzk or whose
// base name starts with "hzk" (any case).
bool namesHzkImage(const std::string& font);
// The file of such a choice ("hzk:" taken off).
std::string hzkImagePath(const std::string& font);

// Opens an image of glyphs of `glyphSize`. Fails, naming the file, when it
// cannot be read or its length is no whole number of glyphs of that size, or
// is longer than the 94 x 94 grid.
Expected<std::unique_ptr<GlyphSource>> openHzkImage(const std::string& path, CellSize glyphSize);

}  // namespace dotmold
