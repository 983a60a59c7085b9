#include "output/lvgl_compression.h"

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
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

// Raw levels after a binary font's glyph fields (or none, as a C font's
// glyph starts on a byte), packed from each byte's high bit down.
struct RawCase {
    std::string what;
    int fieldBits;  // the fields' bits written first, as `field`
    unsigned field;
    int bpp;
    std::vector<std::uint8_t> levels;
    std::vector<std::uint8_t> bytes;
};

std::vector<RawCase> rawCases() {
    return {
        // 101 | 1 0 1 1 0 0 1 0 1
        //   10110110 0101....                                   -> B6 50
        {"one bit after three field bits", 3, 5, 1, {1, 0, 1, 1, 0, 0, 1, 0, 1}, {0xB6, 0x50}},
        // 101 | 1111 0001 1000 0000 1100 0011 1010 0101 0111 1110: past a
        // 32-bit word and not on a byte
        //   10111110 00110000 00011000 01110100 10101111 110..... -> BE 30 18 74 AF C0
        {"four bits past a word",
         3,
         5,
         4,
         {15, 1, 8, 0, 12, 3, 10, 5, 7, 14},
         {0xBE, 0x30, 0x18, 0x74, 0xAF, 0xC0}},
        // 1 | 11 00 10 01 11
        //   11100100 111.....                                   -> E4 E0
        {"two bits after one field bit", 1, 1, 2, {3, 0, 2, 1, 3}, {0xE4, 0xE0}},
        // A B C D E F 1 2 3: two a byte, the last one half a byte
        {"four bits on bytes",
         0,
         0,
         4,
         {10, 11, 12, 13, 14, 15, 1, 2, 3},
         {0xAB, 0xCD, 0xEF, 0x12, 0x30}},
        {"eight bits", 0, 0, 8, {0x12, 0xAB, 0xFF}, {0x12, 0xAB, 0xFF}},
    };
}

void PrintTo(const RawCase& c, std::ostream* out) { *out << c.what; }

class LvglRawLevels : public ::testing::TestWithParam<RawCase> {};

TEST_P(LvglRawLevels, PackToTheHandWorkedBytes) {
    const RawCase& c = GetParam();
    MsbBitWriter out;
    out.put(c.field, c.fieldBits);
    out.putLevels(c.levels, c.bpp);
    EXPECT_EQ(out.bitCount(), static_cast<std::size_t>(c.fieldBits) +
                                  c.levels.size() * static_cast<std::size_t>(c.bpp));
    EXPECT_EQ(out.take(), c.bytes);
}

TEST_P(LvglRawLevels, ReadBackFromTheHandWorkedBytes) {
    const RawCase& c = GetParam();
    MsbBitReader in(c.bytes);
    EXPECT_EQ(in.get(c.fieldBits), c.field);
    std::vector<std::uint8_t> levels;
    for (std::size_t k = 0; k < c.levels.size(); ++k) {
        const std::optional<unsigned> level = in.get(c.bpp);
        ASSERT_TRUE(level) << "level " << k;
        levels.push_back(static_cast<std::uint8_t>(*level));
    }
    EXPECT_EQ(levels, c.levels);
    // Fewer than 8 padding bits are left.
    EXPECT_EQ(in.get(8), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(Cases, LvglRawLevels, ::testing::ValuesIn(rawCases()),
                         [](const auto& info) {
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
