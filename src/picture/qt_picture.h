#pragma once

// The native programs' side of the picture stage: Qt's images as plain
// colour pixels, and the canvas arranged straight from a QImage.

#include <QImage>

#include "core/expected.h"
#include "picture/canvas.h"

namespace dotmold {

// The image's pixels as colour with alpha (QImage::Format_ARGB32's values).
RgbaPicture rgbaPictureOf(const QImage& image);

// arrangeCanvas of the image's pixels.
Expected<GrayImage> arrangeCanvas(const QImage& picture, const CanvasOptions& options);

}  // namespace dotmold
