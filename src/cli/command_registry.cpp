/*
 * Finds a command by scanning the entries in order, so the first of two equal names wins; a miss
 * gives null, after which nearest can suggest a similar name.
 */
#include "cli/command_registry.h"

#include "cli/nearest_name.h"

namespace dotmold {

const CommandEntry* CommandRegistry::find(std::string_view name) const {
    for (const CommandEntry& entry : entries_) {
        if (entry.info.name == name) return &entry;
    }
    return nullptr;
}

std::optional<std::string_view> CommandRegistry::nearest(std::string_view name) const {
    std::vector<std::string_view> names;
    names.reserve(entries_.size());
    for (const CommandEntry& entry : entries_) names.push_back(entry.info.name);
    return nearestName(name, names);
}

}  // namespace dotmold
