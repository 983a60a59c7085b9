#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "core/expected.h"
#include "core/files.h"

namespace dotmold {

// The glyph slots of the Hzk16 font file: slot g is zone g / 94 + 1, position
// g % 94 + 1, whose code is the two bytes zone + 0xA0, position + 0xA0; there
// are kHzk16GlyphCount of them.
struct SlotCode {
    std::uint8_t first = 0;
    std::uint8_t second = 0;
};

SlotCode slotCode(int slot);

// The character of every slot (index = slot), or nothing where the slot's code
// is no GB2312 character: zones 10 to 15 and 88 to 89, the gaps inside zones 1
// to 9 and the end of zone 55. A filled slot holds the character that code page
// 936 gives its code, so a lookup of that character finds it. A failure when
// iconv has no EUC-CN converter.
Expected<std::vector<std::optional<char32_t>>> gb2312SlotCharacters();

}  // namespace dotmold
