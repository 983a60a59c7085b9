#include "fontdata/gb2312_slots.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace dotmold {
namespace {

TEST(Gb2312Slots, SlotCodesRunZoneByZone) {
    struct Case {
        int slot;
        int first;
        int second;
    };
    const Case cases[] = {
        {0, 0xA1, 0xA1},        // zone 1, position 1
        {93, 0xA1, 0xFE},       // zone 1, position 94
        {94, 0xA2, 0xA1},       // zone 2, position 1
        {15 * 94, 0xB0, 0xA1},  // zone 16, position 1
        {8'362, 0xF9, 0xFB},    // zone 89, position 91
    };
    for (const Case& c : cases) {
        const SlotCode code = slotCode(c.slot);
        EXPECT_EQ(code.first, c.first) << "slot " << c.slot;
        EXPECT_EQ(code.second, c.second) << "slot " << c.slot;
    }
}

TEST(Gb2312Slots, CharactersOfKnownSlots) {
    const auto slots = gb2312SlotCharacters();
    ASSERT_TRUE(slots.ok()) << slots.message();
    const auto& characters = *slots;
    ASSERT_EQ(characters.size(), 8'363u);
    struct Case {
        int slot;
        char32_t character;
    };
    const Case cases[] = {
        {0, U'\u3000'},             // 0xA1A1, the ideographic space
        {1, U'\u3001'},             // 0xA1A2 、
        {3, U'\u00B7'},             // 0xA1A4, the middle dot as code page 936 reads it
        {15 * 94, U'\u554A'},       // 0xB0A1 啊
        {49 * 94 + 26, U'\u4E00'},  // 0xD2BB 一
        {86 * 94 + 93, U'\u9F44'},  // 0xF7FE 齄, the last GB2312 character
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(characters[c.slot].has_value()) << "slot " << c.slot;
        EXPECT_EQ(*characters[c.slot], c.character) << "slot " << c.slot;
    }
}

TEST(Gb2312Slots, SlotsWithoutGb2312CharacterStayEmpty) {
    const auto slots = gb2312SlotCharacters();
    ASSERT_TRUE(slots.ok()) << slots.message();
    const auto& characters = *slots;
    const int empty[] = {
        94,            // 0xA2A1: GBK's small roman numeral one, not GB2312
        9 * 94,        // 0xAAA1: zone 10, position 1
        14 * 94 + 93,  // 0xAFFE: the end of zone 15
        54 * 94 + 89,  // 0xD7FA: past the last character of zone 55
        87 * 94,       // 0xF8A1: zone 88
        8'362,         // 0xF9FB: the last slot of the file
    };
    for (int slot : empty) EXPECT_FALSE(characters[slot].has_value()) << "slot " << slot;
}

TEST(Gb2312Slots, HoldsTheWholeCharacterSet) {
    // GB2312 has 682 symbols and 6,763 Chinese characters.
    const auto slots = gb2312SlotCharacters();
    ASSERT_TRUE(slots.ok()) << slots.message();
    const auto& characters = *slots;
    const auto filled = std::count_if(characters.begin(), characters.end(),
                                      [](const auto& character) { return character.has_value(); });
    EXPECT_EQ(filled, 682 + 6'763);
}

}  // namespace
}  // namespace dotmold
