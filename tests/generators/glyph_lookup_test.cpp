/*
 * Checks the lookup that turns one character into a 16x16 glyph in the workspace's row and column
 * buffers. The tests write a font into a temporary folder, call loadChineseGlyph and compare a
 * buffer or the error text. Where a buffer is first filled with a marker value, the marker shows
 * that a successful lookup writes the whole glyph and that a failed one leaves the buffer alone.
 */
#include "generators/glyph_lookup.h"

#include <gtest/gtest.h>

#include "generators/workspace.h"
#include "support/fixture_fonts.h"

namespace dotmold {
namespace {

using testing::Bytes;
using testing::TempDir;

// Different values at the two ends reveal a read that starts a byte early or late. In row order
// byte 0 is the left half of row 0 and byte 31 the right half of row 15.
Bytes glyphWithFirstByte(std::uint8_t first, std::uint8_t last) {
    Bytes glyph(32, 0);
    glyph[0] = first;
    glyph[31] = last;
    return glyph;
}

// std::copy does not check the target, so the input must not be longer than a GlyphBuffer; a
// shorter one leaves zeros at the end.
GlyphBuffer toBuffer(const Bytes& bytes) {
    GlyphBuffer buffer{};
    std::copy(bytes.begin(), bytes.end(), buffer.begin());
    return buffer;
}

// The leading colons are needed: inside dotmold the plain name testing finds dotmold::testing, not
// GoogleTest's namespace.
class ChineseGlyphTest : public ::testing::Test {
  protected:
    Workspace ws;
    void SetUp() override { initWorkspace(ws); }
    TempDir dir;
};

TEST_F(ChineseGlyphTest, FindsTheSlotOfEachCode) {
    // 啊 is zone 16, position 1; 中 is 0xD6D0: zone 54, position 48.
    const int zhong = 53 * 94 + 47;
    // The last slot belongs to 0xB040. Taken as one 16-bit subtraction, 0xB040 - 0xA1A1 = 0x0E9F:
    // zone offset 14 after the borrow and position offset 0x9F = 159, so slot 14 * 94 + 159 =
    // 1475.
    testing::writeHzk16(dir.path(), {{0, glyphWithFirstByte(0x11, 0x12)},
                                     {15 * 94, glyphWithFirstByte(0x21, 0x22)},
                                     {zhong, glyphWithFirstByte(0x80, 0x01)},
                                     {8362, glyphWithFirstByte(0x41, 0x42)},
                                     {14 * 94 + 159, glyphWithFirstByte(0x51, 0x52)}});
    struct Case {
        const char* character;
        std::uint8_t first, last;
    };
    for (Case c : {Case{"　", 0x11, 0x12}, Case{"啊", 0x21, 0x22}, Case{"中", 0x80, 0x01},
                   Case{nullptr, 0x51, 0x52}}) {  // 0xB040: GBK, outside GB2312
        // A null character marks the case that is built from its code, because a std::string must
        // not be constructed from a null pointer.
        const std::string character =
            c.character ? std::string(c.character) : testing::cp936Character(0xB040);
        SCOPED_TRACE(character);
        ws.rowBytes.fill(0xEE);
        ASSERT_TRUE(loadChineseGlyph(ws, character, dir.path()).ok());
        EXPECT_EQ(ws.rowBytes, toBuffer(glyphWithFirstByte(c.first, c.last)));
    }
}

TEST_F(ChineseGlyphTest, BuildsTheColumnScanToo) {
    testing::writeHzk16(dir.path(), {{53 * 94 + 47, glyphWithFirstByte(0x80, 0x01)}});
    ws.columnBytes.fill(0xEE);
    ASSERT_TRUE(loadChineseGlyph(ws, "中", dir.path()).ok());
    GlyphBuffer expected{};
    expected[0] = 0x01;   // top-left pixel: column 0, bit 0
    expected[31] = 0x80;  // bottom-right pixel: column 15 of the bottom band, bit 7
    EXPECT_EQ(ws.columnBytes, expected);
}

TEST_F(ChineseGlyphTest, LongerFontFilesGiveTheSameGlyphs) {
    // 0xF7FE (齄) is the last code of GB2312: zone 87, position 94.
    testing::writeHzk16(dir.path(), {{86 * 94 + 93, glyphWithFirstByte(0x41, 0x42)}}, 300'000);
    ASSERT_TRUE(loadChineseGlyph(ws, testing::cp936Character(0xF7FE), dir.path()).ok());
    EXPECT_EQ(ws.rowBytes, toBuffer(glyphWithFirstByte(0x41, 0x42)));
}

TEST_F(ChineseGlyphTest, FailuresNameTheFileOrTheCharacter) {
    const std::string path = dir.file("Hzk16.fnb");
    Status missing = loadChineseGlyph(ws, "中", dir.path());
    ASSERT_FALSE(missing.ok());
    EXPECT_NE(missing.message().find(path), std::string::npos) << missing.message();

    // 8363 glyphs of 32 bytes take 267,616 bytes, so this file is one byte short of that. The
    // glyph of 中 ends far earlier, at byte 160,959, yet the lookup must still fail: the size of
    // the whole file counts, not just the slot.
    testing::writeHzk16(dir.path(), {}, 267'615);
    Status shortFile = loadChineseGlyph(ws, "中", dir.path());
    ASSERT_FALSE(shortFile.ok());
    EXPECT_NE(shortFile.message().find(path), std::string::npos);
    EXPECT_NE(shortFile.message().find("267615"), std::string::npos) << shortFile.message();

    // With a complete font in place again, the failures below can only come from the character.
    testing::writeHzk16(dir.path(), {});
    for (const std::string& outside :
         {testing::cp936Character(0x8140), testing::cp936Character(0xA0A1), std::string("A"),
          std::string(1, '\0')}) {
        ws.rowBytes.fill(0x77);
        ASSERT_FALSE(outside.empty());
        Status result = loadChineseGlyph(ws, outside, dir.path());
        ASSERT_FALSE(result.ok()) << outside;
        EXPECT_NE(result.message().find("字库中没有"), std::string::npos) << result.message();
        EXPECT_EQ(ws.rowBytes[0], 0x77) << "buffers changed on failure";
    }
    Status noCode = loadChineseGlyph(ws, "😀", dir.path());
    ASSERT_FALSE(noCode.ok());
    EXPECT_NE(noCode.message().find("😀"), std::string::npos);
}

TEST_F(ChineseGlyphTest, ADirectoryInPlaceOfTheFont) {
    std::filesystem::create_directory(dir.file("Hzk16.fnb"));
    Status result = loadChineseGlyph(ws, "中", dir.path());
    ASSERT_FALSE(result.ok());
    // This is the system's text for EISDIR on POSIX platforms, so the check depends on that
    // wording reaching the message.
    EXPECT_NE(result.message().find("Is a directory"), std::string::npos) << result.message();
}

}  // namespace
}  // namespace dotmold
