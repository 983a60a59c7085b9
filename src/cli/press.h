#pragma once

#include <memory>

#include "cli/command.h"
#include "cli/output_options.h"
#include "core/glyph_orders.h"
#include "core/text_boxes.h"
#include "generators/command_context.h"

namespace dotmold {

// A press of one of the window's buttons on fresh text boxes: the window's
// Load, the option clicks in the order given, the command; then the result
// box on standard output and the status box's new lines on standard error.
// `info.operands` names the TEXT the command reads from the input box (empty:
// it reads none).
struct PressSpec {
    const CommandInfo& info;
    GeneratingCommand command;  // for --order
    void (*generate)(const CommandContext& context);
    // Its text in the other output styles; none for a press that writes no source.
    StyledOutputFunction styled = nullptr;
};

std::unique_ptr<Command> makePressCommand(const PressSpec& spec);

}  // namespace dotmold
