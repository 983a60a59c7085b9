/*
 * Checks the whole fonts that the glyphs command writes as u8g2, LVGL source, LVGL binary and BDF.
 * A test runs the command, hands its output to the reader of that format, and compares the
 * resulting BitmapFont with one rendered directly from the same font, size and text, or with a
 * second trip through the command. Further tests cover option mistakes, compression, the font's
 * comment, writing to a file, conversion by an outside X11 tool and the note about large bitmaps.
 * They need the fonts and the converter installed on the system.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "core/text_encoding.h"
#include "jobs/font_format_output.h"
#include "output/bdf_font.h"
#include "output/lvgl_font.h"
#include "output/u8g2_font.h"
#include "support/run_program.h"
#include "view_fixtures.h"

// glyphs --format u8g2, lvgl, lvgl-bin and bdf: whole fonts whose glyphs are
// the glyph source's, read back through each format's own reader.
namespace dotmold::testing {
namespace {

const std::string kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
// Mixes ASCII with Chinese characters and full-width signs. It is used with WenQuanYi Zen Hei
// only, because DejaVu Sans has no glyph for characters such as 中, which a later test relies on.
const std::string kMenu = "Setup OK 温度：25℃ WiFi设置";

class FontFormatsGlyphs : public ::testing::Test {
  protected:
    CliRun run(std::vector<std::string> arguments) { return runCliCapture(arguments, dir_.path()); }
    TempDir dir_;
};

// The reference that the written fonts are measured against: it renders at 1 bit a pixel without
// passing through the command line or any format's writer. Warnings are collected but not looked
// at, and a character missing from the font is an error here, not a blank.
output::BitmapFont sourceFont(const std::string& font, int size, const std::string& text) {
    std::vector<std::string> warnings;
    return renderBitmapFont({font, size, codePoints(text).value(), MissingGlyphs::Error, 1},
                            warnings)
        .value();
}

TEST_F(FontFormatsGlyphs, EveryFormatHoldsTheSourcesGlyphs) {
    // The first entry spells out std::pair to set the element type of the list; the braces of the
    // second are converted to it.
    for (const auto& [font, size] :
         {std::pair{kDejaVu, 12}, {std::string("WenQuanYi Zen Hei"), 16}}) {
        const std::string text = font == kDejaVu ? std::string("Setup OK g(25)") : kMenu;
        const output::BitmapFont expected = sourceFont(font, size, text);
        // Keeps the comparison from passing on a nearly empty font. The shorter text, "Setup OK
        // g(25)", has 13 distinct characters.
        ASSERT_GT(expected.glyphs.size(), 8u);
        for (const char* format : {"u8g2", "lvgl", "lvgl-bin", "bdf"}) {
            const CliRun written = run({"glyphs", "--format", format, "--font", font, "--size",
                                        std::to_string(size), text});
            ASSERT_EQ(written.status, 0) << format << ": " << written.err;
            // Starts as a failure and is replaced by the branch for the format, so the check after
            // the branches sees either a real result or this message.
            Expected<output::BitmapFont> read = Status::failure("no reader");
            const std::string& out = written.out;
            // u8g2 needs two steps: the array is first taken out of the C source, then its bytes
            // are decoded as a font.
            if (std::string(format) == "u8g2") {
                read = output::decodeU8g2Font(output::readU8g2Source(out).value());
            } else if (std::string(format) == "lvgl") {
                read = output::readLvglSource(out);
            } else if (std::string(format) == "lvgl-bin") {
                read = output::decodeLvglBinary(std::vector<std::uint8_t>(out.begin(), out.end()));
            } else {
                // Whatever is not named above is read as BDF, so a format added to the list needs
                // its own branch before this one.
                read = output::readBdfFont(out);
            }
            ASSERT_TRUE(read.ok()) << format << ": " << read.message();
            // Stops here if the counts differ, as the loop below uses one index for both lists.
            ASSERT_EQ(read->glyphs.size(), expected.glyphs.size()) << format;
            for (std::size_t k = 0; k < expected.glyphs.size(); ++k) {
                output::FontGlyph want = expected.glyphs[k];
                output::FontGlyph got = read->glyphs[k];
                // Only LVGL keeps the advance in sixteenths.
                if (std::string(format).starts_with("lvgl")) {
                    EXPECT_EQ(got.sixteenths(), want.sixteenths()) << format;
                }
                // Takes the sixteenths out of the whole-glyph comparison, because u8g2 and BDF
                // cannot hold them. This has to come after the check above, which still needs the
                // real values.
                got.advance16 = want.advance16 = -1;
                // For LVGL the advance is already settled in sixteenths, so the whole-pixel value
                // is evened out too. For u8g2 and BDF it stays in the comparison and must match.
                if (std::string(format).starts_with("lvgl")) got.advance = want.advance;
                EXPECT_EQ(got, want) << format << " " << output::codeName(want.code);
            }
        }
    }
}

TEST_F(FontFormatsGlyphs, BdfReadBackAsFontGivesTheSameGlyphs) {
    for (const auto& [font, size] :
         {std::pair{kDejaVu, 12}, {std::string("WenQuanYi Zen Hei"), 16}}) {
        // The added characters bring descenders, brackets and an underscore, which reach low in
        // the line and so put the line's descent to the test as well as the boxes.
        const std::string text =
            (font == kDejaVu ? std::string("Setup OK 25") : kMenu) + "gjpqy$@[]Q_";
        const CliRun bdf = run(
            {"glyphs", "--format", "bdf", "--font", font, "--size", std::to_string(size), text});
        ASSERT_EQ(bdf.status, 0) << bdf.err;
        const std::string path = dir_.file("font.bdf");
        writeFile(path, std::vector<std::uint8_t>(bdf.out.begin(), bdf.out.end()));
        // The same command runs again with the BDF file in place of the font, at the same size and
        // with the same text.
        const CliRun again = run(
            {"glyphs", "--format", "bdf", "--font", path, "--size", std::to_string(size), text});
        ASSERT_EQ(again.status, 0) << again.err;
        const output::BitmapFont first = output::readBdfFont(bdf.out).value();
        const output::BitmapFont second = output::readBdfFont(again.out).value();
        EXPECT_EQ(second.glyphs, first.glyphs) << font;
        // Ascent and descent belong to the font and not to a glyph, so equal glyphs would not show
        // a shifted line.
        EXPECT_EQ(second.ascent, first.ascent);
        EXPECT_EQ(second.descent, first.descent);
    }
}

TEST_F(FontFormatsGlyphs, OptionsAndTheirMistakes) {
    const CliRun v8 = run({"glyphs", "--format", "lvgl", "--lvgl", "8", "--name", "menu_font",
                           "--font", kDejaVu, "--size", "12", "OK"});
    ASSERT_EQ(v8.status, 0) << v8.err;
    EXPECT_NE(v8.out.find("const lv_font_t menu_font = {"), std::string::npos);
    EXPECT_NE(v8.out.find(".cache = &cache,"), std::string::npos);

    // Without --name the array's name is made from the font's name and the size.
    const CliRun named =
        run({"glyphs", "--format", "u8g2", "--font", kDejaVu, "--size", "12", "OK"});
    ASSERT_EQ(named.status, 0) << named.err;
    EXPECT_NE(named.out.find("u8g2_font_dejavu_sans_12["), std::string::npos);

    // Values outside the accepted set count as usage errors, status 2. A character the font lacks,
    // further down, is found only while rendering and gives status 1.
    EXPECT_EQ(run({"glyphs", "--format", "lvgl", "--lvgl", "7", "OK"}).status, 2);
    EXPECT_EQ(run({"glyphs", "--format", "lvgl", "--bpp", "3", "OK"}).status, 2);
    const CliRun unknown = run({"glyphs", "--format", "pcf", "OK"});
    EXPECT_EQ(unknown.status, 2);
    EXPECT_NE(unknown.err.find("u8g2, lvgl, lvgl-bin or bdf"), std::string::npos);
    const CliRun missing =
        run({"glyphs", "--format", "u8g2", "--font", kDejaVu, "--size", "12", "中"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("U+4E2D"), std::string::npos) << missing.err;
    // With --missing blank the same lack is no failure: the font is written with status 0 and the
    // user is told on standard error.
    const CliRun blank = run({"glyphs", "--format", "u8g2", "--font", kDejaVu, "--size", "12",
                              "--missing", "blank", "A中"});
    EXPECT_EQ(blank.status, 0) << blank.err;
    EXPECT_NE(blank.err.find("left out"), std::string::npos) << blank.err;
}

TEST_F(FontFormatsGlyphs, LvglCompressionAndItsMistakes) {
    // The arguments are only those that differ; the loop adds the command, font and size before
    // them and the text after them.
    struct Refusal {
        std::vector<std::string> arguments;
        int status;
        std::string said;
    };
    // Status 2 marks an option that is wrong in itself or for the format, status 1 a depth that
    // cannot be compressed. The two cases without --bpp show that the depth is then 1, and the
    // last one that LVGL 9 is meant when --lvgl is not given.
    const std::vector<Refusal> refusals{
        {{"--format", "lvgl", "--bpp", "4", "--lvgl-compress", "zip"},
         2,
         "--lvgl-compress takes none, rle or rle-no-prefilter, not 'zip'"},
        {{"--format", "u8g2", "--lvgl-compress", "rle"}, 2, "is for --format lvgl and lvgl-bin"},
        {{"--format", "lvgl", "--lvgl-compress", "rle"}, 1, "2, 4 or 8 bits a pixel, not 1"},
        {{"--format", "lvgl-bin", "--lvgl-compress", "rle"}, 1, "2, 4 or 8 bits a pixel, not 1"},
        {{"--format", "lvgl", "--bpp", "8", "--lvgl-compress", "rle"},
         1,
         "LVGL 9 decompresses fonts of 2 and 4 bits a pixel, not 8"},
    };
    for (const Refusal& refusal : refusals) {
        std::vector<std::string> arguments{"glyphs", "--font", kDejaVu, "--size", "12"};
        arguments.insert(arguments.end(), refusal.arguments.begin(), refusal.arguments.end());
        arguments.push_back("OK");
        const CliRun refused = run(arguments);
        EXPECT_EQ(refused.status, refusal.status) << refusal.said;
        EXPECT_NE(refused.err.find(refusal.said), std::string::npos) << refused.err;
    }

    // LVGL 8 decompresses 8 bits a pixel; the font says it is compressed and
    // stops the compiler where lv_conf.h has compression off.
    const CliRun eight =
        run({"glyphs", "--format", "lvgl", "--lvgl", "8", "--bpp", "8", "--lvgl-compress",
             "rle-no-prefilter", "--font", kDejaVu, "--size", "12", "OK"});
    ASSERT_EQ(eight.status, 0) << eight.err;
    EXPECT_NE(eight.out.find(".bitmap_format = 2,"), std::string::npos);
    EXPECT_NE(eight.out.find("#if !LV_USE_FONT_COMPRESSED\n#error"), std::string::npos);
    const Expected<output::BitmapFont> readBack = output::readLvglSource(eight.out);
    ASSERT_TRUE(readBack.ok()) << readBack.message();
    // The codes stand as K (0x4B) before O (0x4F) although the text is "OK": the font read back
    // holds its glyphs by code, and the two lists are compared position by position. Equal glyphs
    // also show that compression lost no grey level.
    std::vector<std::string> warnings;
    EXPECT_EQ(
        readBack->glyphs,
        renderBitmapFont({kDejaVu, 12, {U'K', U'O'}, MissingGlyphs::Error, 8}, warnings)->glyphs);
}

TEST_F(FontFormatsGlyphs, TheFontsCommentCountsItsGlyphsAndBits) {
    struct Case {
        std::string format, bpp, text, counts;
    };
    // The cases cover one and several of both counts, so "1 glyph" and "2 glyphs", "1 bit" and "2
    // bits" are each pinned.
    for (const Case& c : {
             Case{"u8g2", "1", "A", ", 12 pixels, 1 glyph, 1 bit a pixel"},
             Case{"u8g2", "1", "AB", ", 12 pixels, 2 glyphs, 1 bit a pixel"},
             Case{"lvgl", "2", "A", ", 12 pixels, 1 glyph, 2 bits a pixel"},
         }) {
        SCOPED_TRACE(c.format + " " + c.text);
        const CliRun written = run({"glyphs", "--format", c.format, "--bpp", c.bpp, "--font",
                                    kDejaVu, "--size", "12", c.text});
        ASSERT_EQ(written.status, 0) << written.err;
        // Prints only the first 300 characters on failure, where the comment is expected, and not
        // the whole font.
        EXPECT_NE(written.out.find(c.counts), std::string::npos) << written.out.substr(0, 300);
    }
}

TEST_F(FontFormatsGlyphs, OutputWritesTheFontToAFile) {
    for (const std::string format : {"lvgl-bin", "u8g2", "lvgl", "bdf"}) {
        SCOPED_TRACE(format);
        const std::vector<std::string> command = {"glyphs", "--format", format, "--font",
                                                  kDejaVu,  "--size",   "12",   "OK"};
        const CliRun printed = run(command);
        ASSERT_EQ(printed.status, 0) << printed.err;
        const std::string file = dir_.file("font." + format);
        std::vector<std::string> toFile = command;
        // Inserts before the last element, so the option comes ahead of the text "OK", which stays
        // the final argument.
        toFile.insert(toFile.end() - 1, {"--output", file});
        const CliRun written = run(toFile);
        ASSERT_EQ(written.status, 0) << written.err;
        EXPECT_EQ(written.out, "");
        const Bytes bytes = readFile(file);
        // The file must equal what the same command prints, byte for byte. This matters most for
        // lvgl-bin, where any translation of line ends would damage the font.
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), printed.out);
    }
    // Without --format the command writes plain arrays, for which --output is refused as a usage
    // error.
    const CliRun arrays = run({"glyphs", "--output", dir_.file("a.c"), "OK"});
    EXPECT_EQ(arrays.status, 2);
    EXPECT_NE(arrays.err.find("--output writes the font of --format u8g2, lvgl, lvgl-bin or bdf"),
              std::string::npos)
        << arrays.err;
    const CliRun nowhere = run({"glyphs", "--format", "bdf", "--font", kDejaVu, "--size", "12",
                                "--output", dir_.file("no/such/folder/f.bdf"), "OK"});
    EXPECT_EQ(nowhere.status, 1);
    // The failed write must not have created the first of the missing folders on its way.
    EXPECT_FALSE(std::filesystem::exists(dir_.file("no")));
}

// X11's own converter takes the BDF font (bdftopcf, from Debian's
// xfonts-utils, refuses a malformed one), and FreeType's PCF driver reads its
// glyphs back: a font made from that PCF is the BDF font again, its names,
// metrics, boxes, offsets and bitmaps, so X11 tools see the glyphs we wrote.
TEST_F(FontFormatsGlyphs, X11sConverterTakesTheBdfFontAndFreeTypeReadsItBack) {
    const std::string bdftopcf = "/usr/bin/bdftopcf";
    // A missing converter fails the test and does not skip it, so the check cannot drop out
    // unnoticed.
    ASSERT_TRUE(std::filesystem::exists(bdftopcf))
        << "bdftopcf is missing: scripts/install-deps.sh installs xfonts-utils";
    struct Case {
        std::string font;
        int size;
        std::string text;
    };
    for (const Case& c : {Case{kDejaVu, 16, "Ag(25) Wij"}, Case{"WenQuanYi Zen Hei", 16, kMenu},
                          Case{kDejaVu, 9, "gjpqy"}}) {
        SCOPED_TRACE(c.font + " " + std::to_string(c.size));
        const std::string size = std::to_string(c.size);
        const CliRun written = run({"glyphs", "--format", "bdf", "--font", c.font, "--size", size,
                                    "--output", dir_.file("font.bdf"), c.text});
        ASSERT_EQ(written.status, 0) << written.err;
        // The converter reads the file written just above and leaves the PCF beside it; both names
        // are reused in each round, so the steps must stay in this order.
        const ProgramRun converted =
            runProgram(bdftopcf, {"-o", dir_.file("font.pcf"), dir_.file("font.bdf")});
        ASSERT_EQ(converted.status, 0) << converted.err;
        const CliRun again = run(
            {"glyphs", "--format", "bdf", "--font", dir_.file("font.pcf"), "--size", size, c.text});
        ASSERT_EQ(again.status, 0) << again.err;
        const Bytes bytes = readFile(dir_.file("font.bdf"));
        const std::string first(bytes.begin(), bytes.end());
        // Compares the complete BDF text, so a difference in a property or metric line fails as
        // well as one in a bitmap.
        EXPECT_EQ(again.out, first);
    }
}

// LVGL keeps a glyph's bitmap offset in 20 bits unless LV_FONT_FMT_TXT_LARGE
// is set, and a binary font cannot say so: past 1 MB of bitmap, glyphs notes it.
TEST_F(FontFormatsGlyphs, ABinaryLvglFontPastOneMegabyteIsNoted) {
    const std::string unifont = "/usr/share/fonts/opentype/unifont/unifont.otf";
    std::string hanzi;
    // Covers U+4E00 up to U+6D3F, since 0x4E00 + 8000 = 0x6D40 is left out.
    for (char32_t c = U'\u4E00'; c < U'\u4E00' + 8000; ++c) hanzi += utf8Of(c);
    const std::string note =
        "dotmold-cli: note: the font's bitmap passes 1 MB: LVGL loads it only with "
        "LV_FONT_FMT_TXT_LARGE set to 1 in lv_conf.h\n";
    // 8,000 hanzi of about 22x22 pixels at 4 bits are some 1.9 MB; printable
    // ASCII at 16 px and 1 bit is under 1 KB.
    const struct {
        std::string size, bpp, text;
        bool noted;
    } cases[] = {{"24", "4", hanzi, true}, {"16", "1", "Setup OK 0123456789", false}};
    for (const auto& c : cases) {
        const CliRun written = run({"glyphs", "--format", "lvgl-bin", "--hinting", "native",
                                    "--font", unifont, "--size", c.size, "--bpp", c.bpp, c.text});
        ASSERT_EQ(written.status, 0) << written.err;
        // The whole of standard error is compared, so the large font may give this note and
        // nothing else, and the small one must be silent.
        EXPECT_EQ(written.err, c.noted ? note : "") << c.size << " px";
        const Expected<output::BitmapFont> read = output::decodeLvglBinary(
            std::vector<std::uint8_t>(written.out.begin(), written.out.end()));
        ASSERT_TRUE(read.ok()) << read.message();
        std::size_t bitmapBytes = 0;
        for (const output::FontGlyph& glyph : read->glyphs) {
            // Rounds each glyph up to whole bytes: 22x22 pixels at 4 bits are 1936 bits, and (1936
            // + 7) / 8 gives 242 bytes, about 1,936,000 for 8,000 such glyphs.
            bitmapBytes +=
                (static_cast<std::size_t>(glyph.width) * glyph.height * read->bpp + 7) / 8;
        }
        // Checks the test's own premise from the decoded font: 20 bits reach 1,048,576 bytes, and
        // each case must really lie on the side of that limit its flag claims.
        EXPECT_EQ(bitmapBytes > (1u << 20), c.noted) << bitmapBytes;
    }
}

}  // namespace
}  // namespace dotmold::testing
