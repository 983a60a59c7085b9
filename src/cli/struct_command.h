#pragma once

#include <memory>

#include "cli/command.h"

namespace dotmold {

// `dotmold-cli [OPTIONS] struct TEXT`: a typFNT_GB16 glyph structure table.
struct StructCommand {
    static constexpr CommandInfo kInfo{
        "struct",        "TEXT", "a typFNT_GB16 glyph structure table (汉字结构取模)",
        Links::CoreOnly, true,   true};
    static std::unique_ptr<Command> make();
};

}  // namespace dotmold
