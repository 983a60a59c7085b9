/*
 * Feeds encoded pictures to the decoder and checks either the 1-bit result or the refusal. Good
 * input runs from bytes through decodePicture, arrangeCanvas and toOneBit to rows of '#' and '.',
 * so one comparison covers the whole path. Bad input is made by cutting valid files, rewriting a
 * size field or declaring huge sides, and the tests then look for the file's name and a telling
 * phrase in the message. The tests that use readPicture go through a temporary directory instead
 * of memory.
 */
#include "picture/picture_file.h"

#include <gtest/gtest.h>

#include "picture/one_bit.h"
#include "picture/picture_fixtures.h"
#include "support/fixture_fonts.h"

namespace dotmold {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Rows = std::vector<std::string>;

// Runs the default path from encoded bytes to rows. A failed decode is recorded by EXPECT_TRUE,
// which does not stop the function, so the early return is what keeps the failed result from being
// dereferenced. The empty rows then fail the caller's comparison as well.
Rows decodedRows(const Bytes& bytes) {
    const auto picture = decodePicture(bytes, "fixture");
    EXPECT_TRUE(picture.ok()) << picture.message();
    if (!picture.ok()) return {};
    const auto canvas = arrangeCanvas(*picture, CanvasOptions{});
    EXPECT_TRUE(canvas.ok()) << canvas.message();
    return testing::rowsOf(toOneBit(*canvas, ToneOptions{}));
}

const Rows kChecker = {"#.#.#.#.#.", ".#.#.#.#.#", "#.#.#.#.#.",
                       ".#.#.#.#.#", "#.#.#.#.#.", ".#.#.#.#.#"};

// 16x16, black above white, the edge on a JPEG block boundary so that even
// a lossy encoding keeps every pixel on its side of the threshold.
QImage twoBlocks() {
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(qRgb(255, 255, 255));
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x) image.setPixel(x, y, qRgb(0, 0, 0));
    return image;
}

TEST(PictureFile, ReadsPngBmpAndJpeg) {
    EXPECT_EQ(decodedRows(testing::encoded(testing::checker10x6(), "png")), kChecker);
    EXPECT_EQ(decodedRows(testing::encoded(testing::checker10x6(), "bmp")), kChecker);
    const Rows blocks = decodedRows(testing::encoded(twoBlocks(), "jpeg", 90));
    ASSERT_EQ(blocks.size(), 16u);
    for (int y = 0; y < 16; ++y) EXPECT_EQ(blocks[y], std::string(16, y < 8 ? '#' : '.')) << y;
}

// Pixel (0, 0) of the arrow is transparent red and (3, 0) is opaque black. Laid on black, the
// ground and the arrow are both dark, so all 20 pixels come out lit. Any other backing for the
// transparent part could leave gaps in the rows.
TEST(PictureFile, PngKeepsTransparency) {
    const auto picture = decodePicture(testing::encoded(testing::arrow5x4(), "png"), "arrow.png");
    ASSERT_TRUE(picture.ok()) << picture.message();
    EXPECT_EQ(qAlpha(picture->pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(picture->pixel(3, 0)), 255);
    CanvasOptions onBlack;
    onBlack.background = qRgb(0, 0, 0);
    const auto canvas = arrangeCanvas(*picture, onBlack);
    ASSERT_TRUE(canvas.ok());
    EXPECT_EQ(testing::rowsOf(toOneBit(*canvas, ToneOptions{})),
              (Rows{"#####", "#####", "#####", "#####"}));
}

TEST(PictureFile, ReadsTheFirstFrameOfAGif) {
    // The second frame would read "..." over "###", so a decoder that returned the last frame, or
    // merged the two, would not match.
    const Bytes gif = testing::twoColourGif(3, 2, {{0, 1, 0, 1, 1, 0}, {1, 1, 1, 0, 0, 0}});
    EXPECT_EQ(decodedRows(gif), (Rows{"#.#", "..#"}));
}

TEST(PictureFile, ReadsAFileFromDisk) {
    testing::TempDir dir;
    const std::string path = dir.file("checker.png");
    testing::writeFile(path, testing::encoded(testing::checker10x6(), "png"));
    const auto picture = readPicture(path);
    ASSERT_TRUE(picture.ok()) << picture.message();
    EXPECT_EQ(picture->size(), QSize(10, 6));
}

// Takes the bytes by value, so the caller's file stays whole for the next case. keep must not
// exceed the size, or resize would pad with zeros instead of cutting.
Bytes cutShort(Bytes bytes, std::size_t keep) {
    bytes.resize(keep);
    return bytes;
}

// The JPEG of the two blocks with the size in its frame header replaced.
Bytes jpegDeclaring(int width, int height) {
    Bytes bytes = testing::encoded(twoBlocks(), "jpeg", 90);
    // Looks for the baseline (C0) or progressive (C2) frame header. After the two marker bytes
    // come two length bytes and one precision byte, so the height starts at i + 5 and the width at
    // i + 7, each high byte first: 60000 is written as EA 60. The loop bound keeps i + 8 inside
    // the vector, and the break leaves later bytes alone.
    for (std::size_t i = 0; i + 8 < bytes.size(); ++i)
        if (bytes[i] == 0xFF && (bytes[i + 1] == 0xC0 || bytes[i + 1] == 0xC2)) {
            bytes[i + 5] = static_cast<std::uint8_t>(height >> 8);
            bytes[i + 6] = static_cast<std::uint8_t>(height & 0xFF);
            bytes[i + 7] = static_cast<std::uint8_t>(width >> 8);
            bytes[i + 8] = static_cast<std::uint8_t>(width & 0xFF);
            break;
        }
    return bytes;
}

TEST(PictureFile, RefusesHostileAndBrokenFilesWithAMessageNamingTheFile) {
    const Bytes png = testing::encoded(testing::checker10x6(), "png");
    const Bytes bmp = testing::encoded(testing::checker10x6(), "bmp");
    // This file has 19 bytes of header and colour table, 10 of image descriptor and 1 of code
    // size. Keeping 30 bytes therefore ends it just before the first block of pixel data.
    const Bytes gif = testing::twoColourGif(3, 2, {{0, 1, 0, 1, 1, 0}});
    // A busy JPEG, so that its scan is long and a cut falls inside it.
    QImage busy(64, 64, QImage::Format_RGB32);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            busy.setPixel(x, y, qRgb((x * 37 + y * 91) % 256, x * 4, y * 4));
    const Bytes busyJpeg = testing::encoded(busy, "jpeg", 90);
    const std::string text = "UBYTE code gm0[]={ 0x00 };\n";
    struct Case {
        const char* what;
        Bytes bytes;
        const char* says;
    };
    // The PNG cut at 33 bytes keeps the 8-byte signature and the 25-byte IHDR chunk. The two
    // bounds are tried apart: 5000x5000 is 25000000 pixels with modest sides, while 20000x10 is
    // only 200000 pixels but has one side too long.
    const Case cases[] = {
        {"empty", {}, "empty"},
        {"text", Bytes(text.begin(), text.end()), "not a PNG, BMP, JPEG or GIF"},
        {"a TIFF header", {'I', 'I', 42, 0, 8, 0, 0, 0}, "not a PNG, BMP, JPEG or GIF"},
        {"PNG cut in half", cutShort(png, png.size() / 2), "cut short"},
        {"PNG cut after its header", cutShort(png, 33), "cut short"},
        // 54 header bytes and 6 rows of 10 three-byte pixels padded to 32 bytes: 246.
        {"BMP cut short", cutShort(bmp, bmp.size() - 10),
         "cut short (236 bytes, its pixel rows need 246)"},
        {"JPEG cut short", cutShort(busyJpeg, busyJpeg.size() * 3 / 4), "no end-of-image marker"},
        {"GIF cut in its pixel data", cutShort(gif, 30), "cut short"},
        {"PNG bomb", testing::pngDeclaring(100000, 100000), "declares 100000x100000"},
        {"PNG over the pixel bound", testing::pngDeclaring(5000, 5000), "declares 5000x5000"},
        {"PNG over the side bound", testing::pngDeclaring(20000, 10), "declares 20000x10"},
        {"JPEG bomb", jpegDeclaring(60000, 60000), "declares 60000x60000"},
        {"GIF bomb", testing::twoColourGif(30000, 30000, {{0, 1}}), "declares 30000x30000"},
        {"zero-size GIF", testing::twoColourGif(0, 0, {{}}), "zero size"},
        // PNG forbids a zero side; its decoder refuses the header outright.
        {"zero-size PNG", testing::pngDeclaring(0, 4), "damaged"},
    };
    for (const Case& c : cases) {
        const auto picture = decodePicture(c.bytes, "dir/logo.png");
        ASSERT_FALSE(picture.ok()) << c.what;
        // rfind with position 0 can match only at the start, so this demands that the message
        // begins with the name, not merely that it contains it.
        EXPECT_EQ(picture.message().rfind("dir/logo.png: ", 0), 0u)
            << c.what << ": " << picture.message();
        EXPECT_NE(picture.message().find(c.says), std::string::npos)
            << c.what << ": " << picture.message();
    }
}

TEST(PictureFile, RefusesFilesThatCannotBeRead) {
    testing::TempDir dir;
    // The second path is the temporary directory itself, which exists but is no readable file.
    for (const std::string& path : {dir.file("missing.png"), dir.path().string()}) {
        const auto picture = readPicture(path);
        ASSERT_FALSE(picture.ok()) << path;
        EXPECT_EQ(picture.message().rfind(path + ": ", 0), 0u) << picture.message();
    }
}

TEST(PictureFile, RefusesAFileLargerThanTheBoundBeforeDecoding) {
    testing::TempDir dir;
    const std::string path = dir.file("huge.png");
    Bytes bytes = testing::encoded(testing::checker10x6(), "png");
    // The file starts as a valid PNG and is padded to one byte over the bound, so its size is the
    // reason expected in the message.
    bytes.resize(kMaxPictureFileBytes + 1, 0);
    testing::writeFile(path, bytes);
    const auto picture = readPicture(path);
    ASSERT_FALSE(picture.ok());
    EXPECT_NE(picture.message().find("larger than"), std::string::npos) << picture.message();
}

}  // namespace
}  // namespace dotmold
