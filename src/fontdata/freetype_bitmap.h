#pragma once

// Reading FreeType's rendered bitmaps, for the code that renders with FreeType.

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstddef>
#include <cstdlib>

namespace dotmold {

// Row y (top row 0) of a bitmap, whichever way its pitch runs.
inline const unsigned char* bitmapRow(const FT_Bitmap& bitmap, int y) {
    const int pitch = std::abs(bitmap.pitch);
    const int row = bitmap.pitch >= 0 ? y : static_cast<int>(bitmap.rows) - 1 - y;
    return bitmap.buffer + static_cast<std::ptrdiff_t>(row) * pitch;
}

// Whether pixel (x, y) is lit: set in a monochrome bitmap, at least half
// covered in a grey one.
inline bool bitmapPixel(const FT_Bitmap& bitmap, int x, int y) {
    const unsigned char* line = bitmapRow(bitmap, y);
    if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO) return (line[x / 8] >> (7 - x % 8)) & 1;
    if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY) return line[x] >= 128;
    return false;
}

}  // namespace dotmold
