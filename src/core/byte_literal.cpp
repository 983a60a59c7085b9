#include "core/byte_literal.h"

namespace dotmold {

namespace {
constexpr char kHexDigits[] = "0123456789ABCDEF";
}

std::string paddedLiteral(std::uint8_t value) {
    return {'0', 'x', kHexDigits[value >> 4], kHexDigits[value & 0x0F]};
}

std::string unpaddedLiteral(std::uint8_t value) {
    if (value < 16) return {'0', 'x', kHexDigits[value]};
    return paddedLiteral(value);
}

}  // namespace dotmold
