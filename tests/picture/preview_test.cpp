/*
 * Checks how a 1-bit grid is drawn as an enlarged colour preview, in memory and as a PNG read back
 * from disk. A single small grid with two lit dots serves most tests, since its last row falls in
 * the second band and shows both paper colours. The other cases cover a canvas too large for the
 * requested scale and a path that cannot be written.
 */
#include "picture/preview.h"

#include <gtest/gtest.h>

#include "picture/picture_file.h"
#include "support/fixture_fonts.h"

namespace dotmold {
namespace {

// 2 wide, 9 high: lit at (0, 0) and (1, 8); row 8 is the first of band 1.
PixelGrid twoDots() {
    PixelGrid grid(2, 9);
    grid.set(0, 0, true);
    grid.set(1, 8, true);
    return grid;
}

// Pixels lie row by row without padding; y is widened before multiplying so that the index is
// computed in size_t.
QRgb at(const PreviewImage& preview, int x, int y) {
    return preview.pixels[static_cast<std::size_t>(y) * preview.width + x];
}

TEST(Preview, ScalesEachPixelAndTintsEveryOtherBand) {
    const PreviewImage preview = drawPreview(twoDots(), 2, 8);
    ASSERT_EQ(preview.width, 4);
    ASSERT_EQ(preview.height, 18);
    struct Case {
        int x, y;
        QRgb expected;
    };
    // At scale 2 the grid pixel (1, 8) covers x 2 to 3 and y 16 to 17. Its unlit neighbour (0, 8)
    // shows the band paper, while row 7, ending at y 15, is still plain.
    const Case cases[] = {
        {0, 0, kPreviewLit},        {1, 1, kPreviewLit},    {2, 0, kPreviewPaper},
        {0, 2, kPreviewPaper},      {3, 15, kPreviewPaper}, {0, 16, kPreviewBandPaper},
        {1, 17, kPreviewBandPaper}, {2, 16, kPreviewLit},   {3, 17, kPreviewLit},
    };
    for (const Case& c : cases) EXPECT_EQ(at(preview, c.x, c.y), c.expected) << c.x << "," << c.y;
}

TEST(Preview, WithoutBandsThePaperIsPlain) {
    // A band height of 0 turns the tint off, so row 8 keeps the plain paper.
    const PreviewImage preview = drawPreview(twoDots(), 1, 0);
    ASSERT_EQ(preview.width, 2);
    EXPECT_EQ(at(preview, 0, 8), kPreviewPaper);
    EXPECT_EQ(at(preview, 1, 8), kPreviewLit);
}

TEST(Preview, ABigCanvasIsDrawnAtASmallerScale) {
    // 2048 squared at 4 would be 8192 squared; 2 keeps it at kMaxPreviewPixels.
    const PreviewImage preview = drawPreview(PixelGrid(2048, 2048), 4, 8);
    // Scale 3 would still give 6144 a side, or 37748736 pixels against 16777216 at scale 2.
    EXPECT_EQ(preview.width, 4096);
    EXPECT_EQ(preview.height, 4096);
}

TEST(Preview, IsWrittenAsAPngFile) {
    testing::TempDir dir;
    const std::string path = dir.file("preview.png");
    ASSERT_TRUE(writePreview(path, twoDots(), 3, 8).ok());
    const auto picture = readPicture(path);
    ASSERT_TRUE(picture.ok()) << picture.message();
    EXPECT_EQ(picture->size(), QSize(6, 27));
    EXPECT_EQ(picture->pixel(2, 2), kPreviewLit);
    EXPECT_EQ(picture->pixel(3, 0), kPreviewPaper);
    // At scale 3, y 24 is the first line of grid row 8, where band 1 begins.
    EXPECT_EQ(picture->pixel(0, 24), kPreviewBandPaper);
    EXPECT_EQ(picture->pixel(5, 26), kPreviewLit);
}

TEST(Preview, AFailedWriteLeavesNoFile) {
    testing::TempDir dir;
    const std::string path = dir.file("no-such-dir/preview.png");
    EXPECT_FALSE(writePreview(path, twoDots(), 3, 8).ok());
    EXPECT_FALSE(std::filesystem::exists(path));
}

}  // namespace
}  // namespace dotmold
