#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "core/expected.h"

namespace dotmold {

// What a picture file's header declares, read without decoding a pixel: the
// page checks it before the browser decodes the picture, so a small file that
// declares a huge picture is refused at once.
struct PictureHeader {
    std::string format;  // "png", "bmp", "jpeg" or "gif"
    int width = 0;
    int height = 0;
};

// The format from the file's first bytes and the size its header declares
// (PNG's IHDR, a BMP's info header, a JPEG's start-of-frame, a GIF's logical
// screen). Refused, naming `name`, as decodePicture refuses: an empty file or
// one over kMaxPictureFileBytes, another format, a header cut short, a zero
// size, or a size beyond kMaxPictureSide a side or kMaxPicturePixels.
Expected<PictureHeader> readPictureHeader(std::span<const std::uint8_t> bytes,
                                          const std::string& name);

}  // namespace dotmold
