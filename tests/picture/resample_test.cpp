// dotmold's own scaling (the page's) worked by hand, and set beside Qt's
// (the native programs') to show where the two differ.
#include "picture/resample.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <utility>
#include <vector>

#include "picture/qt_picture.h"

namespace dotmold {
namespace {

RgbaPicture greys(int width, int height, const std::vector<int>& values) {
    RgbaPicture picture{width, height, {}};
    for (int value : values) picture.pixels.push_back(makeArgb(value, value, value));
    return picture;
}

std::vector<int> greysOf(const RgbaPicture& picture) {
    std::vector<int> values;
    for (Argb colour : picture.pixels) values.push_back(argbRed(colour));
    return values;
}

TEST(Resample, SmoothWorkedByHand) {
    struct Case {
        const char* what;
        RgbaPicture from;
        int width, height;
        std::vector<int> expected;
    };
    const Case cases[] = {
        // Target 0 covers source [0, 1.5): (1 * 0 + 0.5 * 90) / 1.5 = 30;
        // target 1 covers [1.5, 3): (0.5 * 90 + 1 * 255) / 1.5 = 200.
        {"3 to 2", greys(3, 1, {0, 90, 255}), 2, 1, {30, 200}},
        // Centres at -0.25 (held at 0), 0.25, 0.75 and 1.25 (held at 1).
        {"2 to 4", greys(2, 1, {0, 200}), 4, 1, {0, 50, 150, 200}},
        // (10 + 20 + 30 + 41) / 4 = 25.25.
        {"2x2 to 1x1", greys(2, 2, {10, 20, 30, 41}), 1, 1, {25}},
        // Across: the average 100; down, one row to three, each 100.
        {"2x1 to 1x3", greys(2, 1, {0, 200}), 1, 3, {100, 100, 100}},
        // Down 1 to 2: centres -0.25 and 0.25 of a single row: both the row.
        {"4x1 to 2x2", greys(4, 1, {0, 100, 200, 255}), 2, 2, {50, 228, 50, 228}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(greysOf(resampledPicture(c.from, c.width, c.height, Scaling::Smooth)), c.expected)
            << c.what;
}

TEST(Resample, NearestWorkedByHand) {
    const RgbaPicture row = greys(5, 1, {0, 10, 20, 30, 40});
    // Centres 1.25 and 3.75.
    EXPECT_EQ(greysOf(resampledPicture(row, 2, 1, Scaling::Nearest)), (std::vector<int>{10, 30}));
    // Centres 1 and 3 of four pixels lie on boundaries: the pixel before.
    EXPECT_EQ(greysOf(resampledPicture(greys(4, 1, {0, 10, 20, 30}), 2, 1, Scaling::Nearest)),
              (std::vector<int>{0, 20}));
    // Centres 0.2, 0.6, 1.0 (a boundary), 1.4, 1.8.
    EXPECT_EQ(greysOf(resampledPicture(greys(2, 1, {0, 10}), 5, 1, Scaling::Nearest)),
              (std::vector<int>{0, 0, 0, 10, 10}));
}

RgbaPicture noise(int width, int height, std::mt19937& random) {
    RgbaPicture picture{width, height, {}};
    for (int i = 0; i < width * height; ++i)
        picture.pixels.push_back(makeArgb(static_cast<int>(random() % 256),
                                          static_cast<int>(random() % 256),
                                          static_cast<int>(random() % 256)));
    return picture;
}

int largestChannelDifference(const RgbaPicture& a, const RgbaPicture& b) {
    int largest = 0;
    for (std::size_t i = 0; i < a.pixels.size(); ++i) {
        largest = std::max({largest, std::abs(argbRed(a.pixels[i]) - argbRed(b.pixels[i])),
                            std::abs(argbGreen(a.pixels[i]) - argbGreen(b.pixels[i])),
                            std::abs(argbBlue(a.pixels[i]) - argbBlue(b.pixels[i]))});
    }
    return largest;
}

// Nearest: every width from 1 to 100 scaled to every width from 1 to 100
// (and a height of 3 to 7) picks Qt's pixels, but for 98 to 1, where Qt's
// floating point puts the centre 49 of 98 pixels on pixel 49 and not, as for
// every other centre on a boundary (96 to 1: 48), on the pixel before.
TEST(Resample, NearestIsQtsButWhereItsFloatingPointRounds) {
    std::mt19937 random(27);
    std::vector<std::pair<int, int>> differing;
    for (int from = 1; from <= 100; ++from) {
        for (int to = 1; to <= 100; ++to) {
            const RgbaPicture picture = noise(from, 3, random);
            const auto qt = scaledPicture(picture, to, 7, Scaling::Nearest);
            ASSERT_TRUE(qt.ok());
            if (resampledPicture(picture, to, 7, Scaling::Nearest).pixels != qt->pixels)
                differing.emplace_back(from, to);
        }
    }
    EXPECT_EQ(differing, (std::vector<std::pair<int, int>>{{98, 1}}));
}

// Smooth: the same averages as Qt's, but Qt works in fixed point and rounds
// on the way, so a channel may be up to 3 apart; the
// 1-bit pixels differ only where such a channel meets the threshold, the
// dithers spread the difference further.
TEST(Resample, SmoothIsWithinThreeOfQts) {
    std::mt19937 random(29);
    const std::pair<int, int> sizes[] = {{1, 1},    {2, 3},    {7, 5},    {64, 32},
                                         {128, 64}, {200, 90}, {33, 250}, {500, 7}};
    const std::pair<int, int> pictures[] = {{3, 3}, {40, 20}, {128, 64}, {301, 157}};
    for (const auto& [width, height] : pictures) {
        const RgbaPicture picture = noise(width, height, random);
        for (const auto& [toWidth, toHeight] : sizes) {
            const auto qt = scaledPicture(picture, toWidth, toHeight, Scaling::Smooth);
            ASSERT_TRUE(qt.ok());
            EXPECT_LE(largestChannelDifference(
                          resampledPicture(picture, toWidth, toHeight, Scaling::Smooth), *qt),
                      3)
                << width << "x" << height << " to " << toWidth << "x" << toHeight;
        }
    }
}

}  // namespace
}  // namespace dotmold
