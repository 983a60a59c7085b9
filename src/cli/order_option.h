#pragma once

#include <functional>
#include <optional>
#include <string>

namespace dotmold {

// --order ORDER for the generating commands: the option clicks that make the
// command named `commandName` emit ORDER, replayed on the workspace before the
// press. Nothing, with `problem` set, when ORDER is not an order's name or the
// command cannot emit it (the numbered glyph only writes column-lsb).
std::optional<std::function<void()>> orderClicks(const std::string& commandName,
                                                 const std::string& orderName,
                                                 std::string& problem);

inline constexpr const char* kOrderConflict =
    "--order cannot be combined with --horizontal, --vertical, --byte-reverse or "
    "--no-byte-reverse";

// The help lines of --order, and the table of display controllers and their orders.
extern const char* const kOrderOptionHelp;
extern const char* const kControllerOrdersHelp;

}  // namespace dotmold
