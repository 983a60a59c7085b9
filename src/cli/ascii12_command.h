#pragma once

#include <memory>

#include "cli/command.h"

namespace dotmold {

// `dotmold-cli [OPTIONS] ascii12`: the 8x12 ASCII table ASC_MSK.
struct Ascii12Command {
    static constexpr CommandInfo kInfo{
        "ascii12", "",  "the 8x12 ASCII table ASC_MSK (ASCII取模8x12)", Links::CoreOnly, true,
        true,      true};
    static std::unique_ptr<Command> make();
};

}  // namespace dotmold
