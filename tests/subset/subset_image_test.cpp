#include "subset/subset_image.h"

#include <gtest/gtest.h>

namespace dotmold {
namespace {

// Two 8x2 glyphs keyed by GB2312 codes: 啊 0xB0A1 and 中 0xD6D0.
SubsetFont twoGlyphs() {
    SubsetFont font;
    font.codes = CodeKind::Gb2312;
    font.width = 8;
    font.height = 2;
    font.bytesPerGlyph = 2;
    font.layout = "rows-msb";
    font.glyphs = {{0xB0A1, "啊", {0x81, 0x42}}, {0xD6D0, "中", {0xFF, 0x00}}};
    return font;
}

// The image of twoGlyphs(), worked out field by field.
const Bytes kTwoGlyphsImage = {
    'D',  'M',  'S',  'F',                       // magic
    0x01, 0x01, 0x02, 0x08,                      // version 1, gb2312, 2-byte codes, L = 8
    0x08, 0x00, 0x02, 0x00,                      // 8 wide, 2 tall
    0x02, 0x00, 0x00, 0x00,                      // 2 bytes a glyph
    0x02, 0x00, 0x00, 0x00,                      // 2 glyphs
    0x24, 0x00, 0x00, 0x00,                      // code table at 28 + 8 = 36
    0x28, 0x00, 0x00, 0x00,                      // glyphs at 36 + 2 * 2 = 40
    'r',  'o',  'w',  's',  '-', 'm', 's', 'b',  // layout
    0xA1, 0xB0, 0xD0, 0xD6,                      // codes, little-endian
    0x81, 0x42, 0xFF, 0x00,                      // glyph records
};

TEST(SubsetImage, WritesTheDocumentedFormat) {
    EXPECT_EQ(subsetImage(twoGlyphs()), kTwoGlyphsImage);
}

TEST(SubsetImage, PadsToFourBytesAndWidensCodesAboveFfff) {
    SubsetFont font;
    font.codes = CodeKind::Unicode;
    font.width = 3;
    font.height = 3;
    font.bytesPerGlyph = 3;
    font.layout = "rows";  // any printable text: the image does not interpret it
    font.glyphs = {{0x4E2D, "中", {0xE0, 0x40, 0xE0}}, {0x1F600, "😀", {0x00, 0xA0, 0x00}}};
    const Bytes expected = {
        'D',  'M',  'S',  'F',  0x01, 0x03, 0x04, 0x04,  // unicode, 4-byte codes, L = 4
        0x03, 0x00, 0x03, 0x00, 0x03, 0x00, 0x00, 0x00,  // 3x3, 3 bytes a glyph
        0x02, 0x00, 0x00, 0x00, 0x20, 0x00, 0x00, 0x00,  // 2 glyphs, table at 32
        0x28, 0x00, 0x00, 0x00,                          // glyphs at 32 + 8 = 40
        'r',  'o',  'w',  's',                           //
        0x2D, 0x4E, 0x00, 0x00, 0x00, 0xF6, 0x01, 0x00,  // U+4E2D, U+1F600
        0xE0, 0x40, 0xE0, 0x00, 0xA0, 0x00,              //
    };
    EXPECT_EQ(subsetImage(font), expected);

    font.layout = "pages";   // 28 + 5 = 33: three zero bytes up to 36
    font.glyphs.pop_back();  // one 2-byte code: 36 + 2 = 38, two zero bytes up to 40
    const Bytes image = subsetImage(font);
    ASSERT_EQ(image.size(), 43u);
    EXPECT_EQ(image[20], 36);
    EXPECT_EQ(image[24], 40);
    EXPECT_EQ(image[6], 2);
    EXPECT_EQ(Bytes(image.begin() + 33, image.begin() + 40), (Bytes{0, 0, 0, 0x2D, 0x4E, 0, 0}));
}

TEST(SubsetImage, ReadsWhatItWrites) {
    Expected<SubsetFont> read = readSubsetImage(kTwoGlyphsImage);
    ASSERT_TRUE(read.ok()) << read.message();
    EXPECT_EQ(read->codes, CodeKind::Gb2312);
    EXPECT_EQ(read->width, 8);
    EXPECT_EQ(read->height, 2);
    EXPECT_EQ(read->bytesPerGlyph, 2u);
    EXPECT_EQ(read->layout, "rows-msb");
    ASSERT_EQ(read->glyphs.size(), 2u);
    EXPECT_EQ(read->glyphs[0].code, 0xB0A1u);
    EXPECT_EQ(read->glyphs[1].code, 0xD6D0u);
    EXPECT_EQ(read->glyphs[1].bytes, (Bytes{0xFF, 0x00}));

    SubsetFont empty = twoGlyphs();
    empty.glyphs.clear();
    Expected<SubsetFont> none = readSubsetImage(subsetImage(empty));
    ASSERT_TRUE(none.ok()) << none.message();
    EXPECT_TRUE(none->glyphs.empty());
}

TEST(SubsetImage, RefusesWhatIsNotExactlyTheFormat) {
    struct Case {
        const char* what;
        std::size_t offset;  // the byte changed
        int value;           // its new value; -1 cuts the image there, -2 adds a byte
        const char* said;
    };
    for (const Case& c : {
             Case{"magic", 0, 'X', "DMSF"},
             Case{"version", 4, 3, "version 3"},
             Case{"version 2 without widths", 4, 2, "glyph offset 40 (offset 24) should be 44"},
             Case{"code kind", 5, 4, "code kind 4"},
             Case{"4-byte GB2312 codes", 6, 4, "do not fit gb2312"},
             Case{"layout length", 7, 9, "code table offset"},
             Case{"bytes a glyph", 12, 3, "is not 2 glyphs of 3 bytes"},
             Case{"no bytes a glyph", 12, 0, "size"},
             Case{"glyph count", 16, 3, "glyph offset"},
             Case{"huge glyph count", 19, 0xFF, "too short"},
             Case{"table offset", 20, 0x28, "code table offset 40"},
             Case{"glyph offset", 24, 0x2C, "glyph offset 44"},
             Case{"codes out of order", 37, 0xD7, "not strictly increasing"},
             Case{"layout not printable", 30, 0x07, "printable"},
             Case{"cut short", 43, -1, "size 43"},
             Case{"a byte more", 44, -2, "size 45"},
             Case{"header cut short", 20, -1, "header"},
         }) {
        SCOPED_TRACE(c.what);
        Bytes image = kTwoGlyphsImage;
        if (c.value == -1) {
            image.resize(c.offset);
        } else if (c.value == -2) {
            image.push_back(0);
        } else {
            image[c.offset] = static_cast<std::uint8_t>(c.value);
        }
        Expected<SubsetFont> read = readSubsetImage(image);
        ASSERT_FALSE(read.ok());
        EXPECT_NE(read.message().find(c.said), std::string::npos) << read.message();
    }
}

// A half-width A (0x41, 4 of 8 columns) and 中 (0xD6D0) the full 8.
const Bytes kHalfWidthImage = {
    'D',  'M',  'S',  'F',                       // magic
    0x02, 0x01, 0x02, 0x08,                      // version 2 (widths), gb2312, 2-byte codes, L = 8
    0x08, 0x00, 0x02, 0x00,                      // 8 wide, 2 tall
    0x02, 0x00, 0x00, 0x00,                      // 2 bytes a glyph
    0x02, 0x00, 0x00, 0x00,                      // 2 glyphs
    0x24, 0x00, 0x00, 0x00,                      // code table at 28 + 8 = 36
    0x2C, 0x00, 0x00, 0x00,                      // glyphs at 40 + 2 (widths), rounded: 44
    'r',  'o',  'w',  's',  '-', 'm', 's', 'b',  // layout
    0x41, 0x00, 0xD0, 0xD6,                      // codes: A by its one byte, 中
    0x04, 0x08, 0x00, 0x00,                      // widths at 36 + 4 = 40, then padding
    0xF0, 0x90, 0xFF, 0x00,                      // glyph records
};

TEST(SubsetImage, HoldsTheWidthsWhenTheyDiffer) {
    SubsetFont font = twoGlyphs();
    font.glyphs = {{0x41, "A", {0xF0, 0x90}, 4}, {0xD6D0, "中", {0xFF, 0x00}}};
    EXPECT_EQ(subsetImage(font), kHalfWidthImage);
    Expected<SubsetFont> read = readSubsetImage(kHalfWidthImage);
    ASSERT_TRUE(read.ok()) << read.message();
    ASSERT_EQ(read->glyphs.size(), 2u);
    EXPECT_EQ(read->glyphs[0].width, 4);
    EXPECT_EQ(read->glyphs[1].width, 0);  // the font's
    EXPECT_EQ(read->glyphs[0].bytes, (Bytes{0xF0, 0x90}));

    struct Case {
        std::size_t offset;
        std::uint8_t value;
        const char* said;
    };
    for (const Case& c : {Case{40, 0, "the width 0 at offset 40 is not 1 to 8"},
                          Case{41, 9, "the width 9 at offset 41 is not 1 to 8"},
                          Case{40, 8, "every glyph is the font's width"},
                          Case{42, 1, "padding byte at offset 42"}}) {
        SCOPED_TRACE(c.said);
        Bytes image = kHalfWidthImage;
        image[c.offset] = c.value;
        Expected<SubsetFont> refused = readSubsetImage(image);
        ASSERT_FALSE(refused.ok());
        EXPECT_NE(refused.message().find(c.said), std::string::npos) << refused.message();
    }
}

TEST(SubsetImage, RefusesNonZeroPadding) {
    SubsetFont font = twoGlyphs();
    font.layout = "pages";
    Bytes image = subsetImage(font);
    image[34] = 1;
    Expected<SubsetFont> read = readSubsetImage(image);
    ASSERT_FALSE(read.ok());
    EXPECT_NE(read.message().find("offset 34"), std::string::npos) << read.message();
}

TEST(SubsetFont, ChecksWhatTheOutputsRelyOn) {
    EXPECT_TRUE(checkSubsetFont(twoGlyphs()).ok());
    SubsetFont font = twoGlyphs();
    font.glyphs[1].bytes.push_back(0);
    EXPECT_FALSE(checkSubsetFont(font).ok());
    font = twoGlyphs();
    font.glyphs[1].code = 0xB0A1;
    EXPECT_FALSE(checkSubsetFont(font).ok());
    font = twoGlyphs();
    font.bytesPerGlyph = 1;
    for (SubsetGlyph& glyph : font.glyphs) glyph.bytes.resize(1);
    EXPECT_FALSE(checkSubsetFont(font).ok());  // 8x2 pixels need 2 bytes
    font = twoGlyphs();
    font.glyphs[1].code = 0x10000;
    EXPECT_FALSE(checkSubsetFont(font).ok());  // GB2312 codes take 16 bits

    // 2 bytes a code, 2 a glyph.
    EXPECT_EQ(twoGlyphs().totalBytes(), 8u);
}

}  // namespace
}  // namespace dotmold
