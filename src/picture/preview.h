#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/expected.h"
#include "core/glyph_orders.h"
#include "core/status.h"
#include "picture/canvas.h"

namespace dotmold {

// The preview's colours: lit pixels are ink on paper, as in the picture they
// came from; the paper of every other page band is tinted so the bands the
// display's bytes are cut into stand out.
inline constexpr Argb kPreviewLit = 0xFF101820;
inline constexpr Argb kPreviewPaper = 0xFFFFFFFF;
inline constexpr Argb kPreviewBandPaper = 0xFFDCE6F5;
inline constexpr int kPreviewScale = 4;
// The largest preview written, so a big canvas does not make a huge file.
inline constexpr long long kMaxPreviewPixels = 4096LL * 4096;

// The grid drawn with each pixel a `scale` x `scale` square; with
// `bandHeight` > 0 the paper of bands 1, 3, 5, ... (rows bandHeight..2*bandHeight-1
// and so on) is kPreviewBandPaper. The scale is lowered, down to 1, while the
// preview would exceed kMaxPreviewPixels.
struct PreviewImage {
    int width;
    int height;
    std::vector<Argb> pixels;  // row by row
};
PreviewImage drawPreview(const PixelGrid& grid, int scale, int bandHeight);

// The preview as PNG bytes, encoded by Qt in memory (picture/preview_png.cpp;
// the page writes none).
Expected<std::vector<std::uint8_t>> previewPng(const PixelGrid& grid, int scale, int bandHeight);

// Writes the preview PNG through writeFileAtomically.
Status writePreview(const std::string& path, const PixelGrid& grid, int scale, int bandHeight);

}  // namespace dotmold
