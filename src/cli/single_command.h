#pragma once

#include <memory>

#include "cli/command.h"

namespace dotmold {

// `dotmold-cli [OPTIONS] single TEXT`: one 32-byte array per Chinese character.
struct SingleCommand {
    static constexpr CommandInfo kInfo{
        "single",        "TEXT", "one 32-byte array per Chinese character (汉字单字取模)",
        Links::CoreOnly, true,   true};
    static std::unique_ptr<Command> make();
};

}  // namespace dotmold
