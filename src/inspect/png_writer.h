#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/expected.h"
#include "core/status.h"
#include "inspect/glyph_sheet.h"

namespace dotmold {

// The image as PNG bytes (8-bit greyscale), through libpng.
Expected<std::vector<std::uint8_t>> encodePng(const GrayImage& image);

// Encodes the image and writes it through writeFileAtomically.
Status writePng(const std::string& path, const GrayImage& image);

}  // namespace dotmold
