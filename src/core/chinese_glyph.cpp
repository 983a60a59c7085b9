/*
 * Maps character codes to glyph positions in the font files, with range checks for codes the fonts
 * lack.
 */
#include "core/chinese_glyph.h"

#include <optional>

#include "core/files.h"

namespace dotmold {

// For 0xD6D0 the difference is 0x3630: zone 54, position 48, index 53 * 94 + 47 = 5029. The cast
// wraps codes below 0xA0A0 around to large values instead of negative ones.
int hzk16GlyphIndex(std::uint16_t code) {
    const auto v = static_cast<std::uint16_t>(code - 0xA0A0);
    const int zone = v >> 8;
    const int position = v & 0xFF;
    return (zone - 1) * 94 + (position - 1);
}

std::optional<int> hzk16FontGlyph(std::uint16_t code) {
    const int index = hzk16GlyphIndex(code);
    if (index < 0 || index >= kHzk16GlyphCount) return std::nullopt;
    return index;
}

std::optional<int> asciiFontGlyph(const CharacterCode& code) {
    constexpr int kFirstCode = 0x20;
    if (code.length != 1 || code.value < kFirstCode ||
        code.value >= kFirstCode + kAsciiGlyphCount) {
        return std::nullopt;
    }
    return code.value - kFirstCode;
}

}  // namespace dotmold
