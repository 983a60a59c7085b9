#pragma once

#include "core/text_boxes.h"
#include "generators/command_context.h"

namespace dotmold {

// The 8x12 ASCII table button: the 96 printable glyphs of the 8x12 ASCII font as an ASC_MSK table
// in the result box, and with writeBin a 1,536-byte image.
void generateAscii8x12Table(const CommandContext& context);

}  // namespace dotmold
