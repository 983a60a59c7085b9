#pragma once

#include <memory>

#include "cli/command.h"

namespace dotmold {

// `dotmold-cli build [--check] [OPTIONS]`: the subset fonts of a project file.
struct BuildCommand {
    static constexpr CommandInfo kInfo{
        "build", "", "the subset fonts of dotmold.toml, or --check them", Links::HeavyLibraries};
    static std::unique_ptr<Command> make();
};

}  // namespace dotmold
