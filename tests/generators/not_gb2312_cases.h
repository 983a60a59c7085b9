#pragma once

#include <cstdint>

namespace dotmold::testing {

// GBK characters outside GB2312, which the Hzk16 font does not hold, with the
// messages worked out by hand. Without the check each landed on another
// character's slot: 臺 on 疲's (0xC6A3), 〇 on a blank slot of zone 10.
struct NotGb2312Case {
    const char* character;
    const char* message;
};
inline constexpr NotGb2312Case kNotGb2312Cases[] = {
    {"臺", "字库中没有“臺”的字模（机内码 0xC55F，不是 GB2312 字符：Hzk16 字库只有 GB2312 的字模）"},
    {"〇", "字库中没有“〇”的字模（机内码 0xA996，不是 GB2312 字符：Hzk16 字库只有 GB2312 的字模）"},
    {"丂", "字库中没有“丂”的字模（机内码 0x8140，不是 GB2312 字符：Hzk16 字库只有 GB2312 的字模）"},
    {"鳣", "字库中没有“鳣”的字模（机内码 0xF840，不是 GB2312 字符：Hzk16 字库只有 GB2312 的字模）"},
    {"﨩", "字库中没有“﨩”的字模（机内码 0xFE4F，不是 GB2312 字符：Hzk16 字库只有 GB2312 的字模）"},
};

// Slots of GB2312 codes at the edges of its ranges: they keep their glyphs,
// blank or not. ⅰ (0xA2A1) is a GBK addition on a slot GB2312 leaves blank.
struct Gb2312EdgeCase {
    const char* character;
    int slot;
};
inline constexpr Gb2312EdgeCase kGb2312EdgeCases[] = {
    {"　", 0},             // 0xA1A1, zone 1 position 1
    {"ⅰ", 94},             // 0xA2A1, zone 2 position 1
    {"齄", 86 * 94 + 93},  // 0xF7FE, the last code of GB2312
    {"啊", 15 * 94},       // 0xB0A1
};

}  // namespace dotmold::testing
