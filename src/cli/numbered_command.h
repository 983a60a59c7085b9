#pragma once

#include <memory>

#include "cli/command.h"

namespace dotmold {

// `dotmold-cli [OPTIONS] numbered N`: glyph N of the numbered glyph file, column and row scan.
struct NumberedCommand {
    static constexpr CommandInfo kInfo{
        "numbered",      "N",  "glyph N of the numbered glyph file, column and row scan (字符取模)",
        Links::CoreOnly, true, true};
    static std::unique_ptr<Command> make();
};

}  // namespace dotmold
