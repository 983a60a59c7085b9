/*
 * Puts the command's info and the plain and styled 8x12 table generators into one press
 * specification, from which makePressCommand builds the command.
 */
#include "cli/ascii12_command.h"

#include "cli/press.h"
#include "generators/ascii_8x12_table.h"

namespace dotmold {

std::unique_ptr<Command> Ascii12Command::make() {
    static constexpr PressSpec kSpec{Ascii12Command::kInfo, GeneratingCommand::Ascii8x12Table,
                                     generateAscii8x12Table, styledAscii8x12Table};
    return makePressCommand(kSpec);
}

}  // namespace dotmold
