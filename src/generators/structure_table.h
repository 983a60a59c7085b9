#pragma once

#include "core/text_boxes.h"

namespace dotmold {

// Command8: a typFNT_GB16 declaration and a GB_16 table with one row per
// character of Text2, replacing Text3. Rejects input holding any character that
// is not a double-byte character. The reversal rule differs from Command1's:
// byte reverse reverses rowBytes, its absence reverses columnBytes, so vertical
// scan with byte reverse gives the column bytes as columnScan16 builds them.
void generateStructureTable(const CommandContext& context);

}  // namespace dotmold
