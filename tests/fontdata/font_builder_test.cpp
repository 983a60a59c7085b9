#include "fontdata/font_builder.h"

#include <gtest/gtest.h>

#include "bdf_fixture.h"
#include "fontdata/numbered_glyphs.h"

namespace dotmold {
namespace {

using testing::BdfFont;
using testing::BdfGlyph;
using testing::TempDir;

// The bytes of one record of an image; all of them zero except `set`.
Bytes record(const std::vector<std::pair<int, std::uint8_t>>& set, std::size_t size) {
    Bytes bytes(size, 0);
    for (const auto& [index, value] : set) bytes[index] = value;
    return bytes;
}

Bytes slice(const Bytes& bytes, std::size_t offset, std::size_t size) {
    return Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(offset),
                 bytes.begin() + static_cast<std::ptrdiff_t>(offset + size));
}

std::vector<std::string> column(int height, int x) {
    return std::vector<std::string>(height, std::string(x, '.') + "#");
}

// An 8x16 font, ascent 12 and descent 4: its line fills the cell exactly, so
// row 11 of the cell is the last one above the baseline.
BdfFont ascii16Font() {
    BdfFont font;
    font.glyphs = {
        {'|', 3, -4, column(16, 0)},  // column 3, all 16 rows
        {'A', 0, 11, {"#"}},          // top-left pixel
        {'.', 1, 0, {"##", "##"}},    // rows 10-11, columns 1-2
        {'g', 7, -4, {"#"}},          // bottom-right pixel
        {'~', 0, 13, {"#", "#"}},     // reaches 3 rows above the cell
        {0x7F, 0, -4, std::vector<std::string>(16, "########")},
    };
    return font;
}

TEST(Ascii8x16, GlyphsSitOnTheBaselineMostSignificantBitLeft) {
    TempDir dir;
    FontImage image;
    ASSERT_TRUE(renderAscii8x16(writeBdf(dir, "a16.bdf", ascii16Font()), image).ok());
    ASSERT_EQ(image.bytes.size(), 1'536u);
    EXPECT_EQ(image.fileName, "GBASCII_8x16.fnb");
    auto glyph = [&](char c) { return slice(image.bytes, 16 * (c - 0x20), 16); };

    EXPECT_EQ(glyph('|'), Bytes(16, 0x10));
    EXPECT_EQ(glyph('A'), record({{0, 0x80}}, 16));
    EXPECT_EQ(glyph('.'), record({{10, 0x60}, {11, 0x60}}, 16));
    EXPECT_EQ(glyph('g'), record({{15, 0x01}}, 16));
    // Moved down into the cell rather than cut.
    EXPECT_EQ(glyph('~'), record({{0, 0x80}, {1, 0x80}}, 16));
    EXPECT_EQ(glyph(' '), Bytes(16, 0));
    EXPECT_EQ(glyph('B'), Bytes(16, 0)) << "a character the font lacks stays blank";
    EXPECT_EQ(glyph(0x7F), Bytes(16, 0)) << "DEL stays blank";
    EXPECT_EQ(image.clipped, 0);
}

TEST(Ascii8x12, NarrowGlyphsAreCentredLeastSignificantBitLeft) {
    // 6 pixels wide, ascent 10 and descent 2: each glyph moves one column right.
    BdfFont font;
    font.pixelSize = 12;
    font.ascent = 10;
    font.descent = 2;
    font.advance = 6;
    font.glyphs = {
        {'A', 0, 9, {"#"}},           // row 0, column 1: 0b01000000 as a row
        {'|', 2, -2, column(12, 0)},  // column 3, all 12 rows
        {'L', 0, -2, {"###"}},        // row 11, columns 1-3
        {'F', 0, 8, {"#..", "##."}},  // rows 0-1
    };
    TempDir dir;
    FontImage image;
    ASSERT_TRUE(renderAscii8x12(writeBdf(dir, "a12.bdf", font), image).ok());
    ASSERT_EQ(image.bytes.size(), 1'152u);
    EXPECT_EQ(image.fileName, "ascii_8x12.fnb");
    auto glyph = [&](char c) { return slice(image.bytes, 12 * (c - 0x20), 12); };

    EXPECT_EQ(glyph('A'), record({{0, 0x02}}, 12));
    EXPECT_EQ(glyph('|'), Bytes(12, 0x08));
    EXPECT_EQ(glyph('L'), record({{11, 0x0E}}, 12));
    EXPECT_EQ(glyph('F'), record({{0, 0x02}, {1, 0x06}}, 12));
    EXPECT_EQ(glyph(0x7F), Bytes(12, 0));
}

TEST(NumberedGlyphs, FollowTheNumberedCharacterList) {
    struct Case {
        int number;
        char character;
    };
    const Case cases[] = {{0, '0'},  {9, '9'},  {10, 'A'}, {35, 'Z'}, {36, 'a'},
                          {61, 'z'}, {63, '.'}, {70, '-'}, {74, '%'}, {76, ')'}};
    // Case k is drawn as a full bar on row k of the cell.
    BdfFont font;
    for (int k = 0; k < static_cast<int>(std::size(cases)); ++k) {
        font.glyphs.push_back(BdfGlyph{
            static_cast<char32_t>(cases[k].character), 0, font.ascent - 1 - k, {"########"}});
    }
    TempDir dir;
    FontImage image;
    ASSERT_TRUE(renderNumberedGlyphs(writeBdf(dir, "n.bdf", font), image).ok());
    ASSERT_EQ(image.bytes.size(), 1'232u);
    EXPECT_EQ(image.fileName, "My_asc.fnb");
    for (int k = 0; k < static_cast<int>(std::size(cases)); ++k) {
        EXPECT_EQ(kNumberedGlyphCharacters[cases[k].number], cases[k].character);
        EXPECT_EQ(slice(image.bytes, 16 * cases[k].number, 16), record({{k, 0xFF}}, 16))
            << "glyph " << cases[k].number;
    }
    EXPECT_EQ(slice(image.bytes, 16 * 62, 16), Bytes(16, 0)) << "glyph 62 is the space";
}

// A 16x16 font with a few GB2312 characters; the line is ascent + descent high.
BdfFont chineseFont(int ascent, int descent) {
    BdfFont font;
    font.ascent = ascent;
    font.descent = descent;
    font.advance = 16;
    std::vector<std::string> corners(16, std::string(16, '.'));
    corners.front()[0] = '#';
    corners.back()[15] = '#';
    font.glyphs = {
        {U'\u554A', 0, -2, corners},              // 啊: top-left, bottom-right
        {U'\u4E00', 1, 6, {"##############"}},    // 一: a bar on row 7, columns 1-14
        {U'\u00B7', 7, 5, {"#"}},                 // ·: row 8, column 7
        {U'\u2170', 0, 0, {"################"}},  // ⅰ: GBK only, not GB2312
    };
    return font;
}

void expectChineseGlyphs(const FontImage& image) {
    ASSERT_EQ(image.bytes.size(), 267'616u);
    EXPECT_EQ(image.fileName, "Hzk16.fnb");
    auto slot = [&](int g) { return slice(image.bytes, 32 * g, 32); };
    EXPECT_EQ(slot(15 * 94), record({{0, 0x80}, {31, 0x01}}, 32)) << "啊, 0xB0A1";
    EXPECT_EQ(slot(49 * 94 + 26), record({{14, 0x7F}, {15, 0xFE}}, 32)) << "一, 0xD2BB";
    EXPECT_EQ(slot(3), record({{16, 0x01}}, 32)) << "·, 0xA1A4";
    EXPECT_EQ(slot(94), Bytes(32, 0)) << "0xA2A1 is no GB2312 character";
    EXPECT_EQ(slot(9 * 94), Bytes(32, 0)) << "zone 10, position 1";
    EXPECT_EQ(image.characters, 682 + 6'763);
    EXPECT_EQ(image.missing, 682 + 6'763 - 3);
}

TEST(Hzk16, GlyphsLandInTheirZoneAndPosition) {
    TempDir dir;
    FontImage image;
    ASSERT_TRUE(renderHzk16(writeBdf(dir, "cjk.bdf", chineseFont(14, 2)), image).ok());
    expectChineseGlyphs(image);
}

TEST(Hzk16, ALineTallerThanTheCellUsesTheInkOfTheCharacters) {
    // Ascent 16 + descent 2 is 18 rows, but the glyphs' ink spans 14 above the
    // baseline and 2 below it: the same cells as with a 14 + 2 line.
    TempDir dir;
    FontImage image;
    ASSERT_TRUE(renderHzk16(writeBdf(dir, "cjk18.bdf", chineseFont(16, 2)), image).ok());
    expectChineseGlyphs(image);
}

TEST(Hzk16, FailsWhenTheInkCannotFitTheCell) {
    BdfFont font = chineseFont(16, 2);
    font.glyphs.push_back({U'\u95EE', 0, -2, column(18, 0)});  // 问, 0xCECA: 18 rows of ink
    TempDir dir;
    const std::string path = writeBdf(dir, "tall.bdf", font);
    FontImage image;
    const Status status = renderHzk16(path, image);
    ASSERT_FALSE(status.ok());
    EXPECT_NE(status.message().find(path), std::string::npos) << status.message();
    EXPECT_NE(status.message().find("16x16"), std::string::npos) << status.message();
}

TEST(FontChoice, FailuresNameTheFont) {
    TempDir dir;
    const std::string notAFont = dir.file("notes.txt");
    testing::writeFile(notAFont, Bytes{'h', 'i'});
    struct Case {
        std::string choice;
        std::string named;
    };
    const Case cases[] = {
        {dir.file("missing.pcf"), dir.file("missing.pcf")},
        {notAFont, notAFont},
        {"No Such Family Dotmold", "'No Such Family Dotmold'"},
    };
    for (const Case& c : cases) {
        FontImage image;
        const Status status = renderAscii8x16(c.choice, image);
        ASSERT_FALSE(status.ok()) << c.choice;
        EXPECT_NE(status.message().find(c.named), std::string::npos) << status.message();
        EXPECT_TRUE(image.bytes.empty());
    }
}

TEST(FontImages, RenderAllFourThenWriteThem) {
    TempDir fonts;
    FontChoices choices;
    choices.hzk16 = writeBdf(fonts, "cjk.bdf", chineseFont(14, 2));
    choices.ascii16 = writeBdf(fonts, "a16.bdf", ascii16Font());
    choices.numbered = choices.ascii16;
    choices.ascii12 = "No Such Family Dotmold";
    std::vector<FontImage> images;
    const Status failed = renderFontImages(choices, images);
    ASSERT_FALSE(failed.ok());
    EXPECT_NE(failed.message().find("ascii_8x12.fnb"), std::string::npos) << failed.message();
    EXPECT_TRUE(images.empty());

    choices.ascii12 = choices.ascii16;  // its 16-row '|' cannot fit 12 rows
    EXPECT_FALSE(renderFontImages(choices, images).ok());
    BdfFont small = ascii16Font();
    small.pixelSize = 12;
    small.ascent = 10;
    small.descent = 2;
    small.glyphs = {{'A', 0, 9, {"#"}}};
    choices.ascii12 = writeBdf(fonts, "a12.bdf", small);
    ASSERT_TRUE(renderFontImages(choices, images).ok());

    TempDir out;
    std::vector<std::string> written;
    ASSERT_TRUE(writeFontImages(images, out.path(), written).ok());
    const std::vector<std::pair<std::string, std::size_t>> expected = {{"Hzk16.fnb", 267'616},
                                                                       {"My_asc.fnb", 1'232},
                                                                       {"ascii_8x12.fnb", 1'152},
                                                                       {"GBASCII_8x16.fnb", 1'536}};
    ASSERT_EQ(written.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(written[i], out.file(expected[i].first));
        EXPECT_EQ(testing::readFile(written[i]).size(), expected[i].second) << written[i];
    }
}

TEST(FontImages, ReplaceLinksToInstalledFontsAndLeaveTheirTargets) {
    // A per-user directory links each font to the installed one; a new font
    // takes the link's place, and the installed file stays as the package left it.
    TempDir installed;
    TempDir perUser;
    std::vector<FontImage> images;
    for (const char* name : {"Hzk16.fnb", "My_asc.fnb"}) {
        testing::writeFile(installed.file(name), Bytes{1, 2, 3});
        std::filesystem::create_symlink(installed.file(name), perUser.file(name));
        FontImage image;
        image.fileName = name;
        image.bytes = Bytes(32, 0x5A);
        images.push_back(image);
    }
    std::vector<std::string> written;
    ASSERT_TRUE(writeFontImages(images, perUser.path(), written).ok());
    for (const char* name : {"Hzk16.fnb", "My_asc.fnb"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(std::filesystem::is_symlink(perUser.file(name)));
        EXPECT_EQ(testing::readFile(perUser.file(name)), Bytes(32, 0x5A));
        EXPECT_EQ(testing::readFile(installed.file(name)), (Bytes{1, 2, 3}));
    }
}

}  // namespace
}  // namespace dotmold
