#pragma once

#include "core/text_boxes.h"

namespace dotmold {

// Command6: the whole Hzk16 font as one image "Hzk16中文字库_<mode><suffix>.bin" in the
// application directory, in the chosen scan mode and bit order; appends the file
// name and the address formula to Text4.
void generateChineseLibrary(const CommandContext& context);

}  // namespace dotmold
