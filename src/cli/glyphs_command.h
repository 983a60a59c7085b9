#pragma once

#include <memory>

#include "cli/command.h"

namespace dotmold {

// `dotmold-cli glyphs [OPTIONS] TEXT`: one C array per character of TEXT, in
// any font, size and bit layout (see jobs/glyphs_job.h).
struct GlyphsCommand {
    static constexpr CommandInfo kInfo{
        "glyphs", "TEXT", "arrays in any font, size and layout", Links::HeavyLibraries,
        false,    true};
    static std::unique_ptr<Command> make();
};

}  // namespace dotmold
