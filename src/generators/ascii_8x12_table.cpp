/*
 * Runs the shared ASCII table command with the layout of the 8x12 font.
 */
#include "generators/ascii_8x12_table.h"

#include "generators/ascii_table.h"
#include "generators/command_context.h"

namespace dotmold {

void generateAscii8x12Table(const CommandContext& context) {
    generateAsciiTable(context, kAscii8x12Layout);
}

}  // namespace dotmold
