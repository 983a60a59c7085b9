// decode --bpp: grey images of glyph records read back, each level drawn as
// grey. The bytes below are worked out by hand from the levels beside them.

#include <gtest/gtest.h>

#include <QImage>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <tuple>

#include "core/text_encoding.h"
#include "engine/glyph_source.h"
#include "output/lvgl_font.h"
#include "support/run_program.h"

#include "fontdata/bdf_fixture.h"
#include "inspect/glyph_sheet.h"
#include "picture/picture_fixtures.h"
#include "view_fixtures.h"

namespace dotmold::testing {
namespace {

using Levels = std::vector<std::vector<int>>;  // rows from the top

// The level of each pixel of the one glyph a --png picture holds: its grey is
// 255 - level * 255 / top.
Levels levelsInPicture(const std::string& path, int width, int height, int bpp) {
    // The picture is sampled, not searched: a glyph pixel is taken to be a square of 10 by 10
    // starting kSheetMargin from the top left, and the +5 reads it well inside its edges. Glyph
    // pixel (2, 1) is read at margin + 25 across and margin + 15 down, so a change in the sheet's
    // cell size or margin has to be followed here.
    const Bytes png = readFile(path);
    const QImage sheet = QImage::fromData(png.data(), static_cast<int>(png.size()));
    // EXPECT and not ASSERT, because gtest's fatal macros return without a value and so cannot be
    // used in a function that returns Levels.
    EXPECT_FALSE(sheet.isNull()) << path;
    // The top level is 3, 15 or 255 at 2, 4 or 8 bits. All three divide 255 evenly, so a level's
    // grey comes out without a remainder.
    const int top = (1 << bpp) - 1;
    Levels levels(static_cast<std::size_t>(height), std::vector<int>(width));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int grey =
                qGray(sheet.pixel(kSheetMargin + 10 * x + 5, kSheetMargin + 10 * y + 5));
            // Turns grey back into the nearest level; the 127 makes the integer division round. At
            // 4 bits grey 119 gives (136 * 15 + 127) / 255 = 8.
            levels[y][x] = ((255 - grey) * top + 127) / 255;
            // Rounding alone would hide a grey that is slightly off, so the level is turned back
            // into its grey and compared exactly. At 4 bits a grey of 120 also rounds to level 8,
            // but level 8 is 119, and the check fails.
            EXPECT_EQ(grey, 255 - levels[y][x] * 255 / top) << x << "," << y << " " << path;
        }
    }
    return levels;
}

// gtest builds a new fixture object for each test, so the tests do not see one another's files.
// Within one test the same directory serves all its runs, and loops reuse file names such as
// grey.bin and grey.png.
class DecodeGrey : public ::testing::Test {
  protected:
    // The arguments are taken by value, so putting the command name in front leaves the caller's
    // vector as it was. The program runs with the fixture's directory passed to it.
    CliRun decode(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), "decode");
        return runCliCapture(arguments, dir_.path());
    }
    // Returns the path so that a call can go straight into an argument list.
    std::string write(const std::string& name, const Bytes& bytes) {
        writeFile(dir_.file(name), bytes);
        return dir_.file(name);
    }
    // Only forms the path; the file need not exist yet, which is how the tests name the outputs a
    // run is to write.
    std::string file(const std::string& name) const { return dir_.file(name); }
    // Read access for helpers that want the TempDir itself, such as writeBdf, and for runs of
    // commands other than decode.
    const TempDir& dir() const { return dir_; }

  private:
    TempDir dir_;
};

// One image and what decode must make of it. The program learns the packing only from options; bpp
// is for the test's own reading of the PNG, so the two have to agree by hand.
struct GreyImage {
    std::string name;
    std::vector<std::string> options;
    int width;
    int height;
    int bpp;
    // The two records lie back to back with no header, and every case is sized so that one record
    // takes 4 bytes: 3x2 at 4 bits and 5x2 at 2 bits need two bytes a row after padding, 2x2 at 8
    // bits needs two without any.
    Bytes bytes;          // two records
    Levels records[2];    // the levels each holds
    // Begins with the byte offset of glyph 1, so it also checks the record length decode worked
    // out. If the padding of a row were not counted, 3x2 at 4 bits would be 12 bits a record's
    // half and the offset would no longer be 4.
    std::string heading;  // glyph 1's, after "glyph 1  byte "
};

// Two 3x2 records at 4 bits: rows of two bytes, the last nibble padding.
//   record 0: 1 15 8 / 0 3 12     record 1: 15 0 7 / 9 2 0
// msb (first pixel high): 1F 80 03 C0 | F0 70 92 00
// lsb (first pixel low):  F1 08 30 0C | 0F 07 29 00
const Levels kFour0 = {{1, 15, 8}, {0, 3, 12}};
// Neighbouring levels differ, so a wrong nibble order cannot go unnoticed: F0 70 read low nibble
// first would give 0 15 0 instead of 15 0 7.
const Levels kFour1 = {{15, 0, 7}, {9, 2, 0}};

// Returned by value and built on each call, with kFour0 and kFour1 copied in. The presets and
// --order spellings repeat the bytes of grey4-msb on purpose: different options must lead to the
// same levels and the same heading.
std::vector<GreyImage> greyImages() {
    return {
        {"grey4-msb",
         {"--bpp", "4"},
         3,
         2,
         4,
         {0x1F, 0x80, 0x03, 0xC0, 0xF0, 0x70, 0x92, 0x00},
         {kFour0, kFour1},
         "4  3x2 read as grey4-msb"},
        {"grey4-lsb",
         {"--bpp", "4", "--layout", "rows-lsb"},
         3,
         2,
         4,
         {0xF1, 0x08, 0x30, 0x0C, 0x0F, 0x07, 0x29, 0x00},
         {kFour0, kFour1},
         "4  3x2 read as grey4-lsb"},
        // The grey display presets: 4 bits, the first pixel high.
        {"SSD1322",
         {"--display", "SSD1322"},
         3,
         2,
         4,
         {0x1F, 0x80, 0x03, 0xC0, 0xF0, 0x70, 0x92, 0x00},
         {kFour0, kFour1},
         "4  3x2 read as grey4-msb"},
        {"ssd1327 with --bpp 4",
         {"--display", "ssd1327", "--bpp", "4"},
         3,
         2,
         4,
         {0x1F, 0x80, 0x03, 0xC0, 0xF0, 0x70, 0x92, 0x00},
         {kFour0, kFour1},
         "4  3x2 read as grey4-msb"},
        // --order row-msb names the same row packing.
        {"grey4 --order row-msb",
         {"--bpp", "4", "--order", "row-msb"},
         3,
         2,
         4,
         {0x1F, 0x80, 0x03, 0xC0, 0xF0, 0x70, 0x92, 0x00},
         {kFour0, kFour1},
         "4  3x2 read as grey4-msb"},
        // Two 5x2 records at 2 bits: 10 bits a row, two bytes.
        //   record 0: 3 0 1 2 3 / 0 1 2 3 0 -> 11000110 11000000, 00011011 00000000
        //   record 1: 2 2 0 0 1 / 1 0 0 0 3 -> 10100000 01000000, 01000000 11000000
        {"grey2-msb",
         {"--bpp", "2"},
         5,
         2,
         2,
         {0xC6, 0xC0, 0x1B, 0x00, 0xA0, 0x40, 0x40, 0xC0},
         {{{3, 0, 1, 2, 3}, {0, 1, 2, 3, 0}}, {{2, 2, 0, 0, 1}, {1, 0, 0, 0, 3}}},
         "4  5x2 read as grey2-msb"},
        // lsb at 2 bits: pixel 0 in bits 1-0 ... pixel 3 in bits 7-6.
        //   record 0: 3 0 1 2 | 3 -> 10 01 00 11 = 0x93, 0x03; 0 1 2 3 | 0 -> 11 10 01 00 = 0xE4
        //   record 1: 2 2 0 0 | 1 -> 00 00 10 10 = 0x0A, 0x01; 1 0 0 0 | 3 -> 0x01, 0x03
        {"grey2-lsb",
         {"--bpp", "2", "--layout", "rows-lsb"},
         5,
         2,
         2,
         {0x93, 0x03, 0xE4, 0x00, 0x0A, 0x01, 0x01, 0x03},
         {{{3, 0, 1, 2, 3}, {0, 1, 2, 3, 0}}, {{2, 2, 0, 0, 1}, {1, 0, 0, 0, 3}}},
         "4  5x2 read as grey2-lsb"},
        // Two 2x2 records at 8 bits: each byte one level.
        {"grey8",
         {"--bpp", "8"},
         2,
         2,
         8,
         {0x00, 0x80, 0xFF, 0x01, 0x7F, 0x10, 0x00, 0xFE},
         {{{0, 128}, {255, 1}}, {{127, 16}, {0, 254}}},
         "4  2x2 read as grey8-msb"},
    };
}

// Checks a case in two ways: record by record through the PNG, for the levels, and then in one
// terminal run over the whole image, for the headings.
TEST_F(DecodeGrey, EachRecordsLevelsAreDrawnAsTheirGreys) {
    for (const GreyImage& c : greyImages()) {
        SCOPED_TRACE(c.name);
        const std::string image = write("grey.bin", c.bytes);
        const std::string size = std::to_string(c.width) + "x" + std::to_string(c.height);
        for (int record = 0; record < 2; ++record) {
            // The image path is added last, after the case's options, since it is the positional
            // argument.
            std::vector<std::string> arguments = {
                "--size", size, "--index", std::to_string(record), "--png", file("grey.png")};
            arguments.insert(arguments.end(), c.options.begin(), c.options.end());
            arguments.push_back(image);
            const CliRun run = decode(arguments);
            // This has to stop the test: grey.png is the same file for all records and cases, so
            // after a failed run the picture of an earlier one could still be there to be
            // compared.
            ASSERT_EQ(run.status, 0) << run.err;
            EXPECT_EQ(levelsInPicture(file("grey.png"), c.width, c.height, c.bpp),
                      c.records[record])
                << "record " << record;
        }
        // Without --index both records are listed, which lets one run show where glyph 0 and glyph
        // 1 start.
        std::vector<std::string> arguments = {"--size", size, "--plain"};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        arguments.push_back(image);
        const CliRun both = decode(arguments);
        ASSERT_EQ(both.status, 0) << both.err;
        EXPECT_NE(both.out.find("glyph 0  byte 0  " + size), std::string::npos) << both.out;
        EXPECT_NE(both.out.find("glyph 1  byte " + c.heading), std::string::npos) << both.out;
    }
}

// On the terminal, as decode draws grey arrays: --plain "--" up to a third of
// the ink, "++" up to two thirds, "**" below full, "##" full.
TEST_F(DecodeGrey, TheTerminalShowsFourShades) {
    // The bytes of the grey4-msb case, so both records are already known as levels and only the
    // drawing is new here.
    const std::string image = write("grey.bin", {0x1F, 0x80, 0x03, 0xC0, 0xF0, 0x70, 0x92, 0x00});
    const CliRun run = decode({"--size", "3x2", "--bpp", "4", "--plain", image});
    ASSERT_EQ(run.status, 0) << run.err;
    // 1 15 8 -> 17 255 136; 0 3 12 -> 0 51 204; 15 0 7 -> 255 0 119; 9 2 0 -> 153 34 0.
    EXPECT_NE(run.out.find("glyph 0  byte 0  3x2 read as grey4-msb\r\n"
                           "   0 1 2\r\n"
                           " 0 --##++\r\n"
                           " 1 . --**\r\n"),
              std::string::npos)
        << run.out;
    // A pixel of level 0 is a dot and a space, to keep the two-character columns in line, but the
    // space is dropped at the end of a row: the last row here ends in a bare dot.
    EXPECT_NE(run.out.find("glyph 1  byte 4  3x2 read as grey4-msb\r\n"
                           "   0 1 2\r\n"
                           " 0 ##. ++\r\n"
                           " 1 ++--.\r\n"),
              std::string::npos)
        << run.out;
}

// --char finds a slot by the charset, the record as long as the packing makes
// it: 、 (A1A2) is GB2312 slot 1, at byte 4 of 3x2 records of 4 bits.
TEST_F(DecodeGrey, CharFindsTheSlotInRecordsOfThePackingsLength) {
    // The image holds only slots 0 and 1. Slot 1 is found at 1 * 4 bytes; with one-bit records of
    // 3x2, a byte a row, it would be sought at byte 2 and give other levels.
    const std::string image = write("grey.bin", {0x1F, 0x80, 0x03, 0xC0, 0xF0, 0x70, 0x92, 0x00});
    const CliRun run =
        decode({"--size", "3x2", "--bpp", "4", "--char", "、", "--png", file("char.png"), image});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(levelsInPicture(file("char.png"), 3, 2, 4), kFour1);
    // Without --png the heading goes to the terminal, and there it names the character asked for
    // along with its slot and offset.
    const CliRun text = decode({"--size", "3x2", "--bpp", "4", "--char", "、", image});
    EXPECT_NE(text.out.find("glyph 1 '、'  byte 4  3x2 read as grey4-msb"), std::string::npos)
        << text.out;
}

// What image --bpp 4 --bin writes comes back as the levels of the picture:
// a 4x2 ramp of luminance 0 85 170 255 / 255 170 85 0 is ink 15 10 5 0 /
// 0 5 10 15 at 4 bits (each 85 of luminance 5 levels).
TEST_F(DecodeGrey, ImageBinsComeBackAsTheirPicturesLevels) {
    // One byte a pixel, so the numbers in rows are the luminances themselves. Pixels are set
    // through scanLine for each row because Qt pads rows to a multiple of four bytes.
    QImage picture(4, 2, QImage::Format_Grayscale8);
    const int rows[2][4] = {{0, 85, 170, 255}, {255, 170, 85, 0}};
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 4; ++x) picture.scanLine(y)[x] = static_cast<uchar>(rows[y][x]);
    }
    // PNG is lossless, so the program reads exactly these luminances.
    const std::string ramp = write("ramp.png", encoded(picture, "png"));
    // The same options go to the writer and to the reader. The last set has no --bpp: the display
    // name alone must give both commands the 4 bits and the layout.
    for (const std::vector<std::string>& packing :
         {std::vector<std::string>{"--bpp", "4"},
          std::vector<std::string>{"--bpp", "4", "--layout", "rows-lsb"},
          std::vector<std::string>{"--display", "SSD1327"}}) {
        SCOPED_TRACE(packing.back());
        std::vector<std::string> written = {"image", "--bin", file("ramp.bin")};
        written.insert(written.end(), packing.begin(), packing.end());
        written.push_back(ramp);
        const CliRun image = runCliCapture(written, dir().path());
        ASSERT_EQ(image.status, 0) << image.err;
        // No --index is needed, as the file is a single record: 4 pixels of 4 bits are 2 bytes a
        // row, 4 bytes in all.
        std::vector<std::string> read = {"--size", "4x2", "--png", file("ramp-back.png")};
        read.insert(read.end(), packing.begin(), packing.end());
        read.push_back(file("ramp.bin"));
        const CliRun back = decode(read);
        ASSERT_EQ(back.status, 0) << back.err;
        // The same levels are expected whatever the packing. A round trip alone would miss a
        // mistake shared by writer and reader; decode's side is held to handmade bytes in the
        // first test.
        EXPECT_EQ(levelsInPicture(file("ramp-back.png"), 4, 2, 4),
                  (Levels{{15, 10, 5, 0}, {0, 5, 10, 15}}));
    }
}

// Two whole 8x8 glyphs drawn by hand, filling the cell (8 pixels at ascent 7,
// descent 1), so glyphs places each drawing as it is; a bitmap font's lit
// pixels are the top level.
BdfFont wholeCellFixture() {
    // The order of the glyphs matters: the test below writes the text in this order and compares
    // record k with glyphs[k]. Each drawing is 8 rows of 8 characters, which the loops there index
    // without checking.
    BdfFont font;
    font.pixelSize = 8;
    font.ascent = 7;
    font.descent = 1;
    font.glyphs = {
        {U'中',
         0,
         -1,
         {"##.#....", "#######.", "#..#..#.", "#######.", "...#....", "...#....", "...#...#",
          "......##"}},
        {U'文',
         0,
         -1,
         {"...#....", "########", ".#....#.", "..#..#..", "...##...", "..#..#..", "##....##",
          "#......."}},
    };
    return font;
}

// The bytes of the c style's arrays, one after the other, as a .bin holds them.
Bytes arrayBytes(const std::string& source) {
    // Only what stands between braces counts, so a 0x in a comment or heading outside them is not
    // taken for data.
    Bytes bytes;
    std::size_t at = 0;
    while ((at = source.find("{", at)) != std::string::npos) {
        const std::size_t end = source.find("}", at);
        // The loop also ends when no 0x is left, since npos is larger than any position of a
        // brace. Moving on by 2 steps past the 0x just read; the two digits after it are the byte,
        // so 0x1F adds 31.
        for (std::size_t hex = source.find("0x", at); hex < end; hex = source.find("0x", hex + 2)) {
            bytes.push_back(
                static_cast<std::uint8_t>(std::stoi(source.substr(hex + 2, 2), nullptr, 16)));
        }
        at = end;
    }
    return bytes;
}

TEST_F(DecodeGrey, GlyphsGreyRecordsComeBackAsTheDrawnGlyphs) {
    const BdfFont fixture = wholeCellFixture();
    const std::string font = writeBdf(dir(), "whole.bdf", fixture);
    for (const std::vector<std::string>& packing :
         {std::vector<std::string>{"--bpp", "4"},
          std::vector<std::string>{"--bpp", "4", "--layout", "rows-lsb"},
          std::vector<std::string>{"--bpp", "2"}, std::vector<std::string>{"--bpp", "8"}}) {
        SCOPED_TRACE(packing[1] + " " + packing.back());
        std::vector<std::string> written = {"glyphs", "--font",  font, "--size",
                                            "8",      "--style", "c"};
        written.insert(written.end(), packing.begin(), packing.end());
        written.push_back("中文");
        const CliRun glyphs = runCliCapture(written, dir().path());
        ASSERT_EQ(glyphs.status, 0) << glyphs.err;
        const int bpp = std::stoi(packing[1]);
        const Bytes records = arrayBytes(glyphs.out);
        // Two glyphs of 8 rows with bpp bytes a row: 32 bytes at 2 bits, 64 at 4 and 128 at 8. A
        // stray or missing byte would shift the records, so the test stops here before decode
        // reads them.
        ASSERT_EQ(records.size(), 2u * 8u * (8u * bpp / 8u)) << glyphs.out;
        const std::string image = write("glyphs.bin", records);
        for (std::size_t record = 0; record < 2; ++record) {
            std::vector<std::string> read = {
                "--size", "8x8", "--index", std::to_string(record), "--png", file("back.png")};
            read.insert(read.end(), packing.begin(), packing.end());
            read.push_back(image);
            const CliRun back = decode(read);
            ASSERT_EQ(back.status, 0) << back.err;
            Levels drawn(8, std::vector<int>(8));
            for (int y = 0; y < 8; ++y) {
                for (int x = 0; x < 8; ++x) {
                    // The expected levels come from the drawing itself and not from the bytes
                    // glyphs wrote. A '#' is 3, 15 or 255 depending on the bits, anything else 0.
                    drawn[y][x] = fixture.glyphs[record].rows[y][x] == '#' ? (1 << bpp) - 1 : 0;
                }
            }
            EXPECT_EQ(levelsInPicture(file("back.png"), 8, 8, bpp), drawn) << "record " << record;
        }
    }
}

// An outline font's grey records, written by glyphs and read back from a
// .bin by decode, hold the coverage lv_font_conv (npm, a real peer)
// quantises for the same font, size and bpp, level for level (both with the
// font's own hinting: --autohint-off against --hinting native).
TEST_F(DecodeGrey, GreyRecordsReadBackHoldLvFontConvsLevels) {
    const std::string font = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    const std::string peer = LV_FONT_CONV;
    // A missing peer fails the test instead of skipping it, so the comparison cannot drop out of a
    // run unnoticed.
    ASSERT_TRUE(std::filesystem::exists(peer))
        << peer << " is missing: scripts/install-deps.sh installs lv_font_conv";
    // The layout concerns only the records written and read here; the peer is not told of it, and
    // its levels must match under either.
    struct Case {
        int size;
        int bpp;
        std::string layout;
        std::string text;
    };
    for (const Case& c : {Case{20, 4, "rows-msb", "A&e"}, Case{20, 4, "rows-lsb", "Q%"},
                          Case{16, 2, "rows-msb", "Mo"}, Case{12, 8, "rows-lsb", "g"}}) {
        SCOPED_TRACE(std::to_string(c.bpp) + " " + c.layout + " " + c.text);
        const std::string bpp = std::to_string(c.bpp);
        const ProgramRun theirs =
            runProgram(peer, {"--font", font, "--size", std::to_string(c.size), "--bpp", bpp,
                              "--symbols", c.text, "--format", "lvgl", "--no-compress",
                              "--no-kerning", "--autohint-off", "-o", file("peer.c")});
        ASSERT_EQ(theirs.status, 0) << theirs.err;
        std::ifstream peerFile(file("peer.c"));
        std::stringstream peerText;
        peerText << peerFile.rdbuf();
        const Expected<output::BitmapFont> peerFont = output::readLvglSource(peerText.str());
        ASSERT_TRUE(peerFont.ok()) << peerFont.message();

        const std::string size = std::to_string(c.size);
        // The records are read below as cells of size by size, Latin letters included, which is
        // what --halfwidth off is given for.
        const CliRun ours = runCliCapture(
            {"glyphs", "--font", font, "--size", size, "--bpp", bpp, "--layout", c.layout,
             "--hinting", "native", "--halfwidth", "off", "--style", "c", c.text},
            dir().path());
        ASSERT_EQ(ours.status, 0) << ours.err;
        const std::string image = write("outline.bin", arrayBytes(ours.out));
        const std::vector<char32_t> characters = *codePoints(c.text);
        for (std::size_t k = 0; k < characters.size(); ++k) {
            // The peer's glyph is looked up by code because its order need not be that of the
            // text: in "A&e" the & has a lower code than the A. Our records are in text order, so
            // there k is enough.
            const output::FontGlyph* glyph = nullptr;
            for (const output::FontGlyph& candidate : peerFont->glyphs) {
                if (candidate.code == characters[k]) glyph = &candidate;
            }
            ASSERT_NE(glyph, nullptr) << utf8Of(characters[k]);
            const CliRun back =
                decode({"--size", size + "x" + size, "--bpp", bpp, "--layout", c.layout, "--index",
                        std::to_string(k), "--png", file("outline.png"), image});
            ASSERT_EQ(back.status, 0) << back.err;
            const Levels levels = levelsInPicture(file("outline.png"), c.size, c.size, c.bpp);
            // The two sides have different frames, a whole cell here and the glyph's own width and
            // height for the peer, so both go through trimmedLevels before they are compared.
            const InkedLevels read =
                trimmedLevels(c.size, c.size, [&](int x, int y) { return levels[y][x]; }).levels;
            const InkedLevels drawn = trimmedLevels(glyph->width, glyph->height, [&](int x, int y) {
                                          return int(glyph->at(x, y));
                                      }).levels;
            EXPECT_EQ(read, drawn) << utf8Of(characters[k]);
            // Collects the distinct levels below full ink. Two glyphs drawn in full ink alone
            // could also be equal, but they would leave this set empty and fail the check for at
            // least two.
            std::set<int> between;
            for (const auto& [x, y, level] : read) {
                if (level < (1 << c.bpp) - 1) between.insert(level);
            }
            EXPECT_GE(between.size(), 2u) << utf8Of(characters[k]);  // antialiased, not one bit
        }
    }
}

// On C source --bpp reads every array in its packing, whatever the heading
// names: 中's first row, ##.#.... at 4 bits msb, is FF 0F 00 00; read with
// the first pixel low it is 15 15 | 15 0 | 0 0 | 0 0, ###......
TEST_F(DecodeGrey, OnSourceTheAskedPackingOverridesTheHeading) {
    const std::string font = writeBdf(dir(), "whole.bdf", wholeCellFixture());
    const CliRun glyphs =
        runCliCapture({"glyphs", "--font", font, "--size", "8", "--bpp", "4", "中"}, dir().path());
    ASSERT_EQ(glyphs.status, 0) << glyphs.err;
    const std::string source = write("zhong.c", Bytes(glyphs.out.begin(), glyphs.out.end()));
    // No packing is given, so it is taken from the heading in the source. This run is the baseline
    // for the next, which reads the same file with the other layout.
    const CliRun asWritten = decode({"--plain", source});
    ASSERT_EQ(asWritten.status, 0) << asWritten.err;
    EXPECT_NE(asWritten.out.find("8x8 read as grey4-msb\r\n   0 1 2 3 4 5 6 7\r\n"
                                 " 0 ####. ##. . . .\r\n"),
              std::string::npos)
        << asWritten.out;
    const CliRun asked = decode({"--plain", "--bpp", "4", "--layout", "rows-lsb", source});
    ASSERT_EQ(asked.status, 0) << asked.err;
    // The result is deliberately a wrong drawing: in 0F the low nibble now comes first, so the
    // third pixel is lit and the fourth is not.
    EXPECT_NE(asked.out.find("8x8 read as grey4-lsb\r\n   0 1 2 3 4 5 6 7\r\n"
                             " 0 ######. . . . .\r\n"),
              std::string::npos)
        << asked.out;
}

// Exit status 2 goes with options that are wrong in themselves, and 1 with options that fail only
// once the input is looked at, such as its length, its number of records or its being a font.
TEST_F(DecodeGrey, RefusesWhatCannotBeGrey) {
    // The ninth byte is there for the whole-glyph case; the first eight are the two records used
    // above.
    const std::string image =
        write("grey.bin", {0x1F, 0x80, 0x03, 0xC0, 0xF0, 0x70, 0x92, 0x00, 0x11});
    const std::string font = writeBdf(dir(), "whole.bdf", wholeCellFixture());
    struct Refusal {
        std::vector<std::string> options;
        int status;
        // Need only occur somewhere in the error output, so the long text about row packing is
        // spelled out once and the later cases give just its beginning.
        std::string message;
    };
    for (const Refusal& c : {
             Refusal{{"--bpp", "3", image}, 2, "--bpp takes 1, 2, 4 or 8, not '3'"},
             Refusal{{"--bpp", "4", "--layout", "pages-lsb", image},
                     2,
                     "--bpp 4: grey levels are packed row by row: give --layout rows-msb (the "
                     "first pixel of a byte in its high bits, the default) or rows-lsb, or "
                     "--display SSD1322 or SSD1327, not pages-lsb"},
             Refusal{{"--bpp", "2", "--layout", "rows-msb,word16le", image},
                     2,
                     "--bpp 2: grey levels are packed row by row"},
             Refusal{{"--bpp", "4", "--order", "column-lsb", image},
                     2,
                     "--bpp 4: grey levels are packed row by row"},
             Refusal{{"--bpp", "8", "--display", "SSD1306", image},
                     2,
                     "--bpp 8: grey levels are packed row by row"},
             Refusal{{"--bpp", "2", "--display", "SSD1327", image},
                     2,
                     "--bpp 2: the SSD1327 takes 4 bits a pixel (give --bpp 4 or leave --bpp "
                     "out)"},
             Refusal{{"--display", "SSD1322", "--layout", "rows-lsb", image},
                     2,
                     "--display SSD1322 names the layout: choose one of --layout, --order and "
                     "--display"},
             Refusal{{"--bpp", "4", "--size", "300x2", image},
                     2,
                     "unknown size '300x2' (use 16x16, 8x16, 8x12, or WxH from 1x1 to 256x256"},
             // Nine bytes are two 3x2 records of four and one left over.
             Refusal{{"--bpp", "4", "--size", "3x2", image},
                     1,
                     "holds 9 bytes, which do not fill whole glyphs of 4 bytes"},
             Refusal{{"--bpp", "4", "--size", "3x2", "--index", "2", image},
                     1,
                     "--index 2 is out of range"},
             Refusal{{"--bpp", "4", font},
                     1,
                     "--bpp: " + font +
                         " is a font file, which names its own bits a pixel; --bpp is for gm "
                         "arrays and images of glyph records"},
         }) {
        SCOPED_TRACE(c.options[1]);
        const CliRun run = decode(c.options);
        // Both checks are EXPECT, so one wrong refusal does not keep the remaining cases from
        // running.
        EXPECT_EQ(run.status, c.status) << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
}

}  // namespace
}  // namespace dotmold::testing
