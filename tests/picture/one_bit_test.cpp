#include "picture/one_bit.h"

#include <gtest/gtest.h>

#include "picture/picture_fixtures.h"

namespace dotmold {
namespace {

using testing::rowsOf;
using Rows = std::vector<std::string>;

GrayImage lumaOf(const QImage& image) {
    auto canvas = arrangeCanvas(image, CanvasOptions{});
    EXPECT_TRUE(canvas.ok()) << canvas.message();
    return *canvas;
}

GrayImage flat(int width, int height, std::uint8_t level) {
    return GrayImage(width, height, level);
}

Rows toned(const GrayImage& image, Dither dither, int threshold = 128, bool invert = false) {
    return rowsOf(toOneBit(image, ToneOptions{threshold, dither, invert}));
}

TEST(Luminance, WeighsTheChannelsAsBt601RoundedToNearest) {
    struct Case {
        QRgb colour;
        int expected;
    };
    // (299 R + 587 G + 114 B + 500) / 1000, worked by hand.
    const Case cases[] = {
        {qRgb(255, 0, 0), 76},   // 76245 + 500
        {qRgb(0, 255, 0), 150},  // 149685 + 500
        {qRgb(0, 0, 255), 29},   // 29070 + 500
        {qRgb(10, 20, 30), 18},  // 2990 + 11740 + 3420 + 500
        {qRgb(255, 255, 255), 255}, {qRgb(0, 0, 0), 0}, {qRgb(1, 1, 1), 1},  // 1000 + 500
    };
    for (const Case& c : cases) EXPECT_EQ(luminance(c.colour), c.expected) << std::hex << c.colour;
}

// The ramp 0 36 73 109 146 182 219 255.
const std::vector<int> kRamp = {0, 36, 73, 109, 146, 182, 219, 255};

TEST(Threshold, LightsWhatIsDarkerThanTheThreshold) {
    struct Case {
        int threshold;
        const char* expected;
    };
    const Case cases[] = {
        {128, "####...."}, {0, "........"},   {1, "#......."},   {109, "###....."},
        {110, "####...."}, {255, "#######."}, {146, "####...."}, {147, "#####..."},
    };
    const GrayImage ramp = lumaOf(testing::greyRow(kRamp));
    for (const Case& c : cases)
        EXPECT_EQ(toned(ramp, Dither::None, c.threshold), Rows{c.expected}) << c.threshold;
}

TEST(Threshold, TheCheckerStaysAChecker) {
    const Rows checker = {"#.#.#.#.#.", ".#.#.#.#.#", "#.#.#.#.#.",
                          ".#.#.#.#.#", "#.#.#.#.#.", ".#.#.#.#.#"};
    EXPECT_EQ(toned(lumaOf(testing::checker10x6()), Dither::None), checker);
}

TEST(Invert, SwapsLitAndUnlitAfterTheDither) {
    EXPECT_EQ(
        toned(lumaOf(testing::checker10x6()), Dither::None, 128, true),
        (Rows{".#.#.#.#.#", "#.#.#.#.#.", ".#.#.#.#.#", "#.#.#.#.#.", ".#.#.#.#.#", "#.#.#.#.#."}));
    EXPECT_EQ(toned(lumaOf(testing::greyRow(kRamp)), Dither::None, 128, true), Rows{"....####"});
    // Inverting the ordered pattern of grey 64, not the picture: 12 lit become 4.
    EXPECT_EQ(toned(flat(4, 4, 64), Dither::Bayer4, 128, true),
              (Rows{"#.#.", "....", "#.#.", "...."}));
}

TEST(FloydSteinberg, CarriesTheRestOfTheErrorToTheRightAlongOneRow) {
    // x1: 36 lit, e 36: parts 6, 11, 2 fall below the picture; 17 to x2 (90).
    // x2: 90 lit, e 90: right 90-16-28-5 = 41, x3 = 150: unlit, e -105,
    // right -105+19+32+6 = -48, x4 = 98: lit, e 98, right 98-18-30-6 = 44,
    // x5 = 226: unlit, e -29, right -14, x6 = 205: unlit, right -23, x7 = 232.
    EXPECT_EQ(toned(lumaOf(testing::greyRow(kRamp)), Dither::FloydSteinberg), Rows{"###.#..."});
}

TEST(FloydSteinberg, SpreadsOverTwoRowsAsWorkedByHand) {
    // Grey 100, 3x2. (0,0) lit, e 100: 45 right, 31 below, 6 below right.
    // (1,0) = 145 unlit, e -110: -50 right, -20 below left, -34 below, -6.
    // (2,0) = 50 lit, e 50: 9 below left, 15 below. Row 1: 111, 81, 109.
    // (0,1) = 111 lit, 51 right: (1,1) = 132 unlit, -55 right: (2,1) = 54 lit.
    EXPECT_EQ(toned(flat(3, 2, 100), Dither::FloydSteinberg), (Rows{"#.#", "#.#"}));
}

TEST(FloydSteinberg, HonoursTheThreshold) {
    // Threshold 40: x1 36 lit (e 36, 17 right), x2 90 unlit (e -165,
    // right -165+30+51+10 = -74), x3 = 35 lit (e 35, right 35-6-10-2 = 17),
    // x4 = 163 unlit, and the error left (-92, right -42) keeps the rest unlit.
    EXPECT_EQ(toned(lumaOf(testing::greyRow(kRamp)), Dither::FloydSteinberg, 40), Rows{"##.#...."});
}

TEST(Atkinson, SpreadsAnEighthToSixNeighboursAsWorkedByHand) {
    // Grey 100, 3x2. (0,0) lit, e 100, 12 each: (1,0) 112, (2,0) 112, (0,1) 112, (1,1) 112.
    // (1,0) lit, e 112, 14 each: (2,0) 126, (0,1) 126, (1,1) 126, (2,1) 114.
    // (2,0) lit, e 126, 15 each: (1,1) 141, (2,1) 129.
    // (0,1) = 126 lit, 15 each: (1,1) 156, (2,1) 144. (1,1) unlit, e -99, -12: (2,1) 132 unlit.
    EXPECT_EQ(toned(flat(3, 2, 100), Dither::Atkinson), (Rows{"###", "#.."}));
}

TEST(Atkinson, DropsAQuarterOfTheError) {
    // Grey 112 in one row: x0 lit, e 112, 14 to x1 and x2; x1 = 126 lit, 15 to
    // x2 and x3; x2 = 141 unlit, e -114, -14 to x3 and x4; x3 = 113 lit, e 113,
    // 14 to x4 and x5; x4 = 112 lit; x5 = 140 unlit.
    EXPECT_EQ(toned(flat(6, 1, 112), Dither::Atkinson), Rows{"##.##."});
}

TEST(Bayer, MatricesAreTheRecursiveBayerMatrices) {
    EXPECT_EQ(bayerMatrix(2), (std::vector<std::vector<int>>{{0, 2}, {3, 1}}));
    EXPECT_EQ(bayerMatrix(4), (std::vector<std::vector<int>>{
                                  {0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}}));
    const auto eight = bayerMatrix(8);
    EXPECT_EQ(eight[0], (std::vector<int>{0, 32, 8, 40, 2, 34, 10, 42}));
    EXPECT_EQ(eight[1], (std::vector<int>{48, 16, 56, 24, 50, 18, 58, 26}));
    EXPECT_EQ(eight[7], (std::vector<int>{63, 31, 55, 23, 61, 29, 53, 21}));
}

TEST(Bayer, FlatGreysGiveTheOrderedPatterns) {
    struct Case {
        Dither dither;
        int width;
        int level;
        int threshold;
        Rows expected;
    };
    const Case cases[] = {
        // Lit where 2*16*L < (2M+1)*256: grey 128 lights M >= 8.
        {Dither::Bayer4, 4, 128, 128, {".#.#", "#.#.", ".#.#", "#.#."}},
        // Grey 64 lights M >= 4, grey 192 lights M >= 12.
        {Dither::Bayer4, 4, 64, 128, {".#.#", "####", ".#.#", "####"}},
        {Dither::Bayer4, 4, 192, 128, {"....", "#.#.", "....", "#.#."}},
        // Threshold 64 shifts grey 128 to 192.
        {Dither::Bayer4, 4, 128, 64, {"....", "#.#.", "....", "#.#."}},
        {Dither::Bayer4, 4, 0, 128, {"####", "####", "####", "####"}},
        {Dither::Bayer4, 4, 255, 128, {"....", "....", "....", "...."}},
        // The pattern repeats every four pixels.
        {Dither::Bayer4, 6, 128, 128, {".#.#.#", "#.#.#.", ".#.#.#", "#.#.#."}},
        // Bayer 8, grey 128 lights M >= 32; grey 200: 2*64*200 < (2M+1)*256 lights M >= 50.
        {Dither::Bayer8, 8, 128, 128, {".#.#.#.#", "#.#.#.#.", ".#.#.#.#", "#.#.#.#."}},
        {Dither::Bayer8, 8, 200, 128, {"........", "..#.#.#.", "........", "#.#.#.#."}},
    };
    for (const Case& c : cases) {
        const int height = static_cast<int>(c.expected.size());
        EXPECT_EQ(
            toned(flat(c.width, height, static_cast<std::uint8_t>(c.level)), c.dither, c.threshold),
            c.expected)
            << "level " << c.level << " threshold " << c.threshold;
    }
}

TEST(Dither, NamesParse) {
    EXPECT_EQ(parseDither("none"), Dither::None);
    EXPECT_EQ(parseDither("floyd-steinberg"), Dither::FloydSteinberg);
    EXPECT_EQ(parseDither("atkinson"), Dither::Atkinson);
    EXPECT_EQ(parseDither("bayer4"), Dither::Bayer4);
    EXPECT_EQ(parseDither("bayer8"), Dither::Bayer8);
    EXPECT_EQ(parseDither("bayer"), std::nullopt);
    EXPECT_EQ(parseDither("Atkinson"), std::nullopt);
}

TEST(Frames, CutRowByRowFromTheTopLeft) {
    const PixelGrid grid = toOneBit(lumaOf(testing::checker10x6()), ToneOptions{});
    const auto frames = splitFrames(grid, CanvasSize{5, 3});
    ASSERT_TRUE(frames.ok()) << frames.message();
    ASSERT_EQ(frames->size(), 4u);
    const Rows evenStart = {"#.#.#", ".#.#.", "#.#.#"};
    const Rows oddStart = {".#.#.", "#.#.#", ".#.#."};
    EXPECT_EQ(rowsOf((*frames)[0]), evenStart);  // x 0, y 0
    EXPECT_EQ(rowsOf((*frames)[1]), oddStart);   // x 5, y 0
    EXPECT_EQ(rowsOf((*frames)[2]), oddStart);   // x 0, y 3
    EXPECT_EQ(rowsOf((*frames)[3]), evenStart);  // x 5, y 3
}

TEST(Frames, RefuseTilesThatDoNotDivideThePicture) {
    const PixelGrid grid(10, 6);
    for (const CanvasSize tile : {CanvasSize{4, 3}, CanvasSize{5, 4}, CanvasSize{20, 6}}) {
        const auto frames = splitFrames(grid, tile);
        ASSERT_FALSE(frames.ok());
        EXPECT_NE(frames.message().find("10x6"), std::string::npos) << frames.message();
    }
}

}  // namespace
}  // namespace dotmold
