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
SourceModel glyphArraysModel(const GlyphArrays& arrays);

// Which pixel of a glyph goes where in its bytes, in words: "rows-msb: row by
// row from the top, each row left to right; 8-bit words, the first pixel of a
// word its most significant bit".
std::string describeEngineLayout(const Layout& layout);

}  // namespace dotmold::output
