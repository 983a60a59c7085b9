#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/expected.h"
#include "fontdata/font_locator.h"

namespace dotmold {

// One glyph in a cell of up to 16x16 pixels: row y (0 = top) in rows[y], pixel
// column x (0 = left) in bit 15 - x.
struct Cell {
    int width = 0;
    int height = 0;
    std::vector<std::uint16_t> rows;

    bool pixel(int x, int y) const { return (rows[y] >> (15 - x)) & 1; }
    // The 8 pixels of row y from column 8 * half, bit 7 the leftmost.
    std::uint8_t rowByte(int y, int half = 0) const {
        return static_cast<std::uint8_t>(rows[y] >> (8 - 8 * half));
    }
};

struct RenderedGlyph {
    Cell cell;
    bool missing = false;  // the font has no glyph for the character: the cell is blank
    bool clipped = false;  // the ink is wider or taller than the cell and was cut
};

// Renders the characters of one font into cells of one size. All glyphs share
// one baseline. It is placed so that the font's ascent and descent fit the
// cell, centred when they are smaller; when the font's line is taller than the
// cell, the ink of the characters to be rendered (their highest and lowest set
// pixels) must fit instead. A bitmap font uses its strike that fits (the one
// of the cell's height when there is one); a scalable font gets the largest
// pixel size that fits (and, when monospaced, whose advance fits the width).
// Each glyph is centred on its advance; one whose ink still pokes out of the
// cell is moved in rather than cut.
class GlyphRenderer {
  public:
    GlyphRenderer(GlyphRenderer&&) noexcept;
    GlyphRenderer& operator=(GlyphRenderer&&) noexcept;
    ~GlyphRenderer();

    static Expected<GlyphRenderer> open(const FontLocation& font, int cellWidth, int cellHeight,
                                        const std::vector<char32_t>& characters);

    RenderedGlyph render(char32_t character) const;

  private:
    struct Impl;
    explicit GlyphRenderer(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace dotmold
