#include "library/chinese_library.h"

namespace dotmold {

void generateChineseLibrary(const CommandContext& /*context*/) {}

}  // namespace dotmold
