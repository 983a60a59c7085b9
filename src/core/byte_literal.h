#pragma once

#include <cstdint>
#include <string>

namespace dotmold {

// "0x" and the value in uppercase hex, always two digits: 0x00, 0x0A, 0xFF.
std::string paddedLiteral(std::uint8_t value);
// The same four characters written at `out`; returns the end of what was written.
// Inline: generators write hundreds of thousands of them.
inline char* writePaddedLiteral(char* out, std::uint8_t value) {
    constexpr char kHexDigits[] = "0123456789ABCDEF";
    out[0] = '0';
    out[1] = 'x';
    out[2] = kHexDigits[value >> 4];
    out[3] = kHexDigits[value & 0x0F];
    return out + 4;
}
// "0x" and the value in uppercase hex without leading zeros: 0x0, 0xA, 0xFF.
std::string unpaddedLiteral(std::uint8_t value);

}  // namespace dotmold
