#pragma once

#include "core/text_boxes.h"
#include "generators/command_context.h"

namespace dotmold {

// Command5: the 96 printable glyphs of the 8x12 ASCII font as an ASC_MSK table in Text3, and with
// writeBin a 1,536-byte image.
void generateAscii8x12Table(const CommandContext& context);

}  // namespace dotmold
