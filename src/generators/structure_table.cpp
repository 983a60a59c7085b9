#include "generators/structure_table.h"

namespace dotmold {

void generateStructureTable(const CommandContext& /*context*/) {}

}  // namespace dotmold
