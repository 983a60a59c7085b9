#pragma once

#include <memory>

#include "cli/command.h"

namespace dotmold {

// `dotmold-cli [OPTIONS] library`: the whole 16x16 font as one image file.
struct LibraryCommand {
    static constexpr CommandInfo kInfo{"library",
                                       "",
                                       "the whole 16x16 font as one image file (生成中文字库)",
                                       Links::CoreOnly,
                                       true,
                                       false,
                                       true};
    static std::unique_ptr<Command> make();
};

}  // namespace dotmold
