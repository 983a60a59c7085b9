#pragma once

#include <memory>

#include "cli/command.h"

namespace dotmold {

// `dotmold-cli decode [OPTIONS] [FILE|-]`: reads glyph bytes (C source as
// dotmold writes it, or an image file) and draws each glyph as a display
// reading the bytes in the order given by --order would show it. Standard
// input is read when FILE is "-" or missing.
struct DecodeCommand {
    static constexpr CommandInfo kInfo{
        "decode", "[FILE|-]", "draw glyph bytes as a display shows them", Links::HeavyLibraries};
    static std::unique_ptr<Command> make();
};

}  // namespace dotmold
