#include "fontdata/gb2312_slots.h"

#include <string>

#include "core/text_encoding.h"

namespace dotmold {

namespace {

// Whether a code is a GB2312 character: glibc's EUC-CN is exactly GB2312;
// code page 936 also assigns GBK's additions inside zones 1 to 9, which a
// GB2312 font leaves blank.
bool isGb2312(IconvConverter& eucCn, SlotCode code) {
    const char bytes[2] = {static_cast<char>(code.first), static_cast<char>(code.second)};
    return !eucCn.convert(std::string_view(bytes, 2)).failedAt;
}

}  // namespace

SlotCode slotCode(int slot) {
    return SlotCode{static_cast<std::uint8_t>(slot / 94 + 1 + 0xA0),
                    static_cast<std::uint8_t>(slot % 94 + 1 + 0xA0)};
}

Expected<std::vector<std::optional<char32_t>>> gb2312SlotCharacters() {
    Expected<IconvConverter> eucCn = IconvConverter::open("UTF-8", "EUC-CN");
    if (!eucCn) return eucCn.status();
    std::vector<std::optional<char32_t>> characters(kHzk16GlyphCount);
    for (int slot = 0; slot < kHzk16GlyphCount; ++slot) {
        const SlotCode code = slotCode(slot);
        if (!isGb2312(*eucCn, code)) continue;
        const std::string bytes{static_cast<char>(code.first), static_cast<char>(code.second)};
        const Conversion converted = cp936ToUtf8(bytes);
        if (!converted.failedAt) characters[slot] = singleCodePoint(converted.text);
    }
    return characters;
}

}  // namespace dotmold
