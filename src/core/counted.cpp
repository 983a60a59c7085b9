/*
 * Builds a count with its noun, adding "s" unless the count is 1.
 */
#include "core/counted.h"

namespace dotmold {

std::string counted(std::uint64_t count, std::string_view noun) {
    std::string text = std::to_string(count) + " ";
    text += noun;
    if (count != 1) text += "s";
    return text;
}

}  // namespace dotmold
