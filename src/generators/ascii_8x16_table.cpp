/*
 * Runs the shared ASCII table command with the layout of the 8x16 font.
 */
#include "generators/ascii_8x16_table.h"

#include "generators/ascii_table.h"
#include "generators/command_context.h"

namespace dotmold {

void generateAscii8x16Table(const CommandContext& context) {
    generateAsciiTable(context, kAscii8x16Layout);
}

}  // namespace dotmold
