#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/expected.h"
#include "core/glyph_orders.h"

namespace dotmold {

// One glyph's bytes as found in C source.
struct SourceGlyph {
    std::string name;   // "gm0", "GB_16 row 2", "ASC_MSK 'A'"
    std::string label;  // the character (or number) the source names it by, may be empty
    int line = 0;       // where its bytes begin, counted from 1
    std::vector<std::uint8_t> bytes;
    // The glyph size the source states or implies: 32 bytes are 16x16; a gm
    // array of 16 bytes is 8x16; an ASC_MSK table says 8x16 or 8x12.
    GlyphSize size = GlyphSize::Size16x16;
    std::string heading;  // the comment that opens a gm array, as written
};

struct SourceRules {
    // gm arrays of any length (the glyphs command's sizes), and the number
    // tables it writes beside proportional glyphs (skipped).
    bool anyArrayLength = false;
};

// Reads every glyph of C source as dotmold writes it: `UBYTE code gmK[]={ ... };`
// arrays (single-character and numbered glyphs), the typFNT_GB16 declaration and
// its GB_16 table, and ASC_MSK tables. Blank space, line breaks (CR LF or LF)
// and C comments between them are allowed. Anything else, a table or array cut
// short, and a byte count that fills no glyph stop the reading with a message
// naming the line ("line N: ..."). A pure function of the text, so it can be fuzzed.
Expected<std::vector<SourceGlyph>> readCSource(std::string_view text, SourceRules rules = {});

}  // namespace dotmold
