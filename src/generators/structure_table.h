#pragma once

#include "core/text_boxes.h"

namespace dotmold {

// Command8: a typFNT_GB16 declaration and a GB_16 table of the characters of Text2, replacing Text3.
void generateStructureTable(const CommandContext& context);

}  // namespace dotmold
