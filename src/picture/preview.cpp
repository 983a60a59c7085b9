/*
 * Draws a pixel grid enlarged, each grid pixel as a square of equal colour, into one flat array.
 */
#include "picture/preview.h"

#include <algorithm>

namespace dotmold {

namespace {

int fittingScale(const PixelGrid& grid, int scale) {
    // A scale below 1 counts as 1. A 2048x2048 grid at scale 4 drops to 2, where 4096x4096 is
    // exactly the limit.
    int fitting = std::max(1, scale);
    while (fitting > 1 && static_cast<long long>(grid.width()) * fitting *
                                  static_cast<long long>(grid.height()) * fitting >
                              kMaxPreviewPixels)
        --fitting;
    return fitting;
}

}  // namespace

PreviewImage drawPreview(const PixelGrid& grid, int scale, int bandHeight) {
    const int cell = fittingScale(grid, scale);
    PreviewImage preview{grid.width() * cell, grid.height() * cell, {}};
    preview.pixels.resize(static_cast<std::size_t>(preview.width) * preview.height);
    for (int y = 0; y < preview.height; ++y) {
        const int row = y / cell;
        // With bands of 8, rows 8 to 15 are tinted; testing bandHeight first avoids a division by
        // zero.
        const bool tinted = bandHeight > 0 && (row / bandHeight) % 2 == 1;
        const Argb paper = tinted ? kPreviewBandPaper : kPreviewPaper;
        for (int x = 0; x < preview.width; ++x)
            preview.pixels[static_cast<std::size_t>(y) * preview.width + x] =
                grid.at(x / cell, row) ? kPreviewLit : paper;
    }
    return preview;
}

}  // namespace dotmold
