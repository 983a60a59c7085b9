#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include <QImage>

#include "core/expected.h"
#include "picture/picture_limits.h"
#include "picture/qt_picture.h"

namespace dotmold {

// Decodes a PNG, BMP, JPEG or GIF (its first frame) held in `bytes`, as
// 32-bit colour with alpha (QImage::Format_ARGB32). `name` is the file name
// the messages give. Refused, each with a message naming the file: another
// format or no image at all, a declared size of zero or beyond the bounds in
// picture/picture_limits.h, a file cut short (PNG and GIF as their decoders find it, a JPEG
// without its end-of-image marker, a BMP shorter than its pixel data) and
// pixel data the decoder rejects.
Expected<QImage> decodePicture(std::span<const std::uint8_t> bytes, const std::string& name);

// Reads the file (at most kMaxPictureFileBytes, else refused) and decodes it.
Expected<QImage> readPicture(const std::string& path);

}  // namespace dotmold
