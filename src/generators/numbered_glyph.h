#pragma once

#include "core/text_boxes.h"

namespace dotmold {

// Command4: appends one glyph of the numbered glyph file, chosen by the number in Text2, to Text3 (column scan) and Text4 (row scan).
void generateNumberedGlyph(const CommandContext& context);

}  // namespace dotmold
