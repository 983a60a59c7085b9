#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <sstream>

#include "cli/all_commands.h"
#include "cli/cli.h"
#include "inspect/glyph_sheet.h"
#include "output/lvgl_font.h"
#include "output/u8g2_font.h"
#include "view_fixtures.h"

// decode draws the font formats' glyphs, each on the font's line, without options.
namespace dotmold::testing {
namespace {

using Bytes = std::vector<std::uint8_t>;

class FontFormatsDecode : public ::testing::Test {
  protected:
    CliRun decodeFile(const std::string& name, const Bytes& bytes,
                      std::vector<std::string> options = {}) {
        const std::string path = dir_.file(name);
        writeFile(path, bytes);
        options.insert(options.begin(), {"decode", "--plain"});
        options.push_back(path);
        return runCliCapture(options, dir_.path());
    }

    TempDir dir_;
};

Bytes bytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }

// Each drawing of the art, a character a pixel: the first of its two ('#',
// '+', '-' or '.').
std::vector<Drawing> shadesOfArt(const std::string& art) {
    std::vector<Drawing> drawings;
    std::istringstream lines(art);
    std::string line;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.size() < 4 || line[2] != ' ' || !std::isdigit(static_cast<unsigned char>(line[1])))
            continue;
        if (std::stoi(line.substr(0, 2)) == 0) drawings.emplace_back();
        if (drawings.empty()) continue;
        std::string row;
        for (std::size_t i = 3; i < line.size(); i += 2) row += line[i];
        drawings.back().push_back(row);
    }
    for (Drawing& drawing : drawings) {
        std::size_t width = 0;
        for (const std::string& row : drawing) width = std::max(width, row.size());
        drawing = padded(drawing, width);
    }
    return drawings;
}

// The u8g2 font of output/u8g2_font_test.cpp: ' ', 'A' (3x3, advance 4) and
// 中 (1x2 one column right, one row below the baseline, advance 3).
const Bytes kU8g2ThreeGlyphs = {
    0x03, 0x00, 0x02, 0x03, 0x02, 0x02, 0x02, 0x01, 0x04, 0x03, 0x03, 0x00, 0xFF, 0x03, 0x00, 0x03,
    0x00, 0x00, 0x04, 0x00, 0x00, 0x00, 0x0B, 0x20, 0x04, 0x60, 0x05, 0x41, 0x05, 0x6F, 0x2E, 0x45,
    0x00, 0x00, 0x00, 0x04, 0xFF, 0xFF, 0x4E, 0x2D, 0x06, 0xB9, 0x45, 0x00, 0x00, 0x00,
};

TEST_F(FontFormatsDecode, U8g2FontSourceIsDrawnOnItsLine) {
    const std::string source =
        output::renderU8g2Source(kU8g2ThreeGlyphs, "u8g2_font_three", {}, {});
    const CliRun run = decodeFile("font.c", bytesOf(source));
    ASSERT_EQ(run.status, 0) << run.err;
    // The line: 3 rows above the baseline, 1 below. 'A' is 4 wide, 中 3.
    const std::vector<Drawing> drawn = drawingsOfArt(run.out);
    ASSERT_EQ(drawn.size(), 3u) << run.out;
    EXPECT_EQ(drawn[1], padded({".#.", "#.#", "###", ""}, 4));
    EXPECT_EQ(drawn[2], padded({"", "", ".#", ".#"}, 3));
    EXPECT_NE(run.out.find("u8g2 glyph 2 '中'  U+4E2D  1x2 at 1,-1  advance 3"), std::string::npos)
        << run.out;

    const CliRun chosen = decodeFile("font.c", bytesOf(source), {"--char", "中"});
    ASSERT_EQ(chosen.status, 0) << chosen.err;
    EXPECT_EQ(drawingsOfArt(chosen.out).size(), 1u);
}

TEST_F(FontFormatsDecode, DamagedU8g2FontSaysWhatIsWrong) {
    Bytes damaged = kU8g2ThreeGlyphs;
    damaged[22] = 0x0C;
    const CliRun run =
        decodeFile("font.c", bytesOf(output::renderU8g2Source(damaged, "f", {}, {})));
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("the u8g2 font: the header puts the Unicode part"), std::string::npos)
        << run.err;
}

// The binary font of output/lvgl_font_test.cpp: 'A' 2x2 at 2 bits a pixel
// (levels 3 1 / 0 2), 'B' one pixel right of the pen and one row below the
// baseline, 中 without ink.
const Bytes kLvglBinaryThreeGlyphs = {
    0x30, 0x00, 0x00, 0x00, 'h',  'e',  'a',  'd',  0x01, 0x00, 0x00, 0x00, 0x03, 0x00, 0x04,
    0x00, 0x02, 0x00, 0xFF, 0xFF, 0x02, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0xFF, 0xFF, 0x02, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x02, 0x02, 0x02, 0x07, 0x00, 0x00, 0x00, 0xFF,
    0xFF, 0x01, 0x00, 0x24, 0x00, 0x00, 0x00, 'c',  'm',  'a',  'p',  0x01, 0x00, 0x00, 0x00,
    0x1C, 0x00, 0x00, 0x00, 0x41, 0x00, 0x00, 0x00, 0xED, 0x4D, 0x01, 0x00, 0x03, 0x00, 0x03,
    0x00, 0x00, 0x00, 0x01, 0x00, 0xEC, 0x4D, 0x00, 0x00, 0x14, 0x00, 0x00, 0x00, 'l',  'o',
    'c',  'a',  0x04, 0x00, 0x00, 0x00, 0x08, 0x00, 0x08, 0x00, 0x0B, 0x00, 0x0E, 0x00, 0x10,
    0x00, 0x00, 0x00, 'g',  'l',  'y',  'f',  0x50, 0x15, 0xA4, 0x60, 0xEB, 0x80, 0x80, 0x00,
};

TEST_F(FontFormatsDecode, LvglBinaryAndCFontsAreDrawnOnTheirLine) {
    const CliRun binary = decodeFile("font.bin", kLvglBinaryThreeGlyphs);
    ASSERT_EQ(binary.status, 0) << binary.err;
    // The line: 2 rows above the baseline, 1 below. 2 bits a pixel drawn in
    // grey: level 3 (ink 255) "##", 2 (170) "++", 1 (85) "--", 0 ". ".
    const std::vector<Drawing> drawn = shadesOfArt(binary.out);
    ASSERT_EQ(drawn.size(), 3u) << binary.out;
    EXPECT_EQ(drawn[0], (Drawing{"#-.", ".+.", "..."}));
    EXPECT_EQ(drawn[1], (Drawing{"...", "...", ".#."}));
    EXPECT_NE(binary.out.find("LVGL binary glyph 1 'B'  U+0042  1x1 at 1,-1  advance 3"),
              std::string::npos)
        << binary.out;

    const Expected<output::BitmapFont> font = output::decodeLvglBinary(kLvglBinaryThreeGlyphs);
    ASSERT_TRUE(font.ok()) << font.message();
    const Expected<std::string> source =
        output::renderLvglSource(*font, {"three", output::LvglVersion::V8, {}});
    ASSERT_TRUE(source.ok()) << source.message();
    const CliRun text = decodeFile("font.c", bytesOf(*source), {"--char", "AB"});
    ASSERT_EQ(text.status, 0) << text.err;
    EXPECT_EQ(shadesOfArt(text.out), (std::vector<Drawing>{drawn[0], drawn[1]}));

    // In a picture each pixel's grey is 255 - its ink.
    const std::string png = dir_.file("font.png");
    const CliRun picture =
        runCliCapture({"decode", "--png", png, "--char", "A", dir_.file("font.bin")}, dir_.path());
    ASSERT_EQ(picture.status, 0) << picture.err;
    const Bytes pngBytes = readFile(png);
    const QImage sheet = QImage::fromData(pngBytes.data(), static_cast<int>(pngBytes.size()));
    ASSERT_FALSE(sheet.isNull());
    std::vector<int> greys;
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 2; ++x) {
            // The middle of the pixel's 10x10 cell.
            greys.push_back(
                qGray(sheet.pixel(kSheetMargin + 10 * x + 5, kSheetMargin + 10 * y + 5)));
        }
    }
    EXPECT_EQ(greys, (std::vector<int>{0, 170, 255, 85}));
}

}  // namespace
}  // namespace dotmold::testing
