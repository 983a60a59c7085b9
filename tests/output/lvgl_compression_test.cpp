#include "output/lvgl_compression.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

// LVGL's run-length code for glyph bitmaps, against bits worked by hand.
namespace dotmold::output {
namespace {

struct CodeCase {
    std::string what;
    int width;
    int bpp;
    bool prefilter;
    std::vector<std::uint8_t> levels;
    std::vector<std::uint8_t> bytes;
};

std::vector<std::uint8_t> repeated(std::uint8_t level, int count) {
    return std::vector<std::uint8_t>(static_cast<std::size_t>(count), level);
}

std::vector<CodeCase> codeCases() {
    return {
        // 0101 (5), 0101 (5 again: a run), 1 1 (two more), 0 (run ends)
        //   01010101 110.....                                   -> 55 C0
        {"a run of four", 4, 4, false, {5, 5, 5, 5}, {0x55, 0xC0}},
        // Three single values: 01 10 11, then 00 00 1 0 for three zeros.
        //   01101100 0010....                                   -> 6C 20
        {"singles then a run", 6, 2, false, {1, 2, 3, 0, 0, 0}, {0x6C, 0x20}},
        // Rows 3 0 3 / 3 0 3: the second row XORed with the first is 0 0 0,
        // so the values are 3 0 3 0 0 0: 11 00 11 | 00 00 1 0
        //   11001100 0010....                                   -> CC 20
        {"a row like the one above", 3, 2, true, {3, 0, 3, 3, 0, 3}, {0xCC, 0x20}},
        // Unfiltered the same rows give 3 0 3 3 0 3: 11 00 11 11 0 00 11
        //   11001111 00011...                                   -> CF 18
        {"the same rows unfiltered", 3, 2, false, {3, 0, 3, 3, 0, 3}, {0xCF, 0x18}},
        // Eleven 2s, the longest run in one bits: 10 10, nine 1 bits, a 0
        //   10101111 111110..                                   -> AF F8
        {"a run of eleven", 11, 2, false, repeated(2, 11), {0xAF, 0xF8}},
        // Twenty 1s: 01 01, eleven 1 bits, 20 - 12 = 8 in six bits (001000)
        //   01011111 11111110 01000...                          -> 5F FE 40
        {"a counted run", 20, 2, false, repeated(1, 20), {0x5F, 0xFE, 0x40}},
        // Twelve 15s: 1111 1111, eleven 1 bits, a count of 0 (000000)
        //   11111111 11111111 11100000 0.......                 -> FF FF E0 00
        {"a run of twelve", 12, 4, false, repeated(15, 12), {0xFF, 0xFF, 0xE0, 0x00}},
        // 76 zeros: a run is at most 75 (0000 0000, eleven 1s, 63 = 111111),
        // the 76th starts anew (0000).
        //   00000000 11111111 11111111 10000...                 -> 00 FF FF 80
        {"a run past 75", 76, 4, false, repeated(0, 76), {0x00, 0xFF, 0xFF, 0x80}},
        // At 8 bits a pixel: 0x80, 0x80 and 1 0 for three, then 0x07.
        //   10000000 10000000 10 000001 11......                -> 80 80 81 C0
        {"eight bits a pixel", 4, 8, false, {0x80, 0x80, 0x80, 0x07}, {0x80, 0x80, 0x81, 0xC0}},
    };
}

class LvglCode : public ::testing::TestWithParam<CodeCase> {};

TEST_P(LvglCode, CompressesToTheHandWorkedBits) {
    const CodeCase& c = GetParam();
    MsbBitWriter out;
    putLvglCompressed(out, c.levels, c.width, c.bpp, c.prefilter);
    EXPECT_EQ(out.take(), c.bytes);
}

TEST_P(LvglCode, DecompressesTheHandWorkedBits) {
    const CodeCase& c = GetParam();
    const int height = static_cast<int>(c.levels.size()) / c.width;
    const Expected<std::vector<std::uint8_t>> levels =
        decompressLvglGlyph(c.bytes, 0, c.width, height, c.bpp, c.prefilter);
    ASSERT_TRUE(levels.ok()) << levels.message();
    EXPECT_EQ(*levels, c.levels);
}

INSTANTIATE_TEST_SUITE_P(Cases, LvglCode, ::testing::ValuesIn(codeCases()), [](const auto& info) {
    std::string name;
    for (char c : info.param.what) name += std::isalnum(c) ? c : '_';
    return name;
});

TEST(LvglCode, ABinaryFontsCodeStartsAfterItsGlyphFields) {
    // Three bits of fields (101), then 0101 0101 110 as in "a run of four".
    //   101 01010 101110..  -> AA B8
    const std::vector<std::uint8_t> bytes{0xAA, 0xB8};
    const Expected<std::vector<std::uint8_t>> levels =
        decompressLvglGlyph(bytes, 3, 2, 2, 4, false);
    ASSERT_TRUE(levels.ok()) << levels.message();
    EXPECT_EQ(*levels, (std::vector<std::uint8_t>{5, 5, 5, 5}));
}

TEST(LvglCode, ACodeCutShortFails) {
    // A run of four announced (5 5 1 1) but the bytes end before its last bit.
    const std::vector<std::uint8_t> bytes{0x55};
    const Expected<std::vector<std::uint8_t>> levels =
        decompressLvglGlyph(bytes, 0, 4, 2, 4, false);
    ASSERT_FALSE(levels.ok());
    EXPECT_NE(levels.message().find("ends after 2 of its 8 pixels"), std::string::npos)
        << levels.message();
}

}  // namespace
}  // namespace dotmold::output
