/*
 * Pairs the plain generator with styledNumberedGlyph, which yields nothing in the default style,
 * behind the shared press command.
 */
#include "cli/numbered_command.h"

#include "cli/press.h"
#include "generators/numbered_glyph.h"

namespace dotmold {

std::unique_ptr<Command> NumberedCommand::make() {
    static constexpr PressSpec kSpec{NumberedCommand::kInfo, GeneratingCommand::NumberedGlyph,
                                     generateNumberedGlyph, styledNumberedGlyph};
    return makePressCommand(kSpec);
}

}  // namespace dotmold
