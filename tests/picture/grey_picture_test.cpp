#include "picture/grey_picture.h"

#include <gtest/gtest.h>

namespace dotmold {
namespace {

GrayImage row(const std::vector<int>& luminances) {
    GrayImage image(static_cast<int>(luminances.size()), 1, 255);
    for (std::size_t x = 0; x < luminances.size(); ++x) {
        image.at(static_cast<int>(x), 0) = static_cast<std::uint8_t>(luminances[x]);
    }
    return image;
}

std::vector<int> levelsOf(const LevelGrid& grid) {
    return std::vector<int>(grid.levels.begin(), grid.levels.end());
}

// Ink 255 - L; the nearest level (ink M + 127) / 255, worked for each:
// ink 247 at 4 bits: (3705 + 127) / 255 = 15; ink 246: 3817 / 255 = 14;
// ink 128: 2047 / 255 = 8; ink 127: 2032 / 255 = 7. At 2 bits ink 128 gives
// 511 / 255 = 2 and ink 127 gives 508 / 255 = 1.
TEST(GreyPicture, LevelsAreTheNearestToTheInk) {
    const GrayImage ramp = row({0, 8, 9, 127, 128, 255});
    struct Case {
        int bpp;
        bool invert;
        std::vector<int> levels;
    };
    for (const Case& c : {
             Case{4, false, {15, 15, 14, 8, 7, 0}},
             Case{2, false, {3, 3, 3, 2, 1, 0}},
             Case{8, false, {255, 247, 246, 128, 127, 0}},
             Case{2, true, {0, 0, 0, 1, 2, 3}},
         }) {
        SCOPED_TRACE(c.bpp);
        EXPECT_EQ(levelsOf(toLevels(ramp, c.bpp, Dither::None, c.invert)), c.levels);
    }
}

// A flat row of luminance 128 (ink 127) at 2 bits, one level each 85 of ink.
// Floyd-Steinberg (the error below the row is dropped):
//   x0 v 127: level 1, e 42, right 42 - 7 - 13 - 2 = 20
//   x1 v 147: level 2, e -23, right -23 + 4 + 7 + 1 = -11
//   x2 v 116: level 1, e 31, right 31 - 5 - 9 - 1 = 16
//   x3 v 143: level 2
// Atkinson (e / 8 to x+1 and x+2):
//   x0 v 127: level 1, e 42, 5 each; x1 v 132: level 2, e -38, -4 each;
//   x2 v 128: level 2, e -42, -5; x3 v 118: level 1
// Bayer4, row 0 of the matrix 0 8 2 10: v = 381, level 1 and a rest of 126;
//   one more where 2 x 126 x 16 = 4032 > (2 B + 1) 255: B 0 and 2 yes, 8 and 10 no.
TEST(GreyPicture, DithersSpreadTheErrorToTheLevels) {
    const GrayImage flat = row({128, 128, 128, 128});
    EXPECT_EQ(levelsOf(toLevels(flat, 2, Dither::FloydSteinberg, false)),
              (std::vector<int>{1, 2, 1, 2}));
    EXPECT_EQ(levelsOf(toLevels(flat, 2, Dither::Atkinson, false)), (std::vector<int>{1, 2, 2, 1}));
    EXPECT_EQ(levelsOf(toLevels(flat, 2, Dither::Bayer4, false)), (std::vector<int>{2, 1, 2, 1}));
    // Black and white stay themselves whatever the dither.
    for (Dither dither : {Dither::FloydSteinberg, Dither::Atkinson, Dither::Bayer8}) {
        EXPECT_EQ(levelsOf(toLevels(row({0, 255, 0}), 4, dither, false)),
                  (std::vector<int>{15, 0, 15}));
    }
}

TEST(GreyPicture, RowsArePackedFromTheHighOrTheLowBits) {
    LevelGrid grid(3, 2);
    grid.levels = {1, 2, 3, 15, 0, 10};
    struct Case {
        GreyPacking packing;
        std::vector<std::uint8_t> bytes;
    };
    LevelGrid two(5, 1);
    two.levels = {3, 0, 1, 2, 3};
    for (const Case& c : {
             // Each row ends on a whole byte: the third pixel's byte is half empty.
             Case{{4, false}, {0x12, 0x30, 0xF0, 0xA0}},
             Case{{4, true}, {0x21, 0x03, 0x0F, 0x0A}},
             Case{{8, false}, {1, 2, 3, 15, 0, 10}},
         }) {
        SCOPED_TRACE(c.packing.name());
        EXPECT_EQ(packLevels(grid, c.packing), c.bytes);
    }
    // 11 00 01 10 | 11 (000000)
    EXPECT_EQ(packLevels(two, {2, false}), (std::vector<std::uint8_t>{0xC6, 0xC0}));
    // 10 01 00 11 | (000000) 11
    EXPECT_EQ(packLevels(two, {2, true}), (std::vector<std::uint8_t>{0x93, 0x03}));
    EXPECT_EQ((GreyPacking{4, true}).name(), "grey4-lsb");
}

TEST(GreyPicture, GreyDisplaysAreFourBitsTheLeftPixelHigh) {
    for (const char* name : {"SSD1322", "ssd1327"}) {
        const GreyDisplay* display = findGreyDisplay(name);
        ASSERT_NE(display, nullptr) << name;
        EXPECT_EQ(display->packing.bpp, 4);
        EXPECT_FALSE(display->packing.lowFirst);
    }
    EXPECT_EQ(findGreyDisplay("SSD1322")->width, 256);
    EXPECT_EQ(findGreyDisplay("SSD1322")->height, 64);
    EXPECT_EQ(findGreyDisplay("SSD1327")->width, 128);
    EXPECT_EQ(findGreyDisplay("SSD1327")->height, 128);
    EXPECT_EQ(findGreyDisplay("SSD1306"), nullptr);
}

TEST(GreyPicture, FramesAreCutRowByRow) {
    LevelGrid grid(4, 2);
    grid.levels = {1, 2, 3, 4, 5, 6, 7, 8};
    const Expected<std::vector<LevelGrid>> frames = splitLevelFrames(grid, CanvasSize{2, 1});
    ASSERT_TRUE(frames.ok()) << frames.message();
    ASSERT_EQ(frames->size(), 4u);
    EXPECT_EQ(levelsOf((*frames)[1]), (std::vector<int>{3, 4}));
    EXPECT_EQ(levelsOf((*frames)[2]), (std::vector<int>{5, 6}));
    EXPECT_FALSE(splitLevelFrames(grid, CanvasSize{3, 1}).ok());
}

}  // namespace
}  // namespace dotmold
