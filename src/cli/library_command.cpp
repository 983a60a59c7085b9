/*
 * Binds the image-file generator to the shared press command; its spec names no styled renderer.
 */
#include "cli/library_command.h"

#include "cli/press.h"
#include "library/chinese_library.h"

namespace dotmold {

std::unique_ptr<Command> LibraryCommand::make() {
    static constexpr PressSpec kSpec{LibraryCommand::kInfo, GeneratingCommand::ChineseLibrary,
                                     generateChineseLibrary};
    return makePressCommand(kSpec);
}

}  // namespace dotmold
