#pragma once

#include <cstdint>
#include <string>

namespace dotmold {

// "0x" and the value in uppercase hex, always two digits: 0x00, 0x0A, 0xFF.
std::string paddedLiteral(std::uint8_t value);
// "0x" and the value in uppercase hex without leading zeros: 0x0, 0xA, 0xFF.
std::string unpaddedLiteral(std::uint8_t value);

}  // namespace dotmold
