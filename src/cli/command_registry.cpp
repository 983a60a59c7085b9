#include "cli/command_registry.h"

#include <algorithm>

namespace dotmold {

namespace {

std::size_t editDistance(std::string_view a, std::string_view b) {
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] != b[j - 1])});
            diagonal = above;
        }
    }
    return row[b.size()];
}

}  // namespace

const CommandEntry* CommandRegistry::find(std::string_view name) const {
    for (const CommandEntry& entry : entries_) {
        if (entry.info.name == name) return &entry;
    }
    return nullptr;
}

std::optional<std::string_view> CommandRegistry::nearest(std::string_view name) const {
    for (const CommandEntry& entry : entries_) {
        if (editDistance(name, entry.info.name) <= 2) return entry.info.name;
    }
    return std::nullopt;
}

}  // namespace dotmold
