#include <gtest/gtest.h>

#include <QImage>
#include <set>

#include "fontdata/bdf_fixture.h"
#include "inspect/glyph_sheet.h"
#include "inspect/styled_source.h"
#include "view_fixtures.h"

// show --font draws TEXT's glyphs from any font as glyphs places them, and
// with --bpp in grey: each pixel's grey in the picture is 255 - its level's
// ink (17 a level at 4 bits).
namespace dotmold::testing {
namespace {

TEST(ShowFont, DrawsTheGlyphsAsGlyphsPlacesThem) {
    TempDir dir;
    BdfFont font;
    font.pixelSize = 8;
    font.ascent = 7;
    font.descent = 1;
    const Drawing zhong = {"...#...", "#######", "#..#..#", "#######",
                           "...#...", "...#...", "...#..."};
    font.glyphs = {{U'中', 0, -1, zhong}};
    const std::string file = writeBdf(dir, "hand.bdf", font);
    for (const std::string bpp : {"1", "2"}) {
        const CliRun run = runCliCapture(
            {"show", "--plain", "--font", file, "--size", "8", "--bpp", bpp, "中"}, dir.path());
        ASSERT_EQ(run.status, 0) << run.err;
        // 中's rows 0-6 in the 8x8 cell, from column 0: a bitmap font's lit
        // pixels at the top level, drawn full.
        const std::vector<Drawing> drawn = drawingsOfArt(run.out);
        ASSERT_EQ(drawn.size(), 1u) << run.out;
        Drawing expected = zhong;
        expected.push_back(".......");
        EXPECT_EQ(padded(drawn[0], 7), expected) << run.out;
        EXPECT_EQ(run.out.rfind(bpp == "1" ? "中  U+4E2D  GBK D6D0  8x8\r\n"
                                           : "中  U+4E2D  GBK D6D0  8x8  2 bits a pixel\r\n",
                                0),
                  0u)
            << run.out;
    }
}

// The same font, size and bpp in glyphs' arrays give each pixel's level
// (glyphs' grey levels are tied to lv_font_conv's by grey_arrays_peer_test).
TEST(ShowFont, GreyLevelsAreDrawnAsTheirGreys) {
    TempDir dir;
    const std::string font = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    const std::string png = dir.file("grey.png");
    const CliRun shown = runCliCapture(
        {"show", "--font", font, "--size", "20", "--bpp", "4", "--png", png, "A"}, dir.path());
    ASSERT_EQ(shown.status, 0) << shown.err;
    const CliRun arrays = runCliCapture(
        {"glyphs", "--font", font, "--size", "20", "--bpp", "4", "--style", "c", "A"}, dir.path());
    ASSERT_EQ(arrays.status, 0) << arrays.err;
    const Expected<std::vector<StyledGlyph>> glyphs = readStyledGlyphs(arrays.out);
    ASSERT_TRUE(glyphs.ok()) << glyphs.message();
    ASSERT_EQ(glyphs->size(), 1u);
    const StyledGlyph& glyph = glyphs->front();
    const int width = glyph.cell.width;
    const int rowBytes = (width * 4 + 7) / 8;

    const Bytes pngBytes = readFile(png);
    const QImage sheet = QImage::fromData(pngBytes.data(), static_cast<int>(pngBytes.size()));
    ASSERT_FALSE(sheet.isNull());
    std::set<int> middleGreys;
    for (int y = 0; y < glyph.cell.height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int byte = glyph.bytes.at(static_cast<std::size_t>(y * rowBytes + x / 2));
            const int level = x % 2 == 0 ? byte >> 4 : byte & 15;
            const int grey =
                qGray(sheet.pixel(kSheetMargin + 10 * x + 5, kSheetMargin + 10 * y + 5));
            EXPECT_EQ(grey, 255 - 17 * level) << x << "," << y;
            if (level > 0 && level < 15) middleGreys.insert(grey);
        }
    }
    // Antialiased edges: more than a couple of greys between paper and ink.
    EXPECT_GE(middleGreys.size(), 3u);
}

// --hinting as glyphs takes it. DejaVu Sans's l is the rectangle x 193-377,
// y 0-1556 of 2048 units: at 12 px, 1.13-2.21 px across and 9.12 px tall.
// Unfitted, the pixels whose centres it covers are one column and 9 rows;
// the font's own instructions put its top on the 10 px line (FreeType's hinted
// outline: y 0 to 640 in 1/64 px), 10 rows. Both stand on row 10, the
// cell's baseline, in a 6x12 half cell with the column centred.
TEST(ShowFont, HintingNoneAndNativeDrawTheOutlineAsWorkedOut) {
    TempDir dir;
    const std::string font = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    const auto drawn = [&](const std::string& hinting) {
        const CliRun run = runCliCapture(
            {"show", "--plain", "--font", font, "--size", "12", "--hinting", hinting, "l"},
            dir.path());
        EXPECT_EQ(run.status, 0) << run.err;
        const std::vector<Drawing> drawings = drawingsOfArt(run.out);
        return drawings.size() == 1 ? padded(drawings[0], 6) : Drawing{run.out};
    };
    const auto column = [](int from) {
        Drawing rows(12, "......");
        for (int y = from; y <= 10; ++y) rows[static_cast<std::size_t>(y)] = "..#...";
        return rows;
    };
    EXPECT_EQ(drawn("none"), column(2));
    EXPECT_EQ(drawn("native"), column(1));
}

TEST(ShowFont, SizeBppAndHintingNeedAFont) {
    TempDir dir;
    struct Case {
        std::vector<std::string> arguments;
        std::string message;
    };
    for (const Case& c : {
             Case{{"show", "--bpp", "4", "中"}, "--size, --bpp and --hinting go with --font"},
             Case{{"show", "--size", "12", "中"}, "--size, --bpp and --hinting go with --font"},
             Case{{"show", "--hinting", "none", "中"},
                  "--size, --bpp and --hinting go with --font"},
             Case{{"show", "--font", "x.bdf", "--hinting", "full", "A"},
                  "--hinting takes auto, native, light or none, not 'full'"},
             Case{{"show", "--font", "x.bdf", "--ascii16", "A"},
                  "--font takes no --ascii16, --ascii12, --numbered or --subset"},
             Case{{"show", "--font", "x.bdf", "--bpp", "3", "A"}, "--bpp takes 1, 2, 4 or 8"},
         }) {
        const CliRun run = runCliCapture(c.arguments, dir.path());
        EXPECT_EQ(run.status, 2) << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
}

}  // namespace
}  // namespace dotmold::testing
