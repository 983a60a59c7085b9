/*
 * One table pins the code of each sample character in all three code kinds, with an empty optional
 * where a kind has no code for it, and two small tests cover a NUL and the reading of kind names.
 */
#include "core/code_kind.h"

#include <gtest/gtest.h>

namespace dotmold {
namespace {

TEST(CodeKind, CodesOfCharacters) {
    struct Case {
        const char* character;
        std::optional<std::uint32_t> gb2312, gbk, unicode;
    };
    // A default-constructed optional is empty, so these rows demand that no code comes back, not a
    // code of zero.
    const std::optional<std::uint32_t> none;
    for (const Case& c : {
             Case{"中", 0xD6D0, 0xD6D0, 0x4E2D},
             Case{"　", 0xA1A1, 0xA1A1, 0x3000},  // zone 1, position 1
             Case{"齄", 0xF7FE, 0xF7FE, 0x9F44},  // the last GB2312 character
             Case{"丂", none, 0x8140, 0x4E02},    // GBK, outside GB2312
             Case{"€", none, 0x80, 0x20AC},       // the one single-byte code above ASCII
             Case{"😀", none, none, 0x1F600},
             Case{"A", 0x41, 0x41, 0x41},  // GB2312 and GBK text keeps ASCII as one byte
             Case{" ", 0x20, 0x20, 0x20},
             Case{"~", 0x7E, 0x7E, 0x7E},
             Case{"\xFF", none, none, none},
         }) {
        SCOPED_TRACE(c.character);
        EXPECT_EQ(characterCodeIn(c.character, CodeKind::Gb2312), c.gb2312);
        EXPECT_EQ(characterCodeIn(c.character, CodeKind::Gbk), c.gbk);
        EXPECT_EQ(characterCodeIn(c.character, CodeKind::Unicode), c.unicode);
    }
}

TEST(CodeKind, NulIsNoCharacter) {
    // The length is given because a view built from the pointer alone would end at the NUL and be
    // empty.
    const std::string_view nul("\0", 1);
    for (CodeKind kind : {CodeKind::Gb2312, CodeKind::Gbk, CodeKind::Unicode}) {
        EXPECT_FALSE(characterCodeIn(nul, kind).has_value());
    }
}

TEST(CodeKind, Names) {
    EXPECT_EQ(parseCodeKind("gbk"), CodeKind::Gbk);
    EXPECT_FALSE(parseCodeKind("big5").has_value());
}

}  // namespace
}  // namespace dotmold
