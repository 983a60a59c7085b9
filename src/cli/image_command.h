#pragma once

#include <memory>

#include "cli/command.h"

namespace dotmold {

// `dotmold-cli image [OPTIONS] FILE`: a picture (PNG, BMP, JPEG, GIF) brought
// to a canvas, turned into lit and unlit pixels and written as C arrays in
// any layout of the engine, one array or one a tile; optionally the raw bytes
// (--bin) and a preview of what the display shows (--preview).
struct ImageCommand {
    static constexpr CommandInfo kInfo{"image",         "FILE", "turn a picture into display bytes",
                                       Links::Pictures, false,  true};
    static std::unique_ptr<Command> make();
};

}  // namespace dotmold
