/*
 * Pins the strike file form from both sides. One string of bytes worked out by hand and one
 * StrikeFile built in code describe the same three glyphs, and the encoder and the decoder are
 * each checked against them separately, so a mistake made alike in both cannot cancel out. The
 * refusal tests start from the same pair, spoil one thing at a time and check the wording of the
 * message. The last test writes the bytes to a temporary file and reads them back as a
 * GlyphSource, through to pixels in a cell.
 */
#include "engine/strike_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/layout_fixtures.h"
#include "support/fixture_fonts.h"

namespace dotmold {
namespace {

using testing::gridOf;

// Three glyphs, worked out by hand: a space (no ink, advance 4), 'A' as a
// 3 x 2 box "#.#" / ".#." five rows up, 中 as a 2 x 2 box "##" / ".#" three
// rows up and one column left of the pen.
// Codes: 0x20 is 0x21 from -1; 0x41 is 0x21 on; 0x4E2D is 0x4DEC on, in 7-bit
// groups 0x6C, 0x1B, 0x01. Ink: 101 010 then 11 01, ten bits, 1010 1011 01:
// 0xAB 0x40.
const std::string kHandWorked =
    std::string("DMSF\x01\x08", 6) + std::string("\x07\x00\x01\x00\x08\x00", 6) + "\x01T" +
    std::string("\x03\x00\x00\x00", 4) + "\x21\x21\xEC\x9B\x01" +
    std::string("\x00\x00\x00\x00\x04", 5) + std::string("\x03\x02\x00\x05\x04", 5) +
    std::string("\x02\x02\xFF\x03\x08", 5) + "\xAB\x40";

FontGlyph glyphOf(const std::vector<std::string>& rows, int bearingX, int bearingY, int advance) {
    FontGlyph glyph;
    // With no rows the ink stays as FontGlyph makes it, which is what the decoder must give for
    // the space's 0 x 0 box.
    if (!rows.empty()) glyph.ink = gridOf(rows);
    glyph.bearingX = bearingX;
    glyph.bearingY = bearingY;
    glyph.advance = advance;
    // The form has one advance byte per glyph, in whole pixels, so the decoder has to work out
    // advance16 itself: 4 pixels must come back as 64.
    glyph.advance16 = advance * 16;
    return glyph;
}

// Each call builds a fresh strike, so a test can spoil its copy freely. The glyphs stand in
// ascending order of code, which the encoder insists on.
StrikeFile handWorkedStrike() {
    StrikeFile strike;
    strike.family = "T";
    strike.em = 8;
    strike.metrics = FontMetrics{7, 1, 8};
    strike.glyphs = {{U' ', glyphOf({}, 0, 0, 4)},
                     {U'A', glyphOf({"#.#", ".#."}, 0, 5, 4)},
                     {U'中', glyphOf({"##", ".#"}, -1, 3, 8)}};
    return strike;
}

void expectSameGlyph(const FontGlyph& got, const FontGlyph& expected) {
    EXPECT_EQ(got.ink, expected.ink);
    EXPECT_EQ(got.bearingX, expected.bearingX);
    EXPECT_EQ(got.bearingY, expected.bearingY);
    EXPECT_EQ(got.advance, expected.advance);
    EXPECT_EQ(got.advance16, expected.advance16);
}

TEST(StrikeFiles, WrittenAsWorkedByHand) {
    const Expected<std::string> bytes = encodeStrikeFile(handWorkedStrike());
    ASSERT_TRUE(bytes.ok()) << bytes.message();
    EXPECT_EQ(*bytes, kHandWorked);
}

TEST(StrikeFiles, ReadAsWorkedByHand) {
    const Expected<StrikeFile> strike = decodeStrikeFile(kHandWorked, "strike file t.strike");
    ASSERT_TRUE(strike.ok()) << strike.message();
    const StrikeFile expected = handWorkedStrike();
    EXPECT_EQ(strike->family, "T");
    EXPECT_EQ(strike->em, 8);
    EXPECT_EQ(strike->metrics.ascent, 7);
    EXPECT_EQ(strike->metrics.descent, 1);
    EXPECT_EQ(strike->metrics.lineHeight, 8);
    // Stops the test here on a wrong count, since the loop below indexes three glyphs.
    ASSERT_EQ(strike->glyphs.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(strike->glyphs[i].code, expected.glyphs[i].code);
        expectSameGlyph(strike->glyphs[i].glyph, expected.glyphs[i].glyph);
    }
}

TEST(StrikeFiles, EveryShortenedFileIsRefusedByName) {
    // Runs from the empty file to one byte short of the whole, so the cut falls once inside or
    // before every field, the ink included.
    for (std::size_t length = 0; length < kHandWorked.size(); ++length) {
        const Expected<StrikeFile> strike = decodeStrikeFile(
            std::string_view(kHandWorked).substr(0, length), "strike file t.strike");
        ASSERT_FALSE(strike.ok()) << length;
        // rfind from position 0 can only match at the start, so this checks that the message
        // begins with the name given to the decoder.
        EXPECT_EQ(strike.message().rfind("strike file t.strike is no strike file", 0), 0u)
            << strike.message();
    }
}

TEST(StrikeFiles, DamagedFilesAreRefused) {
    // Overwrites as many bytes as it is given, so the length and all later offsets stay as they
    // were.
    const auto with = [](std::size_t at, std::string bytes) {
        std::string damaged = kHandWorked;
        damaged.replace(at, bytes.size(), bytes);
        return damaged;
    };
    // Offsets into kHandWorked: magic 0, version 4, em 5, metrics 6, family 12, glyph count 14
    // (four bytes, low byte first), codes 18, glyph boxes 23 (five bytes each), ink 38. So 29 is
    // the height of 'A', and a zero at 19 repeats the code 0x20. FF FF 7F at 20 is a step of
    // 0x1FFFFF, far past U+10FFFF. A zero byte is built with std::string(1, '\0') because a
    // literal would end at it.
    const struct {
        const char* what;
        std::string bytes;
        const char* says;
    } cases[] = {
        {"another magic", with(0, "DMSG"), "it does not begin with DMSF"},
        {"version 2", with(4, "\x02"), "it is of version 2, not 1"},
        {"an em of 0", with(5, std::string(1, '\0')), "its em is 0 pixels"},
        {"four billion glyphs claimed", with(14, "\xFF\xFF\xFF\xFF"),
         "it claims 4294967295 glyphs, more than 1114112"},
        {"a thousand glyphs claimed", with(14, std::string("\xE8\x03\x00\x00", 4)),
         "it claims 1000 glyphs but is cut short"},
        {"a code given twice", with(19, std::string(1, '\0')), "its codes do not ascend"},
        {"a code past U+10FFFF", with(20, "\xFF\xFF\x7F"),
         "its codes are cut short or out of range"},
        {"a box 3 x 0", with(29, std::string(1, '\0')), "the glyph of U+0041 is 3 x 0"},
        {"a byte after the ink", kHandWorked + "x", "its ink takes 2 bytes, but 3 follow"},
    };
    for (const auto& damaged : cases) {
        const Expected<StrikeFile> strike = decodeStrikeFile(damaged.bytes, "strike file t.strike");
        ASSERT_FALSE(strike.ok()) << damaged.what;
        EXPECT_NE(strike.message().find(damaged.says), std::string::npos)
            << damaged.what << ": " << strike.message();
        // Whatever the damage, the message must also tell the user how to get a good file.
        EXPECT_NE(strike.message().find("make it again with dotmold-cli strike"),
                  std::string::npos);
    }
}

TEST(StrikeFiles, ValuesTheFormCannotHoldAreRefused) {
    StrikeFile strike = handWorkedStrike();
    // Bearings are kept in one signed byte, as the FF for -1 shows, so 128 is the first value too
    // large.
    strike.glyphs[1].glyph.bearingY = 128;
    Expected<std::string> bytes = encodeStrikeFile(strike);
    ASSERT_FALSE(bytes.ok());
    EXPECT_EQ(bytes.message(),
              "the glyph of U+0041 cannot be kept in a strike file: a bearing lies outside "
              "-128..127 pixels");
    // Starts again from a good strike, or the bearing of 128 would still be there to be refused.
    strike = handWorkedStrike();
    // With 'A' first, the space comes after a higher code, so the message names U+0020.
    std::swap(strike.glyphs[0], strike.glyphs[1]);
    bytes = encodeStrikeFile(strike);
    ASSERT_FALSE(bytes.ok());
    EXPECT_NE(bytes.message().find("U+0020 is out of order"), std::string::npos) << bytes.message();
}

// Placed by the rules of a bitmap font: 中 is a reference ideograph reaching
// 3 rows up and -1 down, so the baseline is floor((8 - 2) / 2) + 3 = row 6;
// 'A' five rows up tops row 1, and its 3 columns are centred at column 2.
TEST(StrikeFiles, GlyphsArePlacedAsABitmapFontIs) {
    testing::TempDir dir;
    const std::string path = dir.file("t.strike");
    testing::writeFile(path, testing::Bytes(kHandWorked.begin(), kHandWorked.end()));
    ASSERT_TRUE(namesStrikeFile(path));
    Expected<std::unique_ptr<GlyphSource>> source = openStrikeFile(path, CellSize{8, 8});
    ASSERT_TRUE(source.ok()) << source.message();
    const std::optional<Ink> ink = (*source)->ink(U'A');
    ASSERT_TRUE(ink);
    EXPECT_EQ(ink->top, 1);
    EXPECT_EQ(ink->left, 2);
    EXPECT_EQ(placeInk(U'A', *ink, {CellSize{8, 8}}).pixels,
              gridOf({"........", "..#.#...", "...#....", "........", "........", "........",
                      "........", "........"}));
    // A character the strike lacks gives no ink at all, not a blank glyph.
    EXPECT_FALSE((*source)->ink(U'B'));
    EXPECT_EQ((*source)->family(), "T");
    EXPECT_EQ((*source)->metrics().ascent, 7);
    EXPECT_EQ((*source)->name(), "font " + path);

    // A strike holds pixels for a single size and is not scaled, so another cell size is refused
    // with the size that would work.
    const Expected<std::unique_ptr<GlyphSource>> other = openStrikeFile(path, CellSize{12, 12});
    ASSERT_FALSE(other.ok());
    EXPECT_EQ(other.message(),
              "font " + path + " is a strike of 8 pixels, not 12; give --size 8 or another font");
}

}  // namespace
}  // namespace dotmold
