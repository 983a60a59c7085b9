#include "generators/numbered_glyph.h"

namespace dotmold {

void generateNumberedGlyph(const CommandContext& /*context*/) {}

}  // namespace dotmold
