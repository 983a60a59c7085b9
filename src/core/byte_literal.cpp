/*
 * Formats bytes as C hex literals, padded or not.
 */
#include "core/byte_literal.h"

namespace dotmold {

namespace {
constexpr char kHexDigits[] = "0123456789ABCDEF";
}

std::string paddedLiteral(std::uint8_t value) {
    std::string literal(4, '\0');
    writePaddedLiteral(literal.data(), value);
    return literal;
}

std::string unpaddedLiteral(std::uint8_t value) {
    // Below 16 the value is its own digit index: 10 gives 0xA. From 16 on both forms agree.
    if (value < 16) return {'0', 'x', kHexDigits[value]};
    return paddedLiteral(value);
}

}  // namespace dotmold
