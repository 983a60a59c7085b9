#pragma once

#include <optional>
#include <string_view>
#include <vector>

namespace dotmold {

// The first of `candidates` at most two edits (insertions, deletions,
// substitutions) away from `name`, for "did you mean".
std::optional<std::string_view> nearestName(std::string_view name,
                                            const std::vector<std::string_view>& candidates);

}  // namespace dotmold
