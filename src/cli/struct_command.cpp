/*
 * Defines the press command for glyph structure tables: a constant spec pairs the command's info
 * with its plain and styled generators.
 */
#include "cli/struct_command.h"

#include "cli/press.h"
#include "generators/structure_table.h"

namespace dotmold {

std::unique_ptr<Command> StructCommand::make() {
    static constexpr PressSpec kSpec{StructCommand::kInfo, GeneratingCommand::StructureTable,
                                     generateStructureTable, styledStructureTable};
    return makePressCommand(kSpec);
}

}  // namespace dotmold
