#pragma once

#include <memory>

#include "cli/command.h"

namespace dotmold {

// `dotmold-cli show [OPTIONS] TEXT`: draws each character's glyph as the font
// files hold it (Hzk16 for Chinese; --ascii16 or --ascii12 for ASCII;
// --numbered N for glyphs of the numbered glyph file), as block art or with
// --png as a picture.
struct ShowCommand {
    static constexpr CommandInfo kInfo{"show", "TEXT", "draw glyphs as the font files hold them",
                                       Links::HeavyLibraries};
    static std::unique_ptr<Command> make();
};

}  // namespace dotmold
