#include "inspect/grey_decoding.h"

#include <gtest/gtest.h>

namespace dotmold {
namespace {

TEST(GreyDecoding, PackingWordsNameBitsAndOrder) {
    EXPECT_EQ(parseGreyPacking("grey4-msb"), (GreyPackingWord{4, false}));
    EXPECT_EQ(parseGreyPacking("grey2-lsb"), (GreyPackingWord{2, true}));
    EXPECT_EQ(parseGreyPacking("grey8-msb"), (GreyPackingWord{8, false}));
    EXPECT_FALSE(parseGreyPacking("grey3-msb"));
    EXPECT_FALSE(parseGreyPacking("rows-msb"));
}

// 3x2 at 4 bits: rows of two bytes, the last nibble of each row padding.
// 0x1F 0x80 -> 1 15 8 ; 0x00 0xF0 -> 0 0 15 (msb first).
TEST(GreyDecoding, LevelsComeBackAsInk) {
    const std::vector<std::uint8_t> bytes = {0x1F, 0x80, 0x00, 0xF0};
    const Expected<GreyPixels> high = unpackGrey(bytes, 3, 2, {4, false});
    ASSERT_TRUE(high.ok()) << high.message();
    EXPECT_EQ(high->ink, (std::vector<std::uint8_t>{17, 255, 136, 0, 0, 255}));
    EXPECT_TRUE(high->pixels.at(0, 0));
    EXPECT_FALSE(high->pixels.at(0, 1));
    // lsb first: 0x1F -> F 1, 0x80 -> 0 ; 0x00 -> 0 0, 0xF0 -> 0
    const Expected<GreyPixels> low = unpackGrey(bytes, 3, 2, {4, true});
    ASSERT_TRUE(low.ok()) << low.message();
    EXPECT_EQ(low->ink, (std::vector<std::uint8_t>{255, 17, 0, 0, 0, 0}));
    // 2 bits: 0xE4 = 11 10 01 00 -> 255 170 85 0
    const Expected<GreyPixels> two = unpackGrey(std::vector<std::uint8_t>{0xE4}, 4, 1, {2, false});
    ASSERT_TRUE(two.ok()) << two.message();
    EXPECT_EQ(two->ink, (std::vector<std::uint8_t>{255, 170, 85, 0}));

    const Expected<GreyPixels> short_ = unpackGrey(bytes, 4, 3, {4, false});
    ASSERT_FALSE(short_.ok());
    EXPECT_EQ(short_.message(),
              "4 bytes are no 4x3 picture of 4 bits a pixel, which takes 6 bytes");
}

}  // namespace
}  // namespace dotmold
