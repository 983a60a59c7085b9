#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include <QImage>

#include "core/expected.h"
#include "picture/qt_picture.h"

namespace dotmold {

// The bounds on what a picture may cost, checked before any pixel is decoded.
// A picture larger than these is refused with a message, not decoded:
//  - the file holds at most kMaxPictureFileBytes bytes;
//  - its declared width and height are each at most kMaxPictureSide and
//    their product at most kMaxPicturePixels (4096 x 4096: 64 MiB as 32-bit
//    colour, the largest buffer the conversion holds);
//  - Qt's own allocation limit for one decoded image is kPictureAllocationLimitMb,
//    a second guard should a decoder need more than the size it declared.
inline constexpr std::size_t kMaxPictureFileBytes = 32u * 1024 * 1024;
inline constexpr int kMaxPictureSide = 16384;
inline constexpr long long kMaxPicturePixels = 4096LL * 4096;
inline constexpr int kPictureAllocationLimitMb = 128;

// Decodes a PNG, BMP, JPEG or GIF (its first frame) held in `bytes`, as
// 32-bit colour with alpha (QImage::Format_ARGB32). `name` is the file name
// the messages give. Refused, each with a message naming the file: another
// format or no image at all, a declared size of zero or beyond the bounds
// above, a file cut short (PNG and GIF as their decoders find it, a JPEG
// without its end-of-image marker, a BMP shorter than its pixel data) and
// pixel data the decoder rejects.
Expected<QImage> decodePicture(std::span<const std::uint8_t> bytes, const std::string& name);

// Reads the file (at most kMaxPictureFileBytes, else refused) and decodes it.
Expected<QImage> readPicture(const std::string& path);

}  // namespace dotmold
