#include "generators/ascii_8x16_table.h"

namespace dotmold {

void generateAscii8x16Table(const CommandContext& /*context*/) {}

}  // namespace dotmold
