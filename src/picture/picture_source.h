#pragma once

// Where the picture commands' pixels come from: the native programs decode
// the file with Qt (picture/picture_file.h), the page with the browser, which
// hands the pixels over under the file's name.

#include <string>

#include "core/expected.h"
#include "picture/canvas.h"

namespace dotmold {

// The picture in the file, decoded; refused with a message naming the file.
Expected<RgbaPicture> loadPicture(const std::string& path);

}  // namespace dotmold
