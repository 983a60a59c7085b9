#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/command.h"

namespace dotmold {

// A command as the registry lists it. `make` is null in a program that does
// not link the command's libraries: that program hands the command to its twin.
struct CommandEntry {
    CommandInfo info;
    CommandFactory make = nullptr;
};

// The commands of one program, in the order help lists them.
class CommandRegistry {
  public:
    explicit CommandRegistry(std::vector<CommandEntry> entries) : entries_(std::move(entries)) {}

    const std::vector<CommandEntry>& entries() const { return entries_; }
    const CommandEntry* find(std::string_view name) const;
    // A command whose name is at most two edits away, for "did you mean".
    std::optional<std::string_view> nearest(std::string_view name) const;

  private:
    std::vector<CommandEntry> entries_;
};

// The registry entry of a command type C, which has `static constexpr
// CommandInfo kInfo` and `static std::unique_ptr<Command> make()`. A program
// that links less (`linked`) than a command needs leaves out its factory, so
// it neither calls nor links it.
template <typename C, Links linked>
CommandEntry commandEntry() {
    if constexpr (static_cast<int>(C::kInfo.links) > static_cast<int>(linked)) {
        return {C::kInfo, nullptr};
    } else {
        return {C::kInfo, &C::make};
    }
}

}  // namespace dotmold
