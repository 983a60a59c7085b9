#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/code_kind.h"
#include "core/files.h"
#include "core/status.h"

namespace dotmold {

// One glyph of a subset font: the code firmware finds it by and its bytes.
struct SubsetGlyph {
    std::uint32_t code = 0;
    std::string character;  // UTF-8; only for comments, may be empty
    Bytes bytes;
    // The columns of the record it is drawn in (a half-width glyph in the left
    // half); 0 for the font's width.
    int width = 0;
};

// The glyphs of the characters a firmware uses, sorted by code.
struct SubsetFont {
    CodeKind codes = CodeKind::Gb2312;
    int width = 16;
    int height = 16;
    std::size_t bytesPerGlyph = 32;
    std::string layout;  // how the bytes hold the pixels, as the layout is written
    std::vector<SubsetGlyph> glyphs;

    // 2, or 4 when the codes are Unicode and one lies above U+FFFF.
    int codeBytes() const;
    int widthOf(const SubsetGlyph& glyph) const { return glyph.width > 0 ? glyph.width : width; }
    // Whether a glyph is narrower than the font: the C source then holds a width table.
    bool widthsDiffer() const;
    std::size_t codeTableBytes() const { return glyphs.size() * codeBytes(); }
    std::size_t glyphRecordBytes() const { return glyphs.size() * bytesPerGlyph; }
    // One byte a glyph (two above 255 pixels) when the widths differ, else none.
    std::size_t widthTableBytes() const;
    // What the firmware holds in flash: the code table, the glyph records and the widths.
    std::size_t totalBytes() const {
        return codeTableBytes() + glyphRecordBytes() + widthTableBytes();
    }
};

// Sorts the glyphs by code.
void sortByCode(SubsetFont& font);

// Checks what both outputs rely on: codes strictly increasing and within the code
// kind, every glyph bytesPerGlyph long and at most the font's width wide, at least width*height
// bits a glyph, a layout of at most 255 printable ASCII characters.
Status checkSubsetFont(const SubsetFont& font);

}  // namespace dotmold
