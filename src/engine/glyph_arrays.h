#pragma once

// The C text of the glyphs command: the `UBYTE code` form of the window's commands, one array a
// character. This is the one function that writes it, so that other output
// styles can stand beside it.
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
// Lines end in LF.

#include <cstdint>
#include <string>
#include <vector>

#include "core/layout.h"
#include "engine/glyph_source.h"

namespace dotmold {

struct GlyphArrays {
    std::vector<PlacedGlyph> glyphs;
    Layout layout;
    CellSize cell;
    bool art = false;
    bool proportional = false;
};

std::string writeGlyphArrays(const GlyphArrays& arrays);

// How a heading names a character's codes: "U+4E2D  GBK D6D0" (GBK only for a
// double-byte character of code page 936).
std::string codeNames(char32_t character);

// A glyph drawn as rows of '#' (lit) and '.', top row first.
std::vector<std::string> artRows(const PixelGrid& pixels);

// The same drawing as C comment lines, "/*  ##..  */" a row, each ending in LF.
std::string artComment(const PixelGrid& pixels);

// Bytes as "0x04,0x00,..." sixteen a line, lines joined by ",\n", with no
// comma after the last byte.
std::string hexByteLines(const std::vector<std::uint8_t>& bytes);

}  // namespace dotmold
