#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/expected.h"
#include "core/layout.h"
#include "inspect/grey_decoding.h"

namespace dotmold {

// Generated source in the styles other than keil (c, sdcc, arduino, python,
// a51), read back line by line as the renderers of output/style.h write it.

// One line of an array: its bytes, and what the line's comment names.
struct StyledRow {
    std::vector<std::uint8_t> bytes;
    std::string comment;
    int line = 0;
};

// One row of a structure table: the character and its glyph's bytes.
struct StyledEntry {
    std::string character;
    std::vector<std::uint8_t> glyph;
    int line = 0;
};

// A named definition: the comments written above it and its rows, or, for the
// structure table, its entries. Number tables are read but hold no rows.
struct StyledArray {
    std::string name;
    std::vector<std::string> comments;
    std::vector<StyledRow> rows;
    std::vector<StyledEntry> entries;
    bool numbers = false;
    int line = 0;
};

struct StyledSource {
    std::vector<std::string> head;  // the file's comments before its first definition
    std::vector<StyledArray> arrays;
};

// Whether text is generated source in one of those styles (not keil, not a GFX font).
bool holdsStyledSource(std::string_view text);

// Reads every definition. Fails, naming the line, on text none of the styles
// writes there, or an array or table cut short. A pure function of the text,
// so it can be fuzzed.
Expected<StyledSource> readStyledSource(std::string_view text);

// One glyph of styled source with the size and layout it was written in.
struct StyledGlyph {
    std::string name;   // "gm0", "GB_16 row 1", "ASC_MSK 'A'"
    std::string label;  // the character, may be empty
    int line = 0;
    std::vector<std::uint8_t> bytes;
    CellSize cell;
    Layout layout;
    std::optional<GreyPackingWord> grey = {};  // a grey picture's packing, named in its comments
};

// The glyphs of styled source, each at the size and layout its comments name:
// the file's head comment ("dotmold glyphs, 12x12 cells, rows-msb ...",
// "dotmold ASCII table, 8x12 row-msb ...") and an array's own comment
// ("gm0: 中  U+4E2D  GBK D6D0  7x12", for proportional glyphs).
Expected<std::vector<StyledGlyph>> readStyledGlyphs(std::string_view text);

}  // namespace dotmold
