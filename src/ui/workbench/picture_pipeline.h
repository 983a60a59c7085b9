#pragma once

// The picture tab's work, without the toolkit's widgets: a picture file to a
// 1-bit or grey canvas and its bytes in a layout, through the picture library that
// dotmold-cli image uses.

#include <string>

#include "core/expected.h"
#include "core/layout.h"
#include "output/style.h"
#include "picture/canvas.h"
#include "picture/one_bit.h"
#include "ui/workbench/glyph_pipeline.h"

namespace dotmold::workbench {

struct PictureRequest {
    std::string file;
    CanvasOptions canvas;
    ToneOptions tone;
    Layout layout;
    output::Style style = output::kDefaultStyle;
    std::string name;
    // 2, 4 or 8: grey levels as dotmold-cli image --bpp quantises and packs
    // them (the layout rows-msb or rows-lsb); the threshold is not used.
    int bpp = 1;
};

// The picture as one glyph (character 0) with its bytes, and the C text as
// dotmold-cli image writes it for the same options.
Expected<TextResult> renderPicture(const PictureRequest& request);

}  // namespace dotmold::workbench
