/*
 * Runs `show` and `decode --png` in-process on the hand-drawn fixture fonts and compares what
 * comes back with the drawings those fonts were built from. SetUp must fill the test's own
 * directory first, because run() points the program there with --dir. Text art goes through
 * drawingsOfArt, while pictures are read back with libpng and sampled at pixel centres. Exit
 * status 1 stands for input that cannot be drawn and 2 for a misused command line.
 */
#include <gtest/gtest.h>
#include <png.h>

#include "view_fixtures.h"

namespace dotmold::testing {
namespace {

class ShowCli : public ::testing::Test {
  protected:
    void SetUp() override { writeViewFixtureFonts(dir_.path()); }

    // Takes the list by value, so that putting --dir in front of the command leaves the caller's
    // arguments alone.
    CliRun run(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), {"--dir", dir_.path().string()});
        return runCliCapture(arguments, dir_.path());
    }

    TempDir dir_;
};

TEST_F(ShowCli, DrawsTheGlyphsAsTheFontFilesHoldThem) {
    struct Case {
        std::vector<std::string> arguments;
        Drawing glyph;
        std::string heading;
    };
    // The offsets follow from the codes: 0xD6 - 0xA0 is zone 54 and 0xD0 - 0xA0 position 48, so
    // slot 5029, at 32 bytes a glyph, is byte 160928. 'A' is 0x41 - 0x20 = 33, at 33 * 16 = 528 or
    // 33 * 12 = 396, and numbered glyph 5 is at 5 * 16 = 80.
    const std::vector<Case> cases = {
        {{"show", "--plain", "中"},
         kZhong,
         "中  code 0xD6D0  zone 54 position 48  glyph 5029 at byte 160928 of Hzk16.fnb\r\n"},
        {{"show", "--plain", "--ascii16", "A"},
         kAscii16,
         "'A'  code 0x41  glyph 33 at byte 528 of GBASCII_8x16.fnb\r\n"},
        {{"show", "--plain", "--ascii12", "A"},
         kAscii12,
         "'A'  code 0x41  glyph 33 at byte 396 of ascii_8x12.fnb\r\n"},
        {{"show", "--plain", "--numbered", "5"},
         kNumbered5,
         "glyph 5 at byte 80 of My_asc.fnb\r\n"},
    };
    for (const Case& c : cases) {
        const CliRun shown = run(c.arguments);
        ASSERT_EQ(shown.status, 0) << shown.err;
        EXPECT_TRUE(shown.out.starts_with(c.heading)) << shown.out;
        EXPECT_EQ(drawingsOfArt(shown.out), std::vector<Drawing>{c.glyph}) << c.heading;
    }
}

TEST_F(ShowCli, BlockArtHasARulerAndNumberedRows) {
    const CliRun shown = run({"show", "中"});
    ASSERT_EQ(shown.status, 0) << shown.err;
    // Each pixel is two characters wide, so row 0's two set pixels on the left give four blocks.
    // The ruler's upper line holds the tens digit, which starts at column 10.
    const std::string expectedTop =
        "                       1 1 1 1 1 1\r\n"
        "   0 1 2 3 4 5 6 7 8 9 0 1 2 3 4 5\r\n"
        " 0 ████· · · · · · · · · · · · · ██\r\n"
        " 1 ██· · · · · · · · · · · · · · ·\r\n";
    EXPECT_NE(shown.out.find(expectedTop), std::string::npos) << shown.out;
    EXPECT_TRUE(shown.out.ends_with("15 · · · · · · · · · · · · · · · ██\r\n"));

    // For an 8-pixel glyph the ruler ends at 7.
    const CliRun narrow = run({"show", "--plain", "--ascii16", "A"});
    EXPECT_NE(narrow.out.find("\r\n   0 1 2 3 4 5 6 7\r\n 0 ####. . . . . .\r\n"),
              std::string::npos)
        << narrow.out;
}

TEST_F(ShowCli, ManyCharactersFollowOneAnother) {
    const CliRun shown = run({"show", "--plain", "--ascii16", "AAA"});
    ASSERT_EQ(shown.status, 0);
    // drawingsOfArt starts a new drawing at each row 0, so three drawings here mean that the row
    // numbers restart for each character.
    EXPECT_EQ(drawingsOfArt(shown.out), (std::vector<Drawing>{kAscii16, kAscii16, kAscii16}));
}

TEST_F(ShowCli, BadInputFailsWithAClearMessage) {
    struct Case {
        std::vector<std::string> arguments;
        std::string message;
    };
    // 臺 and 〇 have the trail bytes 0x5F and 0x96, below the 0xA1 where GB2312's begin. The
    // numbered file is 1232 bytes, which at 16 a glyph makes 77 glyphs, so 77 is the first number
    // past the end.
    const std::vector<Case> cases = {
        {{"show", "中A"}, "is not a Chinese character; use --ascii16 or --ascii12"},
        {{"show", "--ascii16", "中"}, "is not in the ASCII font files"},
        {{"show", "--numbered", "77"}, "the numbered glyph file holds glyphs 0 to 76, not 77"},
        {{"show", "\xF9\xFC"}, "not valid UTF-8"},
        {{"show", "中臺"},
         "“臺” (code 0xC55F) is a GBK character outside GB2312: the Hzk16 font holds GB2312 only"},
        {{"show", "〇"}, "“〇” (code 0xA996) is a GBK character outside GB2312"},
    };
    for (const Case& c : cases) {
        const CliRun shown = run(c.arguments);
        EXPECT_EQ(shown.status, 1) << c.message;
        EXPECT_NE(shown.err.find(c.message), std::string::npos) << shown.err;
        // Nothing may be printed even for 中A, whose first character could be drawn.
        EXPECT_EQ(shown.out, "");
    }
    // Comes last because the cases above run with the font file in place; the message must give
    // the full path.
    std::filesystem::remove(dir_.path() / "Hzk16.fnb");
    const CliRun missing = run({"show", "中"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find((dir_.path() / "Hzk16.fnb").string()), std::string::npos)
        << missing.err;
}

TEST_F(ShowCli, MisusedOptionsAreUsageErrors) {
    // `--numbered x` is misuse because x is no number, whereas `--numbered 77` above is well
    // formed and fails with status 1.
    const std::vector<std::vector<std::string>> cases = {
        {"show"},
        {"show", "--ascii16", "--numbered", "1"},
        {"show", "--numbered", "1", "TEXT"},
        {"show", "--numbered", "x"},
        {"show", "--png"},
    };
    for (const auto& arguments : cases) {
        const CliRun shown = run(arguments);
        EXPECT_EQ(shown.status, 2) << arguments.back();
        EXPECT_NE(shown.err.find("Usage: dotmold-cli show"), std::string::npos) << shown.err;
    }
}

// ---- pictures ----------------------------------------------------------------

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> gray;
    // Rows lie one after another without padding, so pixel (x, y) is at y * width + x; the caller
    // keeps x and y inside the picture.
    std::uint8_t at(int x, int y) const { return gray[static_cast<std::size_t>(y) * width + x]; }
};

// Reads a PNG back with libpng; fails the test when it is not one.
Picture readPng(const std::string& path) {
    // libpng wants the structure zeroed and its version set before the read begins.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    Picture picture;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        ADD_FAILURE() << "not a PNG: " << path << ": " << image.message;
        return picture;
    }
    // Set after the header is read and before PNG_IMAGE_SIZE, which works out the buffer from it:
    // one byte a pixel, whatever the file itself stores.
    image.format = PNG_FORMAT_GRAY;
    picture.width = static_cast<int>(image.width);
    picture.height = static_cast<int>(image.height);
    picture.gray.resize(PNG_IMAGE_SIZE(image));
    // Row stride 0 means tightly packed rows, as Picture::at expects.
    if (!png_image_finish_read(&image, nullptr, picture.gray.data(), 0, nullptr)) {
        ADD_FAILURE() << "cannot read " << path << ": " << image.message;
    }
    return picture;
}

// The centre of pixel (x, y) of the first glyph of a picture at `scale`.
std::uint8_t glyphPixel(const Picture& picture, int x, int y, int scale) {
    // At scale 10, pixel (15, 15) is sampled at 8 + 150 + 5 = 163 both ways.
    return picture.at(8 + x * scale + scale / 2, 8 + y * scale + scale / 2);
}

TEST_F(ShowCli, PngHasTheGlyphsSideBySideWithTheirCharactersBeneath) {
    const std::string png = dir_.file("show.png");
    const CliRun shown = run({"show", "--png", png, "中中"});
    ASSERT_EQ(shown.status, 0) << shown.err;
    EXPECT_EQ(shown.out, "");
    // The report of the new file goes to standard error, which leaves standard output empty.
    EXPECT_EQ(shown.err, "已创建文件：" + png + "\r\n");
    const Picture picture = readPng(png);
    // margin 8 + two glyphs of 16*10+1 + gap 8 + margin 8; margin + glyph + 4 + label 32 + margin
    EXPECT_EQ(picture.width, 8 + 161 + 8 + 161 + 8);
    EXPECT_EQ(picture.height, 8 + 161 + 4 + 32 + 8);
    // The four samples tell a mirrored or flipped glyph apart: the top left and bottom right
    // corners are set, the bottom left is clear.
    EXPECT_EQ(glyphPixel(picture, 0, 0, 10), 0);     // set
    EXPECT_EQ(glyphPixel(picture, 15, 15, 10), 0);   // set
    EXPECT_EQ(glyphPixel(picture, 2, 0, 10), 255);   // clear
    EXPECT_EQ(glyphPixel(picture, 0, 15, 10), 255);  // clear
    // The label of the second glyph is 中 itself at twice its size, centred:
    // its top-left pixel starts at x = 8 + 161 + 8 + (161 - 32) / 2, y = 8 + 161 + 4.
    const int labelLeft = 8 + 161 + 8 + 64;
    const int labelTop = 8 + 161 + 4;
    // A label pixel is a 2x2 block, and + 1 picks its second column and row. Glyph pixel (2, 0) is
    // therefore read at + 5, and (15, 15) at + 31.
    EXPECT_EQ(picture.at(labelLeft + 1, labelTop + 1), 0);
    EXPECT_EQ(picture.at(labelLeft + 2 * 2 + 1, labelTop + 1), 255);
    EXPECT_EQ(picture.at(labelLeft + 2 * 15 + 1, labelTop + 2 * 15 + 1), 0);
}

TEST_F(ShowCli, PngScaleSetsThePixelSize) {
    const std::string png = dir_.file("small.png");
    ASSERT_EQ(run({"show", "--scale", "4", "--png", png, "--ascii12", "A"}).status, 0);
    const Picture picture = readPng(png);
    // The label (8x16 glyph at twice its size, 16 wide) is narrower than the 33-pixel glyph.
    EXPECT_EQ(picture.width, 8 + 8 * 4 + 1 + 8);
    EXPECT_EQ(picture.height, 8 + 12 * 4 + 1 + 4 + 32 + 8);
    EXPECT_EQ(glyphPixel(picture, 0, 0, 4), 0);
    // Rows 10 and 11 differ in their last column, so a picture shifted by one row fails here.
    EXPECT_EQ(glyphPixel(picture, 7, 11, 4), 0);
    EXPECT_EQ(glyphPixel(picture, 7, 10, 4), 255);
}

TEST_F(ShowCli, DecodePngIsAPictureOfTheDecodedGlyph) {
    // Writes the array text that decode reads back below, both with the same order.
    const CliRun single = run({"--order", "column-lsb", "single", "中"});
    const std::string source = dir_.file("g.c");
    writeFile(source, Bytes(single.out.begin(), single.out.end()));
    const std::string png = dir_.file("decode.png");
    const CliRun decoded = run({"decode", "--order", "column-lsb", "--png", png, source});
    ASSERT_EQ(decoded.status, 0) << decoded.err;
    const Picture picture = readPng(png);
    // The same size as `show` would give one glyph, label included.
    EXPECT_EQ(picture.width, 8 + 161 + 8);
    EXPECT_EQ(picture.height, 8 + 161 + 4 + 32 + 8);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            EXPECT_EQ(glyphPixel(picture, x, y, 10), kZhong[y][x] == '#' ? 0 : 255)
                << x << "," << y;
        }
    }
}

TEST_F(ShowCli, UnwritablePngFailsAndLeavesNoFile) {
    const std::string png = (dir_.path() / "no-such-folder" / "x.png").string();
    const CliRun shown = run({"show", "--png", png, "中"});
    EXPECT_EQ(shown.status, 1);
    EXPECT_NE(shown.err.find(png), std::string::npos) << shown.err;
    // The folder is missing too, and must not be made on the way.
    EXPECT_FALSE(std::filesystem::exists(png));
}

}  // namespace
}  // namespace dotmold::testing
