#pragma once

// The page's pictures: decoded by the browser, handed to the core under
// their file's name, and read back by the image command's loadPicture.

#include <string>

#include "picture/canvas.h"

namespace dotmold {

void placePagePicture(const std::string& path, RgbaPicture picture);
void removePagePicture(const std::string& path);

}  // namespace dotmold
