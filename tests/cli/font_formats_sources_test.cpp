#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "output/bdf_font.h"
#include "output/gfx_font.h"
#include "output/lvgl_font.h"
#include "output/u8g2_font.h"
#include "support/fixture_fonts.h"
#include "view_fixtures.h"

// The font formats (u8g2, LVGL, LVGL binary, BDF, Adafruit GFX) take their
// glyphs through the glyph job: from an HZK image, and with pixel fixes in
// place of what the source draws. Each font is read back with the tree's
// decoders and compared with glyphs worked out by hand from the drawings.
namespace dotmold::testing {
namespace {

constexpr int kZhongSlot = 53 * 94 + 47;  // 中 = 0xD6D0
constexpr int kWenSlot = 45 * 94 + 35;    // 文 = 0xCEC4, blank in the image

// 中 as the HZK image draws it: ink in rows 1 to 6, columns 2 to 12.
const Drawing kZhong = {
    "................", ".......#........", "..###########...", "..#....#....#...",
    "..###########...", ".......#........", ".......#........", "................",
    "................", "................", "................", "................",
    "................", "................", "................", "................",
};

// The fix of 中: a 2x3 block at columns 5 and 6, rows 10 to 12, one pixel
// of it clear.
const Drawing kZhongFix = {
    "................", "................", "................", "................",
    "................", "................", "................", "................",
    "................", "................", ".....##.........", ".....#..........",
    ".....##.........", "................", "................", "................",
};

// The fix of 文, which the image leaves blank: the bottom-right pixel.
const Drawing kWenFix = {
    "................", "................", "................", "................",
    "................", "................", "................", "................",
    "................", "................", "................", "................",
    "................", "................", "................", "...............#",
};

// A glyph in the formats' pen coordinates (x right from the pen, y up from
// the baseline, which for an HZK image is the cell's bottom edge), every
// glyph advancing the cell's 16 columns.
struct HandGlyph {
    char32_t code;
    int width, height, left, bottom;
    std::vector<std::string> rows;  // the ink box, '#' lit
};

// 中 drawn: box 11x6 from column 2; its top row is row 1, 15 rows above the
// baseline, so its bottom edge is 15 - 6 = 9 rows above it.
const HandGlyph kZhongDrawn = {
    U'中',
    11,
    6,
    2,
    9,
    {".....#.....", "###########", "#....#....#", "###########", ".....#.....", ".....#....."}};
// 文 blank: no box.
const HandGlyph kWenBlank = {U'文', 0, 0, 0, 0, {}};
// 中 fixed: box 2x3 from column 5, top row 10 (6 rows above the baseline),
// bottom edge 3 rows above it.
const HandGlyph kZhongFixed = {U'中', 2, 3, 5, 3, {"##", "#.", "##"}};
// 文 fixed: box 1x1 at column 15, on the baseline.
const HandGlyph kWenFixed = {U'文', 1, 1, 15, 0, {"#"}};

// The line drawGfxFont draws a glyph of a 16x16 cell on: from yAdvance (16)
// rows above the cursor's row, which is the cell's bottom row, so one blank
// row above the cell's top, down to the row above the cursor's, or to the
// cursor's row itself when the ink reaches it.
PixelGrid lineOfCell(const Drawing& cell) {
    const bool reachesBottomRow = cell[15].find('#') != std::string::npos;
    PixelGrid line(16, reachesBottomRow ? 17 : 16);
    for (int y = 0; y + 1 < line.height(); ++y) {
        for (int x = 0; x < 16; ++x) line.set(x, y + 1, cell[y][x] == '#');
    }
    return line;
}

class FontFormatsFromSources : public ::testing::Test {
  protected:
    void SetUp() override {
        writeHzk16(dir_.path(), {{kZhongSlot, rowScanBytes(kZhong)}, {kWenSlot, Bytes(32, 0)}});
        image_ = dir_.file("Hzk16.fnb");
        std::string patch = "dotmold-patch 1\n\nfont " + image_ + "\nsize 16x16\n\n";
        for (const auto& [code, name, drawing] :
             {std::tuple{"U+4E2D", "中", &kZhongFix}, {"U+6587", "文", &kWenFix}}) {
            patch += std::string("glyph ") + code + " " + name + "\n";
            for (const std::string& row : *drawing) patch += row + "\n";
            patch += "\n";
        }
        patchFile_ = dir_.file("fixes.patch");
        writeFile(patchFile_, Bytes(patch.begin(), patch.end()));
    }
    CliRun glyphs(const std::string& format, const std::string& text, bool patched) {
        std::vector<std::string> arguments = {"glyphs", "--format", format, "--font",
                                              image_,   "--size",   "16"};
        if (patched) {
            arguments.push_back("--patch");
            arguments.push_back(patchFile_);
        }
        arguments.push_back(text);
        return runCliCapture(arguments, dir_.path());
    }

    TempDir dir_;
    std::string image_;
    std::string patchFile_;
};

Expected<output::BitmapFont> readBack(const std::string& format, const std::string& out) {
    if (format == "u8g2") {
        const Expected<std::vector<std::uint8_t>> bytes = output::readU8g2Source(out);
        if (!bytes) return bytes.status();
        return output::decodeU8g2Font(*bytes);
    }
    if (format == "lvgl") return output::readLvglSource(out);
    if (format == "lvgl-bin") {
        return output::decodeLvglBinary(std::vector<std::uint8_t>(out.begin(), out.end()));
    }
    return output::readBdfFont(out);
}

void expectGlyph(const output::BitmapFont& font, const HandGlyph& want, const std::string& where) {
    const output::FontGlyph* got = font.find(want.code);
    ASSERT_NE(got, nullptr) << where;
    EXPECT_EQ(got->width, want.width) << where;
    EXPECT_EQ(got->height, want.height) << where;
    EXPECT_EQ(got->advance, 16) << where;
    if (want.height == 0) return;
    EXPECT_EQ(got->left, want.left) << where;
    EXPECT_EQ(got->bottom, want.bottom) << where;
    for (int y = 0; y < want.height; ++y) {
        for (int x = 0; x < want.width; ++x) {
            EXPECT_EQ(got->at(x, y), want.rows[y][x] == '#' ? 1 : 0)
                << where << " pixel " << x << "," << y;
        }
    }
}

TEST_F(FontFormatsFromSources, EachFormatHoldsTheImagesGlyphsAndTheFixes) {
    const struct {
        bool patched;
        const HandGlyph& zhong;
        const HandGlyph& wen;
    } cases[] = {{false, kZhongDrawn, kWenBlank}, {true, kZhongFixed, kWenFixed}};
    for (const auto& c : cases) {
        for (const std::string format : {"u8g2", "lvgl", "lvgl-bin", "bdf"}) {
            const std::string where = format + (c.patched ? " with the fixes" : " as drawn");
            const CliRun written = glyphs(format, "中文", c.patched);
            ASSERT_EQ(written.status, 0) << where << ": " << written.err;
            EXPECT_EQ(written.err, "") << where;
            const Expected<output::BitmapFont> font = readBack(format, written.out);
            ASSERT_TRUE(font.ok()) << where << ": " << font.message();
            ASSERT_EQ(font->glyphs.size(), 2u) << where;
            expectGlyph(*font, c.zhong, where);
            expectGlyph(*font, c.wen, where);
        }
    }
}

// A GFX font of one character: its entry worked from the drawing (the
// cursor's row is the cell's bottom row, yOffset = 1 - rows above the
// baseline) and, drawn on its line, the 16x16 cell it came from.
TEST_F(FontFormatsFromSources, AGfxFontDrawsTheImagesCellOrItsFix) {
    const struct {
        const char* text;
        bool patched;
        const Drawing& cell;
        output::GfxGlyph entry;  // bitmap offset, width, height, xAdvance, xOffset, yOffset
    } cases[] = {
        {"中", false, kZhong, {0, 11, 6, 16, 2, 1 - 15}},
        {"中", true, kZhongFix, {0, 2, 3, 16, 5, 1 - 6}},
        {"文", true, kWenFix, {0, 1, 1, 16, 15, 0}},
    };
    for (const auto& c : cases) {
        const std::string where = std::string(c.text) + (c.patched ? " fixed" : " drawn");
        const CliRun written = glyphs("gfx", c.text, c.patched);
        ASSERT_EQ(written.status, 0) << where << ": " << written.err;
        EXPECT_EQ(written.err, "") << where;
        const Expected<output::GfxFont> font = output::readGfxFont(written.out);
        ASSERT_TRUE(font.ok()) << where << ": " << font.message();
        ASSERT_EQ(font->glyphs.size(), 1u) << where;
        EXPECT_EQ(font->glyphs[0], c.entry) << where;
        EXPECT_EQ(font->yAdvance, 16) << where;
        const std::vector<output::DrawnGfxGlyph> drawn = output::drawGfxFont(*font);
        ASSERT_EQ(drawn.size(), 1u);
        EXPECT_EQ(drawn[0].pixels, lineOfCell(c.cell)) << where;
    }
}

// GFX and the font formats are whole: the glyph job draws each glyph once, as
// the font draws it, and never cuts one off, so a glyph past the cell gives no
// "cut off" warning (the arrays of the same cell, kept at its size, do).
TEST_F(FontFormatsFromSources, AWholeFontWarnsOfNothingCutOff) {
    const std::string dejavu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    const CliRun arrays = runCliCapture(
        {"glyphs", "--font", dejavu, "--size", "6x8", "--overflow", "clip", "W"}, dir_.path());
    ASSERT_EQ(arrays.status, 0) << arrays.err;
    EXPECT_NE(arrays.err.find("cut off"), std::string::npos) << arrays.err;
    for (const char* format : {"gfx", "u8g2", "lvgl", "bdf"}) {
        const CliRun whole = runCliCapture(
            {"glyphs", "--format", format, "--font", dejavu, "--size", "6x8", "W"}, dir_.path());
        ASSERT_EQ(whole.status, 0) << format << ": " << whole.err;
        EXPECT_EQ(whole.err, "") << format;
    }
}

}  // namespace
}  // namespace dotmold::testing
