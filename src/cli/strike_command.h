#pragma once

#include <memory>

#include "cli/command.h"

namespace dotmold {

// `dotmold-cli strike [OPTIONS]`: one strike of a font cut to character sets,
// as a strike file (engine/strike_file.h).
struct StrikeCommand {
    static constexpr CommandInfo kInfo{"strike", "", "a font's strike cut to character sets",
                                       Links::HeavyLibraries};
    static std::unique_ptr<Command> make();
};

}  // namespace dotmold
