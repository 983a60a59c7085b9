// The size a picture's header declares, read without decoding: the page
// refuses a picture bomb with it before the browser decodes anything.
#include "picture/picture_header.h"

#include <gtest/gtest.h>

#include "picture/picture_file.h"
#include "picture/picture_fixtures.h"

namespace dotmold {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The 18 bytes here, 4 for the sides and 4 for planes and depth make 26, which is the pixel offset
// written in the header. No pixels follow, so a reader has to manage with the header alone.
Bytes bmpCoreHeader(int width, int height) {
    // "BM", file size, reserved, pixel offset; then the 12-byte core header:
    // its size, 16-bit width and height, planes 1, 24 bits a pixel.
    Bytes bytes = {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 26, 0, 0, 0, 12, 0, 0, 0};
    for (int side : {width, height}) {
        // BMP stores the low byte first: 300 becomes 2C 01. A width above 255 makes both bytes
        // count.
        bytes.push_back(static_cast<std::uint8_t>(side & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>((side >> 8) & 0xFF));
    }
    for (std::uint8_t b : {1, 0, 24, 0}) bytes.push_back(b);
    return bytes;
}

// Width and height differ in every case, so a reader that swapped them would fail.
TEST(PictureHeader, ReadsEachFormatsDeclaredSize) {
    struct Case {
        const char* what;
        Bytes bytes;
        const char* format;
        int width, height;
    };
    const Case cases[] = {
        {"PNG", testing::encoded(testing::checker10x6(), "png"), "png", 10, 6},
        {"BMP", testing::encoded(testing::checker10x6(), "bmp"), "bmp", 10, 6},
        {"JPEG", testing::encoded(testing::flatGrey(16, 9, 100), "jpeg", 90), "jpeg", 16, 9},
        {"GIF", testing::twoColourGif(3, 2, {{0, 1, 0, 1, 1, 0}}), "gif", 3, 2},
        {"BMP core header, by hand", bmpCoreHeader(300, 2), "bmp", 300, 2},
    };
    for (const Case& c : cases) {
        const auto header = readPictureHeader(c.bytes, "p");
        // ASSERT leaves the test here on failure, before the result is dereferenced below.
        ASSERT_TRUE(header.ok()) << c.what << ": " << header.message();
        EXPECT_EQ(header->format, c.format) << c.what;
        EXPECT_EQ(header->width, c.width) << c.what;
        EXPECT_EQ(header->height, c.height) << c.what;
    }
}

// The refusals are word for word those of the native programs' decoder.
TEST(PictureHeader, RefusesAsTheDecoderDoes) {
    const std::string text = "UBYTE code gm0[]={ 0x00 };\n";
    const Bytes cases[] = {
        {},
        Bytes(text.begin(), text.end()),
        testing::pngDeclaring(100000, 100000),
        testing::pngDeclaring(5000, 5000),
        testing::pngDeclaring(20000, 10),
        testing::twoColourGif(30000, 30000, {{0, 1}}),
        testing::twoColourGif(0, 0, {{}}),
    };
    // Both functions get the same bytes and name, so their messages can be compared whole. This
    // ties the two together but would not notice a change made to both alike; the literal text
    // after the loop pins the wording and the bounds.
    for (const Bytes& bytes : cases) {
        const auto header = readPictureHeader(bytes, "dir/logo.png");
        const auto decoded = decodePicture(bytes, "dir/logo.png");
        ASSERT_FALSE(header.ok()) << decoded.message();
        ASSERT_FALSE(decoded.ok());
        EXPECT_EQ(header.message(), decoded.message());
    }
    EXPECT_EQ(readPictureHeader(testing::pngDeclaring(100000, 100000), "bomb.png").message(),
              "bomb.png: the picture declares 100000x100000 pixels; at most 16777216 pixels and "
              "16384 a side are read");
}

TEST(PictureHeader, RefusesAHeaderCutShort) {
    // Each signature is intact, so the format is recognised and the complaint is about the header.
    // The PNG stops inside the IHDR name, the GIF has one of the two width bytes, the BMP ends
    // before its pixel offset, and the JPEG ends in its first segment, before any frame header.
    for (const Bytes& bytes :
         {Bytes{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H'},
          Bytes{'G', 'I', 'F', '8', '9', 'a', 1}, Bytes{'B', 'M', 0, 0},
          Bytes{0xFF, 0xD8, 0xFF, 0xE0, 0, 16, 'J', 'F'}}) {
        const auto header = readPictureHeader(bytes, "cut.png");
        ASSERT_FALSE(header.ok());
        EXPECT_EQ(header.message(),
                  "cut.png: the picture's header cannot be read (the file is damaged or cut "
                  "short)");
    }
}

}  // namespace
}  // namespace dotmold
