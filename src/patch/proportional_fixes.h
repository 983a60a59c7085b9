#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/glyph_source.h"
#include "patch/patch_file.h"

namespace dotmold {

// The pixel fixes of a proportional font (Adafruit GFX, u8g2, LVGL, BDF). A
// fix is drawn over a whole W x H cell, as the window shows the glyph, so it
// is read on the line the cell stands on when the source places the
// character in it:
//  - the baseline is the source's one baseline row for the font in that cell
//    (where a glyph with ink puts it: its ink's top row plus its bearingY);
//  - the pen stands bearingX columns left of where the source puts the
//    glyph's ink (a glyph without ink, or one the source lacks: its advance
//    centred in the cell).
// The fixed glyph is the fix's ink box on that line, with the glyph's own
// advance (a character the source lacks: the cell's width). --offset plays no
// part: a proportional font has none.
class ProportionalFixes {
  public:
    // Fixes found by `font` as it was named and the cell; none when `patches`
    // is null.
    ProportionalFixes(const PatchSet* patches, std::string font, CellSize cell,
                      GlyphSource& source);

    bool has(char32_t character) const;
    // The glyph the character's fix draws, or nothing when it has none.
    // Draws the character once more to find where its cell stands.
    std::optional<FontGlyph> fixed(char32_t character);

  private:
    int baselineRow();

    const PatchSet* patches_;
    std::string font_;
    CellSize cell_;
    GlyphSource& source_;
    std::optional<int> baselineRow_;
};

// Replaces the glyph of every character of `glyphs` that has a fix by what
// the fix draws. Returns how many were replaced.
int applyPatches(ProportionalFixes& fixes, std::vector<ProportionalGlyph>& glyphs);

}  // namespace dotmold
