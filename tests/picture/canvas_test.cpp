#include "picture/canvas.h"

#include <gtest/gtest.h>

#include "picture/one_bit.h"
#include "picture/picture_fixtures.h"

namespace dotmold {
namespace {

using Rows = std::vector<std::string>;

Rows arranged(const QImage& picture, const CanvasOptions& options) {
    const auto canvas = arrangeCanvas(picture, options);
    EXPECT_TRUE(canvas.ok()) << canvas.message();
    if (!canvas.ok()) return {};
    return testing::rowsOf(toOneBit(*canvas, ToneOptions{}));
}

const Rows kArrow = {"...#.", "#####", "#..#.", "#...."};

TEST(Canvas, TransparentPixelsAreBackground) {
    struct Case {
        QRgb background;
        Rows expected;
    };
    // transparent, opaque white, opaque black, black at alpha 128
    const Case cases[] = {
        // Half black over white: (128*0 + 127*255 + 127) / 255 = 127, lit.
        {qRgb(255, 255, 255), {"..##"}},
        {qRgb(0, 0, 0), {"#.##"}},
        // Over mid grey 200: transparent 200 unlit; half black (127*200+127)/255 = 100, lit.
        {qRgb(200, 200, 200), {"..##"}},
    };
    for (const Case& c : cases) {
        CanvasOptions options;
        options.background = c.background;
        EXPECT_EQ(arranged(testing::drawPicture({" .#+"}), options), c.expected);
    }
    EXPECT_EQ(overBackground(qRgba(0, 0, 0, 128), qRgb(255, 255, 255)), qRgb(127, 127, 127));
    EXPECT_EQ(overBackground(qRgba(255, 0, 0, 0), qRgb(1, 2, 3)), qRgb(1, 2, 3));
    EXPECT_EQ(overBackground(qRgba(9, 8, 7, 255), qRgb(1, 2, 3)), qRgb(9, 8, 7));
}

TEST(Canvas, TheArrowKeepsItsOwnSizeByDefault) {
    EXPECT_EQ(arranged(testing::arrow5x4(), CanvasOptions{}), kArrow);
}

TEST(Canvas, RotatesClockwiseThenFlips) {
    struct Case {
        int rotation;
        Flip flip;
        Rows expected;
    };
    const Case cases[] = {
        {90, Flip::None, {"###.", "..#.", "..#.", ".###", "..#."}},
        {180, Flip::None, {"....#", ".#..#", "#####", ".#..."}},
        {270, Flip::None, {".#..", "###.", ".#..", ".#..", ".###"}},
        {0, Flip::Horizontal, {".#...", "#####", ".#..#", "....#"}},
        {0, Flip::Vertical, {"#....", "#..#.", "#####", "...#."}},
        // Flipped after turning: the 90-degree arrow mirrored left to right.
        {90, Flip::Horizontal, {".###", ".#..", ".#..", "###.", ".#.."}},
        {90, Flip::Vertical, {"..#.", ".###", "..#.", "..#.", "###."}},
    };
    for (const Case& c : cases) {
        CanvasOptions options;
        options.rotation = c.rotation;
        options.flip = c.flip;
        EXPECT_EQ(arranged(testing::arrow5x4(), options), c.expected)
            << "rotation " << c.rotation << " flip " << static_cast<int>(c.flip);
    }
}

TEST(Canvas, PlacementFollowsFitAndAlign) {
    struct Case {
        CanvasSize picture;
        CanvasSize canvas;
        Fit fit;
        Align align;
        PicturePlacement expected;
    };
    const Case cases[] = {
        // 20*6 <= 20*10: the width limits; height round(6*20/10) = 12, top floor(8/2).
        {{10, 6}, {20, 20}, Fit::Contain, Align::Center, {0, 4, 20, 12}},
        {{10, 6}, {20, 20}, Fit::Contain, Align::Top, {0, 0, 20, 12}},
        {{10, 6}, {20, 20}, Fit::Contain, Align::Bottom, {0, 8, 20, 12}},
        // Cover: the height limits; width round(10*20/6) = 33, left floor(-13/2) = -7.
        {{10, 6}, {20, 20}, Fit::Cover, Align::Center, {-7, 0, 33, 20}},
        {{10, 6}, {20, 20}, Fit::Cover, Align::Left, {0, 0, 33, 20}},
        {{10, 6}, {20, 20}, Fit::Cover, Align::Right, {-13, 0, 33, 20}},
        {{10, 6}, {20, 20}, Fit::Stretch, Align::BottomRight, {0, 0, 20, 20}},
        {{10, 6}, {20, 20}, Fit::None, Align::Center, {5, 7, 10, 6}},
        {{10, 6}, {20, 20}, Fit::None, Align::TopLeft, {0, 0, 10, 6}},
        {{10, 6}, {20, 20}, Fit::None, Align::TopRight, {10, 0, 10, 6}},
        {{10, 6}, {20, 20}, Fit::None, Align::BottomLeft, {0, 14, 10, 6}},
        {{10, 6}, {20, 20}, Fit::None, Align::BottomRight, {10, 14, 10, 6}},
        // Larger than the canvas, not scaled: floor(-6/2) = -3, floor(-2/2) = -1.
        {{10, 6}, {4, 4}, Fit::None, Align::Center, {-3, -1, 10, 6}},
        // A 3x1 strip on a 128x64 display: height round(128/3) = 43, top floor(21/2) = 10.
        {{3, 1}, {128, 64}, Fit::Contain, Align::Center, {0, 10, 128, 43}},
        // Never thinner than one pixel.
        {{1000, 1}, {8, 8}, Fit::Contain, Align::Center, {0, 3, 8, 1}},
        // Exactly the canvas' shape: both fits are the canvas.
        {{16, 8}, {128, 64}, Fit::Contain, Align::Center, {0, 0, 128, 64}},
        {{16, 8}, {128, 64}, Fit::Cover, Align::Center, {0, 0, 128, 64}},
    };
    for (const Case& c : cases) {
        const PicturePlacement place = placePicture(c.picture, c.canvas, c.fit, c.align);
        EXPECT_EQ(place, c.expected)
            << c.picture.width << "x" << c.picture.height << " in " << c.canvas.width << "x"
            << c.canvas.height << " fit " << static_cast<int>(c.fit) << " align "
            << static_cast<int>(c.align) << ": got " << place.x << "," << place.y << " "
            << place.width << "x" << place.height;
    }
}

TEST(Canvas, FitModesDrawTheArrowAsWorkedByHand) {
    struct Case {
        CanvasSize size;
        Fit fit;
        Rows expected;
    };
    const Case cases[] = {
        // Doubled: every pixel a 2x2 block.
        {{10, 8},
         Fit::Stretch,
         {"......##..", "......##..", "##########", "##########", "##....##..", "##....##..",
          "##........", "##........"}},
        // Contain in 10x10: the doubled arrow, one background row above and below.
        {{10, 10},
         Fit::Contain,
         {"..........", "......##..", "......##..", "##########", "##########", "##....##..",
          "##....##..", "##........", "##........", ".........."}},
        // Cover in 8x8: the doubled arrow (10 wide) with a column cut off each side.
        {{8, 8},
         Fit::Cover,
         {".....##.", ".....##.", "########", "########", "#....##.", "#....##.", "#.......",
          "#......."}},
        // None in 7x6: the arrow as it is, centred at (1, 1).
        {{7, 6}, Fit::None, {".......", "....#..", ".#####.", ".#..#..", ".#.....", "......."}},
        // Stretched to 5x8: rows doubled, columns kept.
        {{5, 8},
         Fit::Stretch,
         {"...#.", "...#.", "#####", "#####", "#..#.", "#..#.", "#....", "#...."}},
    };
    for (const Case& c : cases) {
        CanvasOptions options;
        options.size = c.size;
        options.fit = c.fit;
        options.scaling = Scaling::Nearest;
        EXPECT_EQ(arranged(testing::arrow5x4(), options), c.expected)
            << c.size.width << "x" << c.size.height << " fit " << static_cast<int>(c.fit);
    }
}

TEST(Canvas, TheBackgroundFillsWhatThePictureLeaves) {
    CanvasOptions options;
    options.size = CanvasSize{7, 6};
    options.fit = Fit::None;
    options.align = Align::BottomRight;
    options.background = qRgb(0, 0, 0);
    // Placed at (2, 2); the arrow's transparent pixels take the black too.
    EXPECT_EQ(arranged(testing::arrow5x4(), options),
              (Rows{"#######", "#######", "#######", "#######", "#######", "#######"}));
    options.background = qRgb(255, 255, 255);
    EXPECT_EQ(arranged(testing::arrow5x4(), options),
              (Rows{".......", ".......", ".....#.", "..#####", "..#..#.", "..#...."}));
}

TEST(Canvas, SmoothShrinkingAveragesTheCheckerToMidGrey) {
    // Every 2x2 block of the checker averages to 127.5; whatever way the
    // half is rounded, a threshold of 126 lights nothing and 129 everything.
    CanvasOptions options;
    options.size = CanvasSize{5, 3};
    options.fit = Fit::Stretch;
    const auto canvas = arrangeCanvas(testing::checker10x6(), options);
    ASSERT_TRUE(canvas.ok());
    EXPECT_EQ(testing::rowsOf(toOneBit(*canvas, ToneOptions{126, Dither::None, false})),
              (Rows{".....", ".....", "....."}));
    EXPECT_EQ(testing::rowsOf(toOneBit(*canvas, ToneOptions{129, Dither::None, false})),
              (Rows{"#####", "#####", "#####"}));
}

TEST(Canvas, OptionValuesParse) {
    EXPECT_EQ(parseCanvasSize("128x64"), (CanvasSize{128, 64}));
    EXPECT_EQ(parseCanvasSize("1x1"), (CanvasSize{1, 1}));
    EXPECT_EQ(parseCanvasSize("16384x1"), (CanvasSize{16384, 1}));
    for (const char* bad : {"", "128", "x64", "128x", "0x8", "8x0", "-8x8", "8x8x8", "128X64",
                            " 8x8", "16385x1", "5000x5000", "99999999999x1"})
        EXPECT_EQ(parseCanvasSize(bad), std::nullopt) << bad;
    EXPECT_EQ(parseAlign("bottom-left"), Align::BottomLeft);
    EXPECT_EQ(parseAlign("middle"), std::nullopt);
    EXPECT_EQ(parseFit("cover"), Fit::Cover);
    EXPECT_EQ(parseFit("fill"), std::nullopt);
    EXPECT_EQ(parseFlip("h"), Flip::Horizontal);
    EXPECT_EQ(parseFlip("x"), std::nullopt);
    EXPECT_EQ(parseScaling("nearest"), Scaling::Nearest);
    EXPECT_EQ(parseColour("#102030"), qRgb(0x10, 0x20, 0x30));
    EXPECT_EQ(parseColour("#fff"), qRgb(255, 255, 255));
    EXPECT_EQ(parseColour("black"), qRgb(0, 0, 0));
    EXPECT_EQ(parseColour("#12345"), std::nullopt);
    EXPECT_EQ(parseColour("nocolour"), std::nullopt);
    EXPECT_EQ(parseColour("transparent"), std::nullopt);
}

}  // namespace
}  // namespace dotmold
