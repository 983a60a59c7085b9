#pragma once

// Pictures in grey levels for grey displays (SSD1322, SSD1327 and the like):
// the canvas's luminance quantised to 2^bpp levels, dark the highest level as
// ink on paper, and packed row by row, several pixels a byte.
//
// Levels: ink i = 255 - luminance, M = 2^bpp - 1 the top level, a level's ink
// 255 / M per step (85, 17 or 1: whole numbers for 2, 4 and 8 bits).
//   none             the nearest level, (i M + 127) / 255.
//   floyd-steinberg  row by row, left to right: v = i plus the error carried to
//                    the pixel; its level the nearest to v, kept within 0..M;
//                    the error v - level 255 / M spread as for one bit (3/16
//                    below left, 5/16 below, 1/16 below right, each rounded
//                    toward zero, the rest to the right).
//   atkinson         the same, e / 8 (toward zero) to each of six pixels.
//   bayer4, bayer8   ordered: with v = i M, the level v / 255, one more where
//                    2 (v mod 255) n^2 > (2 B + 1) 255 for the Bayer matrix
//                    entry B at (x mod n, y mod n).
// Invert turns each level into M - level at the end.
//
// Packing: each row from the top, its pixels from the left, bpp bits each,
// the first pixel of a byte in its high bits (msb) or its low bits (lsb);
// each row ends on a whole byte.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/expected.h"
#include "engine/grey_levels.h"
#include "output/source_model.h"
#include "picture/canvas.h"
#include "picture/one_bit.h"

namespace dotmold {

struct LevelGrid {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> levels;  // row by row

    LevelGrid() = default;
    LevelGrid(int w, int h)
        : width(w), height(h), levels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h)) {}
    std::uint8_t at(int x, int y) const {
        return levels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                      static_cast<std::size_t>(x)];
    }
    std::uint8_t& at(int x, int y) {
        return levels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                      static_cast<std::size_t>(x)];
    }
    bool operator==(const LevelGrid&) const = default;
};

// The packing of engine/grey_levels.h, which glyph arrays share.
using GreyPacking = GreyRowPacking;

// The grey displays (GreyDisplay, findGreyDisplay) are in engine/grey_levels.h.

// The levels of the canvas at bpp bits (2, 4 or 8); the threshold of the
// options is not used.
LevelGrid toLevels(const GrayImage& image, int bpp, Dither dither, bool invert);

// The grid's bytes in the packing.
std::vector<std::uint8_t> packLevels(const LevelGrid& grid, const GreyPacking& packing);

// The grid cut into frames, row by row from the top left; refused, as
// splitFrames does, when it is not a whole number of frames.
Expected<std::vector<LevelGrid>> splitLevelFrames(const LevelGrid& grid, CanvasSize frame);

// What the display shows, each pixel a `scale` x `scale` square of its grey
// (level 0 white, the top level black), as PNG through writeFileAtomically;
// the scale is lowered while the preview would pass kMaxPreviewPixels.
Status writeGreyPreview(const std::string& path, const LevelGrid& grid, int bpp, int scale);

// The picture's arrays, gm0, gm1, ..., as the image command writes them,
// headed by the picture, its size and the packing; with art each row drawn
// in a comment, one hex digit a pixel's level ('.' for 0) at 2 and 4 bits.
output::SourceModel greyPictureSourceModel(const std::string& source, CanvasSize canvas,
                                           const std::vector<LevelGrid>& frames,
                                           const GreyPacking& packing, bool art);

}  // namespace dotmold
