#pragma once

// What a glyph source says about its glyphs and its font, before any
// placement: the values every output builds on (cells, GFX, the font
// formats). Pen coordinates: x to the right from the pen position, y up from
// the baseline.
//
//          bearingX
//   pen ──►|<->|
//              ┌───────┐  ─┬─ bearingY (rows of ink above the baseline)
//              │  ink  │   │
//   baseline ──┼───────┼───┴───────────►| advance
//              └───────┘  descent of this glyph = ink height - bearingY

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/glyph_orders.h"

namespace dotmold {

// One glyph as its source draws it.
struct FontGlyph {
    PixelGrid ink{0, 0};  // the box around the lit pixels; 0 x 0 without ink
    int bearingX = 0;     // columns from the pen to the box's left edge
    int bearingY = 0;     // rows from the baseline up to the box's top edge
    int advance = 0;      // columns the pen moves on after the glyph
    // The advance in sixteenths of a pixel, where the source knows it finer
    // than whole pixels (a scalable font's advance before the grid rounds
    // it); -1: advance * 16.
    int advance16 = -1;

    bool blank() const { return ink.height() == 0; }
    // Rows of ink above the baseline (its top row included) and below it.
    int above() const { return blank() ? 0 : bearingY; }
    int below() const { return blank() ? 0 : ink.height() - bearingY; }
};

// One glyph in grey levels of some bits a pixel: `glyph.ink` the box around
// the pixels with a level above 0 (each such pixel lit), bearings and advance
// as in FontGlyph, and each pixel's level, rows from the top, 0 (clear) to
// 2^bits - 1 (fully lit).
struct GreyGlyph {
    FontGlyph glyph;
    std::vector<std::uint8_t> levels;
};

// A font's vertical metrics at the size drawn, in whole pixels: from
// FreeType's size metrics for an outline font, from the strike's properties
// (FONT_ASCENT, FONT_DESCENT) for a BDF or PCF font, from the cell for an HZK
// image (its baseline is the cell's bottom edge).
struct FontMetrics {
    int ascent = 0;      // rows above the baseline
    int descent = 0;     // rows below the baseline
    int lineHeight = 0;  // baseline to baseline
    // Rows from the top of a line to the baseline.
    int baseline() const { return ascent; }
};

// A glyph of a proportional font: the source's glyph, unchanged.
struct ProportionalGlyph {
    char32_t character = 0;
    FontGlyph glyph;
    bool missing = false;  // the source has no glyph for it: blank, advance 0
};

// A proportional font: the font's own advances, bearings and baseline, no
// cell, nothing cut. `metrics` are the font's, its ascent and descent grown
// where a glyph's ink reaches beyond them, so a line of `metrics.ascent +
// metrics.descent` rows holds every glyph whole; `lineHeight` is the font's,
// or the glyphs' own ink from the highest to the lowest row where that is
// taller.
struct ProportionalFont {
    FontMetrics metrics;
    std::vector<ProportionalGlyph> glyphs;
    std::vector<std::string> warnings;  // one line each, for standard error
};

}  // namespace dotmold
