#pragma once

#include <string>

#include "core/status.h"

namespace dotmold {

struct FontLocation {
    std::string file;
    int index = 0;  // the face within a font collection
};

// Whether a font choice names a file (it holds a '/' or names an existing
// file) rather than a fontconfig pattern such as "Fixed:pixelsize=16".
bool namesFontFile(const std::string& choice);

// Finds the font a choice names. A file must exist. A fontconfig pattern gets
// `pixelSize` unless it gives one; among the installed fonts of the pattern's
// family, bitmap ones included, the best match of that pixel size (or a
// scalable one) wins. No font of the family is a failure, not a fallback to
// whatever fontconfig would substitute.
Status locateFont(const std::string& choice, int pixelSize, FontLocation& out);

}  // namespace dotmold
