/*
 * Each comparison runs one `glyphs` or `font-image` request twice, on the PCF font and on the
 * strike made from it, and expects identical output. The strikes come from strikeOf(), which runs
 * the `strike` command and keeps the result in the test's own directory. The PCF fonts are read
 * from the system's X11 font directory, so they have to be installed. The last two tests cover
 * characters a strike lacks and requests that are refused.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "view_fixtures.h"

// dotmold-cli strike: WenQuanYi Bitmap Song's strikes cut to ASCII and GB2312
// draw, through every path of glyphs and font-image, what the PCF font itself
// draws through FreeType.
namespace dotmold::testing {
namespace {

const std::string kMisc = "/usr/share/fonts/X11/misc/";

class Strikes : public ::testing::Test {
  protected:
    CliRun run(std::vector<std::string> arguments) { return runCliCapture(arguments, dir_.path()); }
    // The strike of a PCF font at `size`, made once for the test.
    std::string strikeOf(const std::string& pcf, int size) {
        // The name holds just the size, so within one test a size must go with a single font.
        const std::string path = dir_.file(std::to_string(size) + ".strike");
        if (!std::filesystem::exists(path)) {
            const CliRun made = run({"strike", "--font", kMisc + pcf, "--size",
                                     std::to_string(size), "--output", path});
            // EXPECT and not ASSERT, since ASSERT cannot be used in a function that returns a
            // value.
            EXPECT_EQ(made.status, 0) << made.err;
            // 95 ASCII characters and GB2312's 7445 make 7540.
            EXPECT_NE(made.out.find("7540 glyphs of " + std::to_string(size) + " pixels"),
                      std::string::npos)
                << made.out;
        }
        return path;
    }
    TempDir dir_;
};

TEST_F(Strikes, GlyphsDrawsAStrikeAsItsFont) {
    const std::string text = "温度：25℃ WiFi设置 Ag,。★≠";
    // An entry that ends in "--" and a text brings its own text; the others are given the mixed
    // one above.
    const std::vector<std::vector<std::string>> options = {
        {},
        {"--display", "SSD1306"},
        {"--layout", "columns-lsb,word16le,invert", "--style", "sdcc"},
        {"--halfwidth", "auto", "--art"},
        {"--proportional"},
        {"--format", "gfx", "--proportional", "--", "Ag, WiFi 25"},
        {"--format", "bdf"},
        {"--format", "u8g2"},
        {"--format", "lvgl", "--bpp", "2"},
        {"--format", "lvgl", "--bpp", "4"},
    };
    // The first pair is spelled out so that the list's element type can be deduced; the second
    // follows it.
    for (const auto& [pcf, size] : {std::pair{std::string("wenquanyi_12pt.pcf"), 16},
                                    {std::string("wenquanyi_9pt.pcf"), 12}}) {
        const std::string strike = strikeOf(pcf, size);
        for (const std::vector<std::string>& extra : options) {
            // Ends in --font, so whatever is pushed next, the PCF font or the strike, becomes its
            // value. The rest of the two command lines is the same.
            std::vector<std::string> arguments = {"glyphs", "--size", std::to_string(size),
                                                  "--font"};
            std::vector<std::string> fromFont = arguments;
            fromFont.push_back(kMisc + pcf);
            arguments.push_back(strike);
            for (const std::string& option : extra) {
                arguments.push_back(option);
                fromFont.push_back(option);
            }
            // The size test comes first because size() - 2 would wrap around for the empty entry.
            // The gfx entry has "--" second to last, so no text is added to it.
            if (extra.size() < 2 || extra[extra.size() - 2] != "--") {
                arguments.push_back(text);
                fromFont.push_back(text);
            }
            const CliRun expected = run(fromFont);
            ASSERT_EQ(expected.status, 0) << expected.err;
            const CliRun got = run(arguments);
            ASSERT_EQ(got.status, 0) << got.err;
            // The two font paths differ, so equal output also means that the path is not written
            // into it.
            EXPECT_EQ(got.out, expected.out) << size << " px, " << extra.size() << " options";
        }
    }
}

// Every GB2312 glyph, in one image.
TEST_F(Strikes, TheWholeSetIsTheFontsImage) {
    for (const auto& [pcf, size] : {std::pair{std::string("wenquanyi_12pt.pcf"), 16},
                                    {std::string("wenquanyi_9pt.pcf"), 12}}) {
        const std::string strike = strikeOf(pcf, size);
        const std::string fromFont = dir_.file("font.bin");
        const std::string fromStrike = dir_.file("strike.bin");
        ASSERT_EQ(run({"font-image", "--size", std::to_string(size), "--font", kMisc + pcf,
                       "--output", fromFont})
                      .status,
                  0);
        const CliRun made = run({"font-image", "--size", std::to_string(size), "--font", strike,
                                 "--output", fromStrike});
        ASSERT_EQ(made.status, 0) << made.err;
        const std::string image = readText(fromFont);
        // The image has a place for each of the 94 * 94 = 8836 codes, assigned or not. Rows are
        // whole bytes, so both sizes take 2 bytes a row: 32 bytes a glyph at 16 pixels and 24 at
        // 12.
        EXPECT_EQ(image.size(), 8836u * static_cast<unsigned>(size * ((size + 7) / 8)));
        // Compared inside EXPECT_TRUE, which keeps hundreds of kilobytes out of a failure message.
        EXPECT_TRUE(readText(fromStrike) == image) << size << " px";
    }
}

TEST_F(Strikes, CharactersOutsideTheSetsAreMissing) {
    const std::string strike = strikeOf("wenquanyi_12pt.pcf", 16);
    // 丂 is in GBK but not in GB2312, so the strike does not hold it. The error must name both the
    // character and the strike file.
    const CliRun missing = run({"glyphs", "--size", "16", "--font", strike, "丂"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("U+4E02"), std::string::npos) << missing.err;
    EXPECT_NE(missing.err.find(strike), std::string::npos) << missing.err;

    const CliRun ascii = run({"strike", "--font", kMisc + "wenquanyi_12pt.pcf", "--size", "16",
                              "--charset", "ascii", "--output", dir_.file("ascii.strike")});
    ASSERT_EQ(ascii.status, 0) << ascii.err;
    EXPECT_NE(ascii.out.find("95 glyphs of 16 pixels"), std::string::npos) << ascii.out;
}

TEST_F(Strikes, BadRequestsAreNamed) {
    // The first three give no --font, yet the message is about the option at fault. The last names
    // a real font that lacks the size.
    const struct {
        std::vector<std::string> arguments;
        const char* says;
    } cases[] = {
        {{"strike", "--size", "16"}, "--output needs a file"},
        {{"strike", "--size", "99", "--output", "x.strike"},
         "--size takes an em of 5 to 64 pixels, not '99'"},
        {{"strike", "--size", "16", "--charset", "big5", "--output", "x.strike"},
         "--charset takes ascii, gb2312 or gbk, joined by commas, not 'big5'"},
        {{"strike", "--font", kMisc + "wenquanyi_12pt.pcf", "--size", "14", "--output", "x.strike"},
         "has no strike of 14 pixels (its strikes: 16 pixels)"},
    };
    for (const auto& bad : cases) {
        const CliRun refused = run(bad.arguments);
        EXPECT_NE(refused.status, 0);
        EXPECT_NE(refused.err.find(bad.says), std::string::npos) << refused.err;
    }
    // The cases give x.strike as a relative path; a refused request must not leave it in the
    // test's directory.
    EXPECT_FALSE(std::filesystem::exists(dir_.file("x.strike")));
}

}  // namespace
}  // namespace dotmold::testing
