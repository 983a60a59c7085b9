#pragma once

#include <string>

#include "core/layout.h"
#include "engine/glyph_arrays.h"
#include "output/source_model.h"

namespace dotmold::output {

// The glyphs command's arrays as a model: gm0, gm1, ... one a character with
// the bytes of its layout, 16 a row; for proportional glyphs also gm_width[]
// and gm_offset[]. In keil:
//
//   UBYTE code gm0[]={
//   /*--  文字:  中  --U+4E2D  GBK D6D0  12x12  rows-msb  --*/
//   0x04,0x00,0x04,0x00,...            (16 bytes a line)
//   0x00,0x00};
//
// With art, the drawing follows the heading, one comment line a row ('#' lit).
// Proportional glyphs name their width in the heading, and two tables follow
// the arrays: gm_width[] (each glyph's width in pixels) and gm_offset[] (where
// each glyph's bytes would start were the arrays laid end to end).
// Glyphs in grey levels are packed by arrays.grey, named so in the headings
// ("grey4-msb"), and drawn in art one hex digit a level.
SourceModel glyphArraysModel(const GlyphArrays& arrays);

// Which pixel of a glyph goes where in its bytes, in words: "rows-msb: row by
// row from the top, each row left to right; 8-bit words, the first pixel of a
// word its most significant bit".
std::string describeEngineLayout(const Layout& layout);

// The same for a grey packing: "grey4-msb: 4 bits a pixel, 16 levels, 0
// unlit; row by row from the top, ...".
std::string describeGreyPacking(const GreyRowPacking& packing);

}  // namespace dotmold::output
