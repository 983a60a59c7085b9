#pragma once

#include <memory>

#include "cli/command.h"

namespace dotmold {

// `dotmold-cli scan [OPTIONS] PATH...`: the characters a firmware's C and C++
// sources use in their string and character literals.
struct ScanCommand {
    static constexpr CommandInfo kInfo{"scan", "PATH...",
                                       "the characters the string literals of C sources use",
                                       Links::CoreOnly};
    static std::unique_ptr<Command> make();
};

}  // namespace dotmold
