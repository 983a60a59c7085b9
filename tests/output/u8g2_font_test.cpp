#include <gtest/gtest.h>

#include "output/u8g2_font.h"

namespace dotmold::output {
namespace {

using Bytes = std::vector<std::uint8_t>;

FontGlyph glyphOf(char32_t code, int left, int bottom, int advance,
                  const std::vector<std::string>& rows) {
    FontGlyph glyph{code,
                    rows.empty() ? 0 : static_cast<int>(rows.front().size()),
                    static_cast<int>(rows.size()),
                    left,
                    bottom,
                    advance,
                    -1,
                    {}};
    for (const std::string& row : rows) {
        for (char c : row) glyph.levels.push_back(c == '#' ? 1 : 0);
    }
    return glyph;
}

// Three glyphs: a space, 'A' and one above 0xFF with ink below the baseline.
BitmapFont threeGlyphs() {
    BitmapFont font;
    font.glyphs = {glyphOf(U' ', 0, 0, 2, {}), glyphOf(U'A', 0, 0, 4, {".#.", "#.#", "###"}),
                   glyphOf(U'中', 1, -1, 3, {"#", "#"})};
    return font;
}

// Worked by hand. Field widths: w and h 2 bits (largest 3), x 2 bits signed
// (0..1), y 1 bit (-1..0), dx 4 bits (up to 4). Run widths: zeros 2, ones 3
// make 53 bits in all, fewer than any other pair of 2..6.
//   ' ': w 0, h 0, x 0+2, y 0+1, dx 2+8, no runs, end bit 0:
//        bits 00 00 01 1 0101 0 (first bit first) -> 0x60 0x05
//   'A': 11 11 01 1 0011, runs (1,1) = 10 100, repeat 1, new pair 0 then
//        (1,4) = 10 001, end 0 -> 0x6F 0x2E 0x45
//   中:  10 01 11 0 1101, runs (0,2) = 00 010, end 0 -> 0xB9 0x45 0x00
const Bytes kThreeGlyphs = {
    0x03, 0x00, 0x02, 0x03, 0x02, 0x02, 0x02, 0x01, 0x04,  // count, mode, bit widths
    0x03, 0x03, 0x00, 0xFF,                                // font box 3x3 at 0,-1
    0x03, 0x00, 0x03, 0x00,                                // 'A' up 3, no 'g', '(' as 'A'
    0x00, 0x04, 0x00, 0x00, 0x00, 0x0B,                    // 'A' at 4, no 'a', Unicode at 11
    0x20, 0x04, 0x60, 0x05,                                // ' '
    0x41, 0x05, 0x6F, 0x2E, 0x45,                          // 'A'
    0x00, 0x00,                                            // end of the first part
    0x00, 0x04, 0xFF, 0xFF,                                // lookup: skip 4, last entry
    0x4E, 0x2D, 0x06, 0xB9, 0x45, 0x00,                    // 中
    0x00, 0x00,                                            // end of the font
};

TEST(U8g2Font, ThreeGlyphsGiveTheBytesWorkedByHand) {
    const Expected<Bytes> bytes = encodeU8g2Font(threeGlyphs());
    ASSERT_TRUE(bytes.ok()) << bytes.message();
    EXPECT_EQ(*bytes, kThreeGlyphs);
}

TEST(U8g2Font, TheBytesWorkedByHandDecodeToTheGlyphs) {
    const Expected<BitmapFont> font = decodeU8g2Font(kThreeGlyphs);
    ASSERT_TRUE(font.ok()) << font.message();
    EXPECT_EQ(font->glyphs, threeGlyphs().glyphs);
}

// Many glyphs above 0xFF: the lookup table has an entry for every 100, and
// u8g2's search through it must reach each glyph (the decoder checks that).
TEST(U8g2Font, LookupTableLeadsToEveryGlyphOfLargeFonts) {
    for (int count : {99, 100, 101, 202, 250, 1000, 3000}) {
        BitmapFont font;
        font.glyphs.push_back(glyphOf(U'A', 0, 0, 4, {"##", "#."}));
        for (int k = 0; k < count; ++k) {
            const std::string row(static_cast<std::size_t>(1 + k % 5), '#');
            font.glyphs.push_back(glyphOf(static_cast<char32_t>(0x4E00 + 3 * k), k % 3, -(k % 2), 6,
                                          {row, "#" + std::string(row.size() - 1, '.'), row}));
        }
        const Expected<Bytes> bytes = encodeU8g2Font(font);
        ASSERT_TRUE(bytes.ok()) << bytes.message();
        const std::size_t unicode = kU8g2HeaderBytes + ((*bytes)[21] << 8 | (*bytes)[22]);
        const std::size_t entries = std::max(1, count / 100);
        EXPECT_EQ(((*bytes)[unicode] << 8 | (*bytes)[unicode + 1]), static_cast<int>(entries * 4))
            << count;
        const std::size_t last = unicode + entries * 4 - 4;
        EXPECT_EQ(((*bytes)[last + 2] << 8 | (*bytes)[last + 3]), 0xFFFF) << count;
        const Expected<BitmapFont> decoded = decodeU8g2Font(*bytes);
        ASSERT_TRUE(decoded.ok()) << count << ": " << decoded.message();
        EXPECT_EQ(decoded->glyphs, font.glyphs) << count;
    }
}

TEST(U8g2Font, LongRunsAreSplitAndStillDecode) {
    // A 40x3 bar: runs far longer than any 6-bit field.
    BitmapFont font;
    font.glyphs = {glyphOf(U'-', 0, 1, 41,
                           {std::string(40, '#'), std::string(40, '.'), std::string(40, '#')})};
    const Expected<Bytes> bytes = encodeU8g2Font(font);
    ASSERT_TRUE(bytes.ok()) << bytes.message();
    const Expected<BitmapFont> decoded = decodeU8g2Font(*bytes);
    ASSERT_TRUE(decoded.ok()) << decoded.message();
    EXPECT_EQ(decoded->glyphs, font.glyphs);
}

TEST(U8g2Font, FontsU8g2CannotHoldAreRefusedNamingTheGlyph) {
    BitmapFont grey = threeGlyphs();
    grey.bpp = 4;
    EXPECT_NE(encodeU8g2Font(grey).message().find("1 bit a pixel"), std::string::npos);

    BitmapFont wide = threeGlyphs();
    wide.glyphs.push_back(glyphOf(U'😀', 0, 0, 8, {"#"}));
    EXPECT_NE(encodeU8g2Font(wide).message().find("U+1F600"), std::string::npos);

    BitmapFont big;
    std::vector<std::string> speckled;
    for (int y = 0; y < 60; ++y) {
        std::string row;
        for (int x = 0; x < 60; ++x) row += (x * x + 3 * y) % 7 < 3 ? '#' : '.';
        speckled.push_back(row);
    }
    big.glyphs = {glyphOf(U'#', 0, 0, 60, speckled)};
    const std::string message = encodeU8g2Font(big).message();
    EXPECT_NE(message.find("U+0023"), std::string::npos) << message;
    EXPECT_NE(message.find("254"), std::string::npos) << message;
}

TEST(U8g2Font, DamagedBytesAreRefused) {
    struct Case {
        const char* what;
        std::size_t at;
        std::uint8_t value;
        const char* says;
    };
    const std::vector<Case> cases = {
        {"a zero bit width", 4, 0, "bit width"},
        {"the Unicode part elsewhere", 22, 0x0C, "Unicode part"},
        {"a record longer than the font", 24, 0xF0, "does not hold"},
        {"the lookup table's last code below the glyph's", 36, 0x00, "would not find"},
        {"'A' not where the header says", 18, 0x05, "would not find"},
    };
    for (const Case& c : cases) {
        Bytes bytes = kThreeGlyphs;
        bytes[c.at] = c.value;
        const Expected<BitmapFont> font = decodeU8g2Font(bytes);
        ASSERT_FALSE(font.ok()) << c.what;
        EXPECT_NE(font.message().find(c.says), std::string::npos)
            << c.what << ": " << font.message();
    }
    EXPECT_FALSE(decodeU8g2Font(Bytes(kThreeGlyphs.begin(), kThreeGlyphs.end() - 3)).ok());
}

TEST(U8g2Font, SourceReadsBackAsListOrAsU8g2sOwnStrings) {
    RenderOptions options;
    const std::string source = renderU8g2Source(kThreeGlyphs, "u8g2_font_test", {"test"}, options);
    EXPECT_NE(source.find("const uint8_t u8g2_font_test[46] U8G2_FONT_SECTION(\"u8g2_font_test\")"),
              std::string::npos)
        << source;
    ASSERT_TRUE(holdsU8g2Font(source));
    EXPECT_EQ(readU8g2Source(source).value(), kThreeGlyphs);

    // u8g2's font files spell the bytes as string literals with octal escapes.
    const std::string strings =
        "const uint8_t f[9] U8G2_FONT_SECTION(\"f\") = \n"
        "  \"\\3\\0\\2\\3 A\"\n"
        "  \"\\377\\12\";\n";
    EXPECT_EQ(readU8g2Source(strings).value(), (Bytes{3, 0, 2, 3, ' ', 'A', 0xFF, 0x0A}));
    EXPECT_NE(
        readU8g2Source("x U8G2_FONT_SECTION(\"f\") = {0x01, 0x1FF};").message().find("line 1"),
        std::string::npos);
}

}  // namespace
}  // namespace dotmold::output
