#pragma once

#include <string>

#include "core/text_boxes.h"
#include "generators/command_context.h"

namespace dotmold {

// The name of the library image for the current settings: the window's
// "Hzk16中文字库_" + modeLabel + reverseSuffix + ".bin", or with ASCII names
// "hzk16_" + the order written + ".bin" ("hzk16_column-msb.bin").
std::string chineseLibraryFileName(const Workspace& ws, ImageNaming naming = ImageNaming::Window);

// The library button: the whole Hzk16 font as one image in the application directory, in
// the chosen scan mode and bit order; then appends the file's path and the
// address formula to the status box.
//
// The image holds 8,363 slots of 32 bytes, glyph n at 32n in both scan modes:
//   horizontal: the font's row-scan bytes, bit-reversed when byte reverse is set;
//   vertical:   each glyph's columnScan16 form, bit-reversed when byte reverse
//               is NOT set (byte reverse gives the column bytes unreversed).
// The image is made 1,024 glyphs at a time and written atomically; if the font
// cannot be read or the file cannot be written, a message is shown and nothing
// changes.
void generateChineseLibrary(const CommandContext& context);

}  // namespace dotmold
