#pragma once

#include <filesystem>

#include "core/text_boxes.h"

namespace dotmold {

struct Workspace;

// How the image files are named. The window's names carry the mode label in
// Chinese ("ASCII_8x16横向取模.bin"); the ASCII names say the byte order instead
// ("ascii8x16_row-msb.bin"), so that tools which turn file names into symbols
// (objcopy -I binary) give every image a symbol of its own.
enum class ImageNaming { Window, Ascii };

// What a command is given when its button is pressed.
struct CommandContext {
    TextBoxInterface& boxes;
    MessageBox& messageBox;
    std::filesystem::path applicationDirectory;
    Workspace& workspace;  // the window's, or the command-line run's
    ImageNaming imageNaming = ImageNaming::Window;
};

}  // namespace dotmold
