#pragma once

#include <string>

#include "cli/common_options.h"
#include "core/expected.h"
#include "core/glyph_orders.h"

namespace dotmold {

// --order ORDER for a generating command: the option clicks that make
// `command` (named `commandName` in messages) emit ORDER, replayed on the
// workspace before the press. A failure when ORDER is not an order's name or
// the command cannot emit it (the numbered glyph only writes column-lsb).
Expected<Click> orderClicks(GeneratingCommand command, const std::string& commandName,
                            const std::string& orderName);

inline constexpr const char* kOrderConflict =
    "--order cannot be combined with --horizontal, --vertical, --byte-reverse or "
    "--no-byte-reverse";

// The table of display controllers and their orders, for help.
extern const char* const kControllerOrdersHelp;

// "unknown order 'X' (use row-msb, row-lsb, column-lsb or column-msb)".
std::string unknownOrderMessage(const std::string& orderName);

}  // namespace dotmold
