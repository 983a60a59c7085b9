#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <QImage>

#include "picture/qt_picture.h"

#include "core/glyph_orders.h"

namespace dotmold::testing {

// A picture drawn as rows of characters:
//   '#' opaque black   '.' opaque white   ' ' fully transparent (red, alpha 0)
//   '+' black at alpha 128                 '0'..'9' opaque grey of luminance 28*digit+3
using PictureDrawing = std::vector<std::string>;
QImage drawPicture(const PictureDrawing& rows);

// A single-row grey ramp of the given luminances.
QImage greyRow(const std::vector<int>& levels);
// A w x h picture of one grey.
QImage flatGrey(int width, int height, int level);

// The 10x6 checker: black where x + y is even.
QImage checker10x6();

// An arrow pointing right on a transparent ground, unlike itself under every
// rotation and flip:
//   "   # "
//   "#####"
//   "#  # "
//   "#    "
QImage arrow5x4();

// A 1-bit result as rows: '#' lit, '.' unlit.
std::vector<std::string> rowsOf(const PixelGrid& grid);

// Encoded files made by Qt's writers ("png", "bmp", "jpeg").
std::vector<std::uint8_t> encoded(const QImage& image, const char* format, int quality = -1);

// A GIF of two-colour frames (0 black, 1 white) of the same size, written
// with the simplest LZW stream a decoder must accept (a clear code before
// every second pixel, so every code is a literal).
std::vector<std::uint8_t> twoColourGif(int width, int height,
                                       const std::vector<std::vector<int>>& frames);

// A PNG of `width` x `height` declared in its header with a correct checksum,
// but whose pixel data is a single deflated byte: a decompression bomb's header.
std::vector<std::uint8_t> pngDeclaring(std::uint32_t width, std::uint32_t height);

}  // namespace dotmold::testing
