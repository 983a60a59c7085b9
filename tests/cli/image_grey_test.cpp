// image --bpp and the grey displays: levels packed as the bytes worked out
// by hand below, the preview in grey.

#include <gtest/gtest.h>

#include <QImage>

#include "picture/picture_fixtures.h"
#include "support/fixture_fonts.h"
#include "view_fixtures.h"

namespace dotmold::testing {
namespace {

// GoogleTest builds a new fixture for each test, so each one gets its own `dir_` and files left by
// one test cannot reach another.
class ImageGrey : public ::testing::Test {
  protected:
    CliRun image(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), "image");
        return runCliCapture(arguments, dir_.path());
    }
    // A 4x2 picture: luminances 0 85 170 255, then 255 170 85 0; its ink at
    // 4 bits is 15 10 5 0 and 0 5 10 15 (each 85 of luminance 5 levels).
    std::string ramp() {
        // The name is fixed, so a second call in one test writes the same picture over the first
        // and returns the same path. That lets the case loops call `ramp()` on each pass.
        const std::string path = dir_.file("ramp.png");
        QImage picture(4, 2, QImage::Format_Grayscale8);
        const int rows[2][4] = {{0, 85, 170, 255}, {255, 170, 85, 0}};
        for (int y = 0; y < 2; ++y) {
            for (int x = 0; x < 4; ++x) picture.scanLine(y)[x] = static_cast<uchar>(rows[y][x]);
        }
        writeFile(path, encoded(picture, "png"));
        return path;
    }
    std::string file(const std::string& name) const { return dir_.file(name); }

  private:
    TempDir dir_;
};

TEST_F(ImageGrey, LevelsArePackedAsTheDisplayTakesThem) {
    struct Case {
        std::vector<std::string> options;
        std::string bytes;  // as the c style writes them
    };
    // The 8-bit case is 255 minus the luminance: 0 85 170 255 gives FF AA 55 00. With rows-lsb the
    // left pixel takes the low half, so 15 10 becomes 0xAF where rows-msb gives 0xFA. The two
    // display cases pass no --bpp, so the display's name alone has to bring the 4 bits.
    for (const Case& c : {
             // 4 bits, the left pixel high: 15 10 | 5 0 ; 0 5 | 10 15
             Case{{"--bpp", "4"}, "0xFA,0x50,0x05,0xAF,"},
             Case{{"--display", "SSD1322"}, "0xFA,0x50,0x05,0xAF,"},
             Case{{"--display", "ssd1327"}, "0xFA,0x50,0x05,0xAF,"},
             Case{{"--bpp", "4", "--layout", "rows-lsb"}, "0xAF,0x05,0x50,0xFA,"},
             // 2 bits: 3 2 1 0 -> 11 10 01 00 ; 0 1 2 3 -> 00 01 10 11
             Case{{"--bpp", "2"}, "0xE4,0x1B,"},
             Case{{"--bpp", "8"}, "0xFF,0xAA,0x55,0x00,0x00,0x55,0xAA,0xFF,"},
             // inverted: 0 5 10 15 ; 15 10 5 0
             Case{{"--bpp", "4", "--invert"}, "0x05,0xAF,0xFA,0x50,"},
         }) {
        // Index 1 is the value of the first option, so a case needs at least two entries.
        SCOPED_TRACE(c.options[1]);
        std::vector<std::string> arguments = c.options;
        arguments.insert(arguments.end(), {"--style", "c", ramp()});
        const CliRun run = image(arguments);
        ASSERT_EQ(run.status, 0) << run.err;
        // The line break and indent before the bytes and the CRLF after them pin the whole line,
        // so a byte too many fails as surely as a wrong one.
        EXPECT_NE(run.out.find("\n    " + c.bytes + "\r\n"), std::string::npos) << run.out;
    }
}

TEST_F(ImageGrey, ArtBinAndPreviewShowTheLevels) {
    const CliRun run = image({"--bpp", "4", "--art", "--style", "c", "--bin", file("ramp.bin"),
                              "--preview", file("ramp-preview.png"), ramp()});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("4x2, grey4-msb (4 bits a pixel, 16 levels, 0 unlit)"),
              std::string::npos)
        << run.out;
    // One hex digit a pixel, with a dot for level 0.
    EXPECT_NE(run.out.find("/* fa5. */\r\n/* .5af */"), std::string::npos) << run.out;
    EXPECT_EQ(readFile(file("ramp.bin")), (Bytes{0xFA, 0x50, 0x05, 0xAF}));
    // Each pixel 4x4, its grey 255 - level x 17.
    const QImage preview(QString::fromStdString(file("ramp-preview.png")));
    ASSERT_EQ(preview.width(), 16);
    ASSERT_EQ(preview.height(), 8);
    const int expected[2][4] = {{0, 85, 170, 255}, {255, 170, 85, 0}};
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 4; ++x) {
            // The sample lies inside the pixel's 4x4 block: pixel (3, 1) is read at (13, 6). Level
            // 10 has to show as 255 - 170 = 85.
            EXPECT_EQ(qGray(preview.pixel(4 * x + 1, 4 * y + 2)), expected[y][x]) << x << "," << y;
        }
    }
}

TEST_F(ImageGrey, GreyChoicesThatDoNotFitAreRefused) {
    struct Case {
        std::vector<std::string> options;
        std::string said;
    };
    for (const Case& c : {
             Case{{"--bpp", "3"}, "--bpp '3': use 1, 2, 4 or 8"},
             Case{{"--bpp", "4", "--display", "SSD1306"},
                  "grey levels are packed row by row: give --layout rows-msb"},
             Case{{"--bpp", "2", "--display", "SSD1322"}, "the SSD1322 takes 4 bits a pixel"},
             Case{{"--bpp", "4", "--threshold", "100"}, "--threshold is for 1 bit a pixel"},
             Case{{"--display", "SSD1322", "--layout", "rows-lsb"},
                  "choose one of --layout, --order and --display"},
         }) {
        SCOPED_TRACE(c.said);
        std::vector<std::string> arguments = c.options;
        arguments.push_back(ramp());
        const CliRun run = image(arguments);
        // The picture is the same good ramp as above, so the status 2 comes from the options
        // alone.
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
    }
}

TEST_F(ImageGrey, DecodeDrawsTheLevelsBack) {
    // 15 10 5 0 ; 0 5 10 15 as ink 255 170 85 0: "##", "++", "--", ". ".
    for (const std::string style : {"c", "keil", "python"}) {
        SCOPED_TRACE(style);
        const CliRun made = image({"--bpp", "4", "--style", style, ramp()});
        ASSERT_EQ(made.status, 0) << made.err;
        const std::string source = file("ramp-" + style + ".txt");
        writeFile(source, Bytes(made.out.begin(), made.out.end()));
        // No size, layout or depth is passed, so decode has to find 4x2 and grey4-msb in the
        // source text itself.
        const CliRun decoded = runCliCapture({"decode", "--plain", source}, ".");
        ASSERT_EQ(decoded.status, 0) << decoded.err;
        EXPECT_NE(decoded.out.find("4x2 read as grey4-msb\r\n"), std::string::npos) << decoded.out;
        // Two characters stand for a pixel. Level 0 is a dot and a space, and the space is dropped
        // at the end of a row, so row 0 ends in a bare dot while row 1 begins with a dot and two
        // dashes set apart.
        EXPECT_NE(decoded.out.find(" 0 ##++--.\r\n 1 . --++##\r\n"), std::string::npos)
            << decoded.out;
    }
}

}  // namespace
}  // namespace dotmold::testing
