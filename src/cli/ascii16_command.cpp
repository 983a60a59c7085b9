/*
 * Puts the command's info and the plain and styled 8x16 table generators into one press
 * specification, from which makePressCommand builds the command.
 */
#include "cli/ascii16_command.h"

#include "cli/press.h"
#include "generators/ascii_8x16_table.h"

namespace dotmold {

std::unique_ptr<Command> Ascii16Command::make() {
    static constexpr PressSpec kSpec{Ascii16Command::kInfo, GeneratingCommand::Ascii8x16Table,
                                     generateAscii8x16Table, styledAscii8x16Table};
    return makePressCommand(kSpec);
}

}  // namespace dotmold
