#pragma once

#include <memory>

#include "cli/command.h"

namespace dotmold {

// `dotmold-cli [OPTIONS] ascii16`: the 8x16 ASCII table ASC_MSK.
struct Ascii16Command {
    static constexpr CommandInfo kInfo{
        "ascii16", "",  "the 8x16 ASCII table ASC_MSK (ASCII取模8x16)", Links::CoreOnly, true,
        true,      true};
    static std::unique_ptr<Command> make();
};

}  // namespace dotmold
