#pragma once

#include "cli/ascii12_command.h"
#include "cli/ascii16_command.h"
#include "cli/build_command.h"
#include "cli/command_registry.h"
#include "cli/decode_command.h"
#include "cli/font_image_command.h"
#include "cli/fonts_command.h"
#include "cli/glyphs_command.h"
#include "cli/image_command.h"
#include "cli/library_command.h"
#include "cli/numbered_command.h"
#include "cli/scan_command.h"
#include "cli/show_command.h"
#include "cli/single_command.h"
#include "cli/strike_command.h"
#include "cli/struct_command.h"

namespace dotmold {

// The one list of dotmold-cli's commands, in the order help lists them. A new
// command is one file and one line here. A program instantiates it with what
// it links: dotmold-cli all but the picture commands (see Links).
template <Links linked>
CommandRegistry commandRegistry() {
    return CommandRegistry({
        commandEntry<SingleCommand, linked>(),
        commandEntry<StructCommand, linked>(),
        commandEntry<NumberedCommand, linked>(),
        commandEntry<Ascii12Command, linked>(),
        commandEntry<Ascii16Command, linked>(),
        commandEntry<LibraryCommand, linked>(),
        commandEntry<FontsCommand, linked>(),
        commandEntry<ShowCommand, linked>(),
        commandEntry<DecodeCommand, linked>(),
        commandEntry<ImageCommand, linked>(),
        commandEntry<GlyphsCommand, linked>(),
        commandEntry<FontImageCommand, linked>(),
        commandEntry<StrikeCommand, linked>(),
        commandEntry<ScanCommand, linked>(),
        commandEntry<BuildCommand, linked>(),
    });
}

}  // namespace dotmold
