#pragma once

// Grey levels: glyphs and pictures at 2, 4 or 8 bits a pixel for grey
// displays (SSD1322, SSD1327 and the like), how they are packed into bytes,
// and glyphs placed in their cells in grey.
//
// Packing: each row from the top, its pixels from the left, bpp bits each,
// the first pixel of a byte in its high bits (msb) or in its low bits (lsb);
// each row ends on a whole byte. A 4x1 row of levels 1 2 3 4 at 4 bits:
// msb 0x12 0x34, lsb 0x21 0x43.
//
// Placement in grey: the one-bit drawing decides where each glyph goes (the
// baseline, fitting, half-width cells, centring), but the ink it places is
// the grey glyph's, each pixel with a level lit: a grey glyph stands at the
// pen position and on the baseline its one-bit drawing has, so the faint
// edge coverage adds is fitted into the cell as any ink is.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/glyph_source.h"

namespace dotmold {

struct GreyRowPacking {
    int bpp = 4;            // 2, 4 or 8
    bool lowFirst = false;  // the first pixel of a byte in its low bits
    bool operator==(const GreyRowPacking&) const = default;
    // "grey4-msb": how headings name it, and decode reads it back.
    std::string name() const;
};

// A grey display's memory: its size and packing, and a line on how it is set
// up for that packing.
struct GreyDisplay {
    const char* name;
    int width;
    int height;
    GreyRowPacking packing;
    const char* note;
};

const std::vector<GreyDisplay>& greyDisplays();
// The grey display of that name (any case), if there is one.
const GreyDisplay* findGreyDisplay(std::string_view name);

// The width x height levels (row by row) in the packing.
std::vector<std::uint8_t> packGreyRows(std::span<const std::uint8_t> levels, int width, int height,
                                       const GreyRowPacking& packing);

// The levels drawn a row a line: one hex digit a pixel at 2 and 4 bits, two at
// 8, '.' (two at 8 bits) for level 0.
std::vector<std::string> greyArtRows(std::span<const std::uint8_t> levels, int width, int height,
                                     int bpp);

// A source whose ink is the grey glyph's, placed at its one-bit drawing's pen
// position and baseline; it keeps the levels it drew, for greyCellLevels.
// A character without one-bit ink has no grey ink either.
class GreyInkSource final : public GlyphSource {
  public:
    // `em`: the size the source draws at (the cell's height).
    GreyInkSource(GlyphSource& source, int bpp, int em);

    std::optional<Ink> ink(char32_t character) override;
    std::optional<FontGlyph> glyph(char32_t character) override { return source_.glyph(character); }
    std::optional<GreyGlyph> greyGlyph(char32_t character, int bpp) override {
        return source_.greyGlyph(character, bpp);
    }
    FontMetrics metrics() const override { return source_.metrics(); }
    std::string family() const override { return source_.family(); }
    std::string name() const override { return source_.name(); }
    Expected<std::unique_ptr<GlyphSource>> copy() const override { return source_.copy(); }
    std::unique_ptr<GlyphSource> atEm(int pixels) const override;

    // The grey ink box ink() last gave the character at an em: its width and
    // its levels, rows from the top; nothing when it drew none there.
    struct Box {
        int width = 0;
        std::vector<std::uint8_t> levels;
    };
    const Box* box(int em, char32_t character) const;
    int bpp() const { return bpp_; }

  private:
    using Drawn = std::map<std::pair<int, char32_t>, Box>;
    GreyInkSource(std::unique_ptr<GlyphSource> owned, int bpp, int em,
                  std::shared_ptr<Drawn> drawn);

    std::unique_ptr<GlyphSource> owned_;  // a smaller size's source, for atEm
    GlyphSource& source_;
    int bpp_;
    int em_;
    std::shared_ptr<Drawn> drawn_;
};

// The cell's levels (row by row, the placed glyph's size) of each glyph of a
// run placed from `source`: the grey ink box put where the placement put the
// ink, cut as its pixels were. A missing glyph is all 0.
std::vector<std::vector<std::uint8_t>> greyCellLevels(const GreyInkSource& source,
                                                      const GlyphRun& run);

}  // namespace dotmold
