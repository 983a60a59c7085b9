/*
 * Runs generateChineseLibrary on fonts written to a temporary directory and checks the image file,
 * the text boxes and the messages it leaves. Settings go into the Workspace first, press() then
 * runs the command, and the file found under the expected name is read back. A sparse font is
 * compared with bytes worked out by hand, random fonts with conversions the tests compute
 * themselves. Scan mode and byte reverse persist in the workspace from one press to the next, so
 * the loops over settings reset it on each pass.
 */
#include "library/chinese_library.h"
#include "generators/command_context.h"

#include <gtest/gtest.h>

#include <random>

#include "core/memory_text_boxes.h"
#include "generators/workspace.h"
#include "library/library_fixture.h"
#include "support/fixture_glyphs.h"

namespace dotmold {
namespace {

using testing::Bytes;
using testing::SparseGlyph;
using testing::TempDir;

constexpr int kFirstSlot = 0;     // 　 = 0xA1A1
constexpr int kDenseSlot = 1409;  // zone 15, position 94: every pixel set
constexpr int kAhSlot = 1410;     // 啊 = 0xB0A1: zone 16, position 1
constexpr int kLastSlot = 8362;   // zone 89, position 91: the last 32 bytes

// Its pixels (x, y) are (0, 0), (9, 2), (3, 9) and (15, 15), one in each quarter of the glyph, so
// swapped halves or mixed-up axes change the bytes.
const testing::Drawing& kAh = testing::kFourPixelGlyph;
// The four pixels down column 3 fall into four row bytes but share a single column byte, which
// tells the two scan directions apart.
const testing::Drawing& kLast = testing::kBarGlyph;

// One pixel at (0, 0) touches byte 0 alone in each variant: as 0x80, or as 0x01 where the top or
// left pixel is the low bit.
const testing::Drawing kTopLeft = {
    "#...............", "................", "................", "................",
    "................", "................", "................", "................",
    "................", "................", "................", "................",
    "................", "................", "................", "................",
};

// The slots' bytes in the image, worked out by hand from the drawings.
struct Variant {
    const char* name;
    bool horizontal;
    bool byteReverse;
    const char* fileName;
    // The three glyphs belong to kFirstSlot, kAhSlot and kLastSlot. A byte index left out is
    // expected to be zero, because sparseImage starts from a zeroed image.
    SparseGlyph first;
    SparseGlyph ah;
    SparseGlyph last;
};

// Pixel (9, 2) of kAh as an example: in row scan it is in byte 2 * 2 + 9 / 8 = 5 with mask 0x80 >>
// 1 = 0x40, or 0x02 mirrored. In column scan it is in byte 16 * (2 / 8) + 9 = 9, as bit 7 - 2 = 5
// (0x20) or bit 2 (0x04).
const Variant kVariants[] = {
    {"row scan, MSB left",
     true,
     false,
     "Hzk16中文字库_横向取模.bin",
     {{0, 0x80}},
     {{0, 0x80}, {5, 0x40}, {18, 0x10}, {31, 0x01}},
     {{0, 0x10}, {2, 0x10}, {4, 0x10}, {6, 0x10}, {25, 0x08}}},
    {"row scan, LSB left",
     true,
     true,
     "Hzk16中文字库_横向取模_字节倒序.bin",
     {{0, 0x01}},
     {{0, 0x01}, {5, 0x02}, {18, 0x08}, {31, 0x80}},
     {{0, 0x08}, {2, 0x08}, {4, 0x08}, {6, 0x08}, {25, 0x10}}},
    // Vertical scan without byte reverse: the column bytes reversed, MSB = top pixel.
    {"column scan, MSB top",
     false,
     false,
     "Hzk16中文字库_纵向取模.bin",
     {{0, 0x80}},
     {{0, 0x80}, {9, 0x20}, {19, 0x40}, {31, 0x01}},
     {{3, 0xF0}, {28, 0x08}}},
    // Vertical scan with byte reverse: the column bytes unreversed, LSB = top pixel.
    {"column scan, LSB top",
     false,
     true,
     "Hzk16中文字库_纵向取模_字节倒序.bin",
     {{0, 0x01}},
     {{0, 0x01}, {9, 0x04}, {19, 0x02}, {31, 0x80}},
     {{3, 0x0F}, {28, 0x10}}},
};

// A full glyph has the same bytes in all four variants, so one expectation serves them all.
SparseGlyph allSet() {
    SparseGlyph glyph;
    for (int i = 0; i < 32; ++i) glyph[i] = 0xFF;
    return glyph;
}

// Bit k becomes bit 7 - k, worked out bit by bit.
std::uint8_t mirrored(std::uint8_t b) {
    std::uint8_t result = 0;
    for (int k = 0; k < 8; ++k) {
        // For 0x40, k = 6 is the only set bit and 0x80 >> 6 gives 0x02.
        if (b & (1 << k)) result = static_cast<std::uint8_t>(result | (0x80 >> k));
    }
    return result;
}

// The address formula with 啊 as an example: 0xB0A1 - 0xA0A0 is zone 16, position 1, so its glyph
// starts at (94 * 15 + 0) * 32 = 45120, which is slot 1410.
std::string statusLines(const std::string& path) {
    return "已创建文件：" + path +
           "\r\n"
           "地址计算： 字模地址 = (94*(区号-1)+(位号-1))*32\r\n"
           "           区位码 = 汉字机内码 - 0xA0A0\r\n";
}

class ChineseLibraryTest : public ::testing::Test {
  protected:
    Workspace ws;
    void SetUp() override {
        freshWorkspace();
        testing::writeHzk16(dir.path(), {{kFirstSlot, testing::rowScanBytes(kTopLeft)},
                                         {kDenseSlot, Bytes(32, 0xFF)},
                                         {kAhSlot, testing::rowScanBytes(kAh)},
                                         {kLastSlot, testing::rowScanBytes(kLast)}});
    }
    // Returns to the initial settings. The fill patterns must come after initWorkspace, or it
    // could overwrite them.
    void freshWorkspace() {
        ws = Workspace{};
        initWorkspace(ws);
        // Whatever the buffers held before must not reach the image.
        ws.rowBytes.fill(0xAA);
        ws.columnBytes.fill(0x55);
    }
    // The same boxes object is passed twice, so a test reads the results from the object that also
    // held the input.
    void press() { generateChineseLibrary(CommandContext{boxes, boxes, dir.path(), ws}); }
    std::string path(const std::string& name) const { return dir.path().string() + "/" + name; }

    TempDir dir;
    // Input, result and status texts. The input holds a space and a line break on purpose: the
    // library command has to run whatever is typed there, and append to the status without
    // touching the result.
    MemoryTextBoxes boxes{"a b\r\n中", "keep", "status\r\n"};
};

TEST_F(ChineseLibraryTest, FourVariantsOfTheImage) {
    for (const Variant& variant : kVariants) {
        SCOPED_TRACE(variant.name);
        freshWorkspace();
        setScanMode(ws, variant.horizontal);
        // Called only to switch byte reverse on: switching it off explicitly after it was on
        // changes the file name, as ClearedByteReverseAddsASpaceToTheNameOnly shows.
        if (variant.byteReverse) setByteReverse(ws, true);
        boxes = MemoryTextBoxes("a b\r\n中", "keep", "status\r\n");
        press();

        EXPECT_TRUE(boxes.messages().empty());
        EXPECT_EQ(boxes.readText(Box::Result), "keep");
        EXPECT_EQ(boxes.readText(Box::Status), "status\r\n" + statusLines(path(variant.fileName)));
        const Bytes expected = testing::sparseImage({{kFirstSlot, variant.first},
                                                     {kDenseSlot, allSet()},
                                                     {kAhSlot, variant.ah},
                                                     {kLastSlot, variant.last}});
        EXPECT_EQ(testing::imageDifference(testing::readFile(path(variant.fileName)), expected),
                  "");
        if (!variant.horizontal) {
            // The buffers served as scratch and hold the last glyph.
            EXPECT_EQ(Bytes(ws.rowBytes.begin(), ws.rowBytes.end()), testing::rowScanBytes(kLast));
        }
        // With the image gone only the font may remain, which shows that the press left no second
        // file. It also keeps one variant's output out of the next pass.
        std::filesystem::remove(path(variant.fileName));
        EXPECT_EQ(testing::entries(dir.path()), std::set<std::string>{"Hzk16.fnb"});
    }
}

TEST_F(ChineseLibraryTest, ClearedByteReverseAddsASpaceToTheNameOnly) {
    setByteReverse(ws, true);
    setByteReverse(ws, false);
    press();
    // Mind the space before ".bin": it is what remains of a byte reverse that was switched on and
    // off again.
    const std::string name = "Hzk16中文字库_横向取模 .bin";
    EXPECT_EQ(boxes.readText(Box::Status), "status\r\n" + statusLines(path(name)));
    // Row scan without byte reverse is the font's own layout, so the image is a plain copy of it.
    EXPECT_EQ(testing::readFile(path(name)), testing::readFile(dir.file("Hzk16.fnb")));

    // Changing the scan mode does not reset the cleared byte reverse, so the space shows up in
    // this name too.
    setScanMode(ws, false);
    press();
    EXPECT_TRUE(std::filesystem::exists(path("Hzk16中文字库_纵向取模 .bin")));
}

TEST_F(ChineseLibraryTest, HorizontalImagesOfALongerRandomFont) {
    // The 1000 bytes beyond the last slot must be ignored, not copied or rejected.
    Bytes font(testing::kImageSize + 1000);
    // A fixed seed gives the same font on each run, so a failure can be reproduced.
    std::mt19937 random(4);
    for (std::uint8_t& byte : font) byte = static_cast<std::uint8_t>(random());
    testing::writeFile(dir.file("Hzk16.fnb"), font);

    press();
    const Bytes plain = testing::readFile(path("Hzk16中文字库_横向取模.bin"));
    // The font is cut to the image's own length here, so this comparison alone would accept a
    // short image. The size check below closes that gap.
    EXPECT_EQ(testing::imageDifference(plain, Bytes(font.begin(), font.begin() + plain.size())),
              "");
    EXPECT_EQ(plain.size(), testing::kImageSize);

    setByteReverse(ws, true);
    press();
    Bytes mirroredFont(font.begin(), font.begin() + testing::kImageSize);
    for (std::uint8_t& byte : mirroredFont) byte = mirrored(byte);
    EXPECT_EQ(testing::imageDifference(
                  testing::readFile(path("Hzk16中文字库_横向取模_字节倒序.bin")), mirroredFont),
              "");
}

// Every pixel of every glyph of a random font, in both column-scan images:
// pixel (x, y) of slot n is bit y mod 8 (byte reverse) or bit 7 - y mod 8 (not)
// of byte 32n + 16 * (y / 8) + x.
TEST_F(ChineseLibraryTest, VerticalImagesOfARandomFontPixelByPixel) {
    Bytes font(testing::kImageSize);
    std::mt19937 random(1223);
    for (std::uint8_t& byte : font) byte = static_cast<std::uint8_t>(random());
    testing::writeFile(dir.file("Hzk16.fnb"), font);

    for (const bool byteReverse : {false, true}) {
        SCOPED_TRACE(byteReverse ? "byte reverse" : "no byte reverse");
        freshWorkspace();
        setScanMode(ws, false);
        if (byteReverse) setByteReverse(ws, true);
        press();
        const Bytes image = testing::readFile(path(
            byteReverse ? "Hzk16中文字库_纵向取模_字节倒序.bin" : "Hzk16中文字库_纵向取模.bin"));
        // Fatal, because the loops below index the image up to its last byte.
        ASSERT_EQ(image.size(), testing::kImageSize);
        for (std::size_t slot = 0; slot < testing::kImageSize / 32; ++slot) {
            for (int y = 0; y < 16; ++y) {
                const int bit = byteReverse ? y % 8 : 7 - y % 8;
                for (int x = 0; x < 16; ++x) {
                    // The font keeps two bytes per row with the leftmost pixel in the high bit.
                    // Pixel (9, 2) is mask 0x40 of font byte 5, and must equal bit 5 (no byte
                    // reverse) or bit 2 (byte reverse) of image byte 9.
                    const bool pixel = font[32 * slot + 2 * y + x / 8] & (0x80 >> (x % 8));
                    const bool column = image[32 * slot + 16 * (y / 8) + x] & (1 << bit);
                    ASSERT_EQ(pixel, column) << "slot " << slot << " x " << x << " y " << y;
                }
            }
        }
        // The buffers hold the last glyph: its row bytes and their column bytes.
        const Bytes last(font.end() - 32, font.end());
        EXPECT_EQ(Bytes(ws.rowBytes.begin(), ws.rowBytes.end()), last);
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 16; ++x) {
                const bool pixel = last[2 * y + x / 8] & (0x80 >> (x % 8));
                // The column bytes in the workspace have the top pixel in the low bit in both
                // passes. The flipped order without byte reverse appears in the file only.
                ASSERT_EQ(pixel, bool(ws.columnBytes[16 * (y / 8) + x] & (1 << (y % 8))));
            }
        }
    }
}

TEST_F(ChineseLibraryTest, PressingAgainReplacesTheFileAndAddsAnotherSetOfLines) {
    setScanMode(ws, false);
    press();
    const std::string name = path("Hzk16中文字库_纵向取模.bin");
    const Bytes first = testing::readFile(name);
    press();
    EXPECT_EQ(testing::readFile(name), first);
    // The file is replaced, but the status text grows by one set of lines for each press.
    EXPECT_EQ(boxes.readText(Box::Status), "status\r\n" + statusLines(name) + statusLines(name));
    EXPECT_EQ(testing::entries(dir.path()),
              (std::set<std::string>{"Hzk16.fnb", "Hzk16中文字库_纵向取模.bin"}));
}

TEST_F(ChineseLibraryTest, UnusableFontNamesTheFileAndChangesNothing) {
    const std::string font = dir.file("Hzk16.fnb");
    const std::string image = path("Hzk16中文字库_横向取模.bin");
    const Bytes oldImage(testing::kImageSize, 0x5A);
    struct Case {
        const char* name;
        // A plain function pointer is enough, since the lambdas below capture nothing.
        void (*make)(const std::string& font);
    };
    const Case cases[] = {
        {"missing", [](const std::string& f) { std::filesystem::remove(f); }},
        {"one byte short",
         [](const std::string& f) { testing::writeFile(f, Bytes(testing::kImageSize - 1, 1)); }},
        {"a directory", [](const std::string& f) { std::filesystem::create_directory(f); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case may have left a file or a directory under this name, and remove_all
        // copes with both and with nothing at all.
        std::filesystem::remove_all(font);
        c.make(font);
        testing::writeFile(image, oldImage);
        // Taken after the case is set up, so that the unusable font itself counts as part of the
        // unchanged state.
        const std::set<std::string> before = testing::entries(dir.path());
        boxes = MemoryTextBoxes("", "keep", "status\r\n");
        press();
        ASSERT_EQ(boxes.messages().size(), 1u);
        EXPECT_NE(boxes.messages()[0].find(font), std::string::npos) << boxes.messages()[0];
        EXPECT_EQ(boxes.readText(Box::Status), "status\r\n");
        // An image from an earlier run must survive when the font cannot be used.
        EXPECT_EQ(testing::readFile(image), oldImage);
        EXPECT_EQ(testing::entries(dir.path()), before);
    }
}

}  // namespace
}  // namespace dotmold
