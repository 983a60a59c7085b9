#pragma once

#include <memory>

#include "cli/command.h"

namespace dotmold {

// `dotmold-cli fonts [OPTIONS]`: builds the four font data files from
// installed fonts.
struct FontsCommand {
    static constexpr CommandInfo kInfo{"fonts", "", "build the four font data files",
                                       Links::HeavyLibraries};
    static std::unique_ptr<Command> make();
};

}  // namespace dotmold
