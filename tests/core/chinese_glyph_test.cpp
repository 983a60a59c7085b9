#include "core/chinese_glyph.h"

#include <gtest/gtest.h>

namespace dotmold {
namespace {

TEST(FontGlyphIndex, Hzk16HoldsZones1To89Position91) {
    struct Case {
        std::uint16_t code;
        std::optional<int> index;
    };
    // index = (zone-1)*94 + (position-1), zone and position = bytes of code - 0xA0A0.
    const Case cases[] = {
        {0xA1A1, 0},             // zone 1, position 1
        {0xD6D0, 5029},          // 中: zone 54, position 48: 53*94 + 47
        {0xF9FB, 8362},          // zone 89, position 91: 88*94 + 90, the last glyph
        {0xF9FC, std::nullopt},  // 8363: one beyond the font
        {0xA1A0, std::nullopt},  // position 0: index -1
        {0x8140, std::nullopt},  // a GBK code below the zones: 0xE0A0 wraps past the font
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(hzk16FontGlyph(c.code), c.index);
    }
}

TEST(FontGlyphIndex, AsciiFontsHoldCodes0x20To0x7F) {
    struct Case {
        CharacterCode code;
        std::optional<int> index;
    };
    const Case cases[] = {
        {{0x20, 1}, 0},
        {{0x41, 1}, 33},
        {{0x7F, 1}, 95},
        {{0x1F, 1}, std::nullopt},
        {{0x80, 1}, std::nullopt},
        {{0xA3C1, 2}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code.value);
        EXPECT_EQ(asciiFontGlyph(c.code), c.index);
    }
}

}  // namespace
}  // namespace dotmold
