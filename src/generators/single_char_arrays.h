#pragma once

#include "core/text_boxes.h"

namespace dotmold {

// Command1: one 32-byte `UBYTE code gmK[]` array per Chinese character of Text2,
// replacing Text3. Rejects input holding any single-byte character.
void generateSingleCharArrays(const CommandContext& context);

}  // namespace dotmold
