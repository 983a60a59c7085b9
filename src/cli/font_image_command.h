#pragma once

#include <memory>

#include "cli/command.h"

namespace dotmold {

// `dotmold-cli font-image [OPTIONS]`: a whole GB2312 or GBK character set as
// one image file, in any font, size and layout (see fonts/charset_image.h).
struct FontImageCommand {
    static constexpr CommandInfo kInfo{"font-image", "", "a whole GB2312 or GBK font image",
                                       Links::HeavyLibraries};
    static std::unique_ptr<Command> make();
};

}  // namespace dotmold
