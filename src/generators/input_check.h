#pragma once

#include <optional>
#include <string>
#include <vector>

namespace dotmold {

inline constexpr const char* kOnlyChineseMessage = "汉字串中不能含有字符、空格、回车等！";

// Checks that every character of the input is a double-byte character of code
// page 936. Returns the message to show for the first one that is not, or nothing.
std::optional<std::string> checkChineseInput(const std::vector<std::string>& characters);

}  // namespace dotmold
