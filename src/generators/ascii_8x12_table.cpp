#include "generators/ascii_8x12_table.h"

namespace dotmold {

void generateAscii8x12Table(const CommandContext& /*context*/) {}

}  // namespace dotmold
