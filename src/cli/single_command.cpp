/*
 * Defines the press command for single-character arrays: a constant spec pairs the command's info
 * with its plain and styled generators.
 */
#include "cli/single_command.h"

#include "cli/press.h"
#include "generators/single_char_arrays.h"

namespace dotmold {

std::unique_ptr<Command> SingleCommand::make() {
    static constexpr PressSpec kSpec{SingleCommand::kInfo, GeneratingCommand::SingleCharArrays,
                                     generateSingleCharArrays, styledSingleCharArrays};
    return makePressCommand(kSpec);
}

}  // namespace dotmold
