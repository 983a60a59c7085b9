/*
 * Runs the image command from its arguments to its output and compares the result with bytes
 * worked out by hand from small pictures. A picture is encoded as PNG into the test's own folder,
 * the command line is run and captured, and the arrays are parsed back out of the printed text.
 * The decode tests close the circle: they save what image printed, or its raw bytes, hand that to
 * decode and expect the first drawing again. The last two tests cover refusals, where status 1
 * stands for a bad picture and status 2 for bad options.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "cli/all_commands.h"
#include "cli/cli.h"
#include "picture/picture_file.h"
#include "picture/picture_fixtures.h"
#include "support/fixture_fonts.h"
#include "view_fixtures.h"

namespace dotmold::testing {
namespace {

class ImageCommand : public ::testing::Test {
  protected:
    CliRun image(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), "image");
        return runCliCapture(arguments, dir_.path());
    }
    // The name matters beyond the path: the heading of a printed array repeats it, as in "picture:
    // arrow.png", so tests that compare headings depend on it.
    std::string picture(const std::string& name, const QImage& image) {
        const std::string path = dir_.file(name);
        writeFile(path, encoded(image, "png"));
        return path;
    }
    // An empty name gives the folder itself, which tests use as the working folder of a run and as
    // a picture argument that is a folder.
    std::string file(const std::string& name) const { return dir_.file(name); }

  private:
    TempDir dir_;
};

// The bytes of the arrays in the text, in order.
std::vector<std::vector<int>> arrayBytes(const std::string& text) {
    std::vector<std::vector<int>> arrays;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        // A heading line opens a new array, even if no bytes follow. This is the form printed
        // without --style, so output in the c or python style would give an empty result here.
        if (line.rfind("UBYTE code gm", 0) == 0) arrays.emplace_back();
        // Byte lines have to start with 0x, which keeps the sizes and drawings in comment lines
        // from being read as data. The empty check also protects `arrays.back()` below when bytes
        // come before a heading.
        if (arrays.empty() || line.rfind("0x", 0) != 0) continue;
        // Each search resumes past the 0x just found and two hex digits are taken after it.
        // "0x10,0xF8,0x90,0x80};" gives 16, 248, 144, 128, and the closing "};" is passed over.
        for (std::size_t at = line.find("0x"); at != std::string::npos;
             at = line.find("0x", at + 2))
            arrays.back().push_back(std::stoi(line.substr(at + 2, 2), nullptr, 16));
    }
    return arrays;
}

TEST_F(ImageCommand, WritesTheArrowAsOneArrayWithItsDrawing) {
    const std::string arrow = picture("arrow.png", arrow5x4());
    // The output is compared in full, so a change of spacing, heading or line end fails here even
    // when the bytes stay right.
    const CliRun run = image({"--art", arrow});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    // Rows, bit 7 the leftmost: ...#. = 0x10, ##### = 0xF8, #..#. = 0x90, #.... = 0x80.
    EXPECT_EQ(run.out,
              "UBYTE code gm0[]={\n"
              "/*--  picture:  arrow.png  --5x4  rows-msb  --*/\n"
              "/*  ...#.  */\n"
              "/*  #####  */\n"
              "/*  #..#.  */\n"
              "/*  #....  */\n"
              "0x10,0xF8,0x90,0x80};\n");
}

TEST_F(ImageCommand, OptionsReachTheBytes) {
    const std::string arrow = picture("arrow.png", arrow5x4());
    // Sits exactly on the default threshold, so one step of --threshold or an inversion flips the
    // whole picture.
    const std::string grey = picture("grey.png", flatGrey(4, 4, 128));
    struct Case {
        std::vector<std::string> arguments;
        std::vector<int> bytes;
    };
    // In the row layouts a row ends on a byte: 5 pixels take one byte with three zero bits at the
    // end, 10 or 12 pixels take two. In the page layouts a byte is a column: the arrow's column 0
    // is lit in rows 1 to 3, giving 0b1110 = 0x0E, and column 3 in rows 0 to 2, giving 0x07. For
    // the bottom-right case the 5x4 arrow moves by 3 columns and 2 rows, so its tip goes from
    // column 3 to column 6, which is 0x02.
    const std::vector<Case> cases = {
        // Bit 0 the leftmost: pixel 3 = 0x08; 0x1F; pixels 0 and 3 = 0x09; 0x01.
        {{"--layout", "rows-lsb", arrow}, {0x08, 0x1F, 0x09, 0x01}},
        // Pages, bit 0 the top: one byte a column.
        {{"--layout", "column-lsb", arrow}, {0x0E, 0x02, 0x02, 0x07, 0x02}},
        {{"--display", "SSD1306", arrow}, {0x0E, 0x02, 0x02, 0x07, 0x02}},
        // Turned clockwise: ###. ..#. ..#. .### ..#.
        {{"--rotate", "90", arrow}, {0xE0, 0x20, 0x20, 0x70, 0x20}},
        {{"--flip", "h", arrow}, {0x40, 0xF8, 0x48, 0x08}},
        // Doubled into 10x8 for SSD1306: columns ##, then the shaft, then the head.
        {{"--display", "SSD1306", "--size", "10x8", "--resample", "nearest", arrow},
         {0xFC, 0xFC, 0x0C, 0x0C, 0x0C, 0x0C, 0x3F, 0x3F, 0x0C, 0x0C}},
        // The canvas, fit and align, the arrow's rows placed by hand. Not
        // scaled, bottom right of 8x6: rows 2-5 from column 3.
        {{"--size", "8x6", "--fit", "none", "--align", "bottom-right", arrow},
         {0x00, 0x00, 0x02, 0x1F, 0x12, 0x10}},
        {{"--size", "8x6", "--fit", "none", "--align", "top-left", arrow},
         {0x10, 0xF8, 0x90, 0x80, 0x00, 0x00}},
        // Centred in 7x4: one column on each side.
        {{"--size", "7x4", "--fit", "none", arrow}, {0x08, 0x7C, 0x48, 0x40}},
        // Contained in 12x8: doubled to 10x8, then to the left or the right.
        {{"--size", "12x8", "--fit", "contain", "--resample", "nearest", "--align", "left", arrow},
         {0x03, 0x00, 0x03, 0x00, 0xFF, 0xC0, 0xFF, 0xC0, 0xC3, 0x00, 0xC3, 0x00, 0xC0, 0x00, 0xC0,
          0x00}},
        {{"--size", "12x8", "--fit", "contain", "--resample", "nearest", "--align", "right", arrow},
         {0x00, 0xC0, 0x00, 0xC0, 0x3F, 0xF0, 0x3F, 0xF0, 0x30, 0xC0, 0x30, 0xC0, 0x30, 0x00, 0x30,
          0x00}},
        // Stretched to 10x4: each column doubled, the rows kept.
        {{"--size", "10x4", "--fit", "stretch", "--resample", "nearest", arrow},
         {0x03, 0x00, 0xFF, 0xC0, 0xC3, 0x00, 0xC0, 0x00}},
        // Covering 5x2 needs no scaling; the top or the bottom two rows stay.
        {{"--size", "5x2", "--fit", "cover", "--align", "top", arrow}, {0x10, 0xF8}},
        {{"--size", "5x2", "--fit", "cover", "--align", "bottom", arrow}, {0x90, 0x80}},
        // On black, the transparent ground is lit too.
        {{"--background", "black", arrow}, {0xF8, 0xF8, 0xF8, 0xF8}},
        // Grey 128 is not darker than 128, but darker than 129.
        {{grey}, {0x00, 0x00, 0x00, 0x00}},
        {{"--threshold", "129", grey}, {0xF0, 0xF0, 0xF0, 0xF0}},
        {{"--invert", grey}, {0xF0, 0xF0, 0xF0, 0xF0}},
        // .#.# #.#. twice, for the ordered dither and for the error diffusion
        // worked through by hand; Atkinson gives .##. #..# #..# .##.
        {{"--dither", "bayer4", grey}, {0x50, 0xA0, 0x50, 0xA0}},
        {{"--dither", "floyd-steinberg", grey}, {0x50, 0xA0, 0x50, 0xA0}},
        {{"--dither", "atkinson", grey}, {0x60, 0x90, 0x90, 0x60}},
    };
    for (const Case& c : cases) {
        const CliRun run = image(c.arguments);
        ASSERT_EQ(run.status, 0) << c.arguments.front() << ": " << run.err;
        const auto arrays = arrayBytes(run.out);
        // Has to stop the test, since `front()` on an empty list is undefined.
        ASSERT_EQ(arrays.size(), 1u) << run.out;
        EXPECT_EQ(arrays.front(), c.bytes) << c.arguments.front() << "\n" << run.out;
    }
}

TEST_F(ImageCommand, WritesTheOutputStylesAndTheirHeader) {
    const std::string arrow = picture("arrow.png", arrow5x4());
    // The 5x4 arrow cut into 5x2 tiles makes two frames of two bytes, enough to show that the
    // prefix, the numbering and the header all cover more than one array.
    const CliRun c = image(
        {"--style", "c", "--name", "logo_", "--header", file("logo.h"), "--tiles", "5x2", arrow});
    ASSERT_EQ(c.status, 0) << c.err;
    // The arrow's halves: ...#. ##### and #..#. #....
    EXPECT_NE(c.out.find("#include \"logo.h\""), std::string::npos) << c.out;
    // Array names count from 0 while the heading counts frames from 1, so gm1 is frame 2 of 2. Its
    // position 0,2 is in pixels of the whole picture.
    EXPECT_NE(c.out.find("/* gm1: frame 2 of 2 at 0,2  5x2  rows-msb */\r\n"
                         "const uint8_t logo_gm1[2] = {\r\n    0x90,0x80,\r\n};"),
              std::string::npos)
        << c.out;
    // The header has to declare the same names and lengths as the source defines, or code
    // including it would not link or would see a wrong size.
    const Bytes header = readFile(file("logo.h"));
    const std::string headerText(header.begin(), header.end());
    EXPECT_NE(headerText.find("extern const uint8_t logo_gm0[2];\r\n"
                              "extern const uint8_t logo_gm1[2];"),
              std::string::npos)
        << headerText;

    const CliRun python = image({"--style", "python", arrow});
    ASSERT_EQ(python.status, 0) << python.err;
    // The same four bytes as in the other styles, written as escapes in a bytes literal.
    EXPECT_NE(python.out.find("gm0 = (\r\n    b\"\\x10\\xF8\\x90\\x80\"\r\n)"), std::string::npos)
        << python.out;

    // Without --style the default form is used, which takes no name prefix, so the option is
    // refused and not silently ignored.
    const CliRun keilWithName = image({"--name", "logo_", arrow});
    EXPECT_EQ(keilWithName.status, 2);
    EXPECT_NE(keilWithName.err.find("--name, --static and --header need --style"),
              std::string::npos)
        << keilWithName.err;
}

TEST_F(ImageCommand, AnOrderBeforeTheCommandCounts) {
    const std::string arrow = picture("arrow.png", arrow5x4());
    std::ostringstream out, err;
    // Calls `runCli` directly because `image()` puts the command's name first, and here an option
    // has to stand before it.
    ASSERT_EQ(runCli({"--order", "column-lsb", "image", arrow}, out, err, file("")), 0)
        << err.str();
    // The same bytes as --layout column-lsb gives after the command.
    EXPECT_EQ(arrayBytes(out.str()),
              (std::vector<std::vector<int>>{{0x0E, 0x02, 0x02, 0x07, 0x02}}));
    // The heading calls the layout pages-lsb although column-lsb was asked for, so both words name
    // one layout.
    EXPECT_NE(out.str().find("pages-lsb"), std::string::npos);
}

TEST_F(ImageCommand, TilesBecomeOneArrayEach) {
    const std::string sheet = picture("sheet.png", checker10x6());
    // A 10x6 sheet in 5x3 tiles gives 2 x 2 = 4 frames, taken left to right and then down: (0,0),
    // (5,0), (0,3), (5,3).
    const CliRun run = image({"--tiles", "5x3", sheet});
    ASSERT_EQ(run.status, 0) << run.err;
    // #.#.# = 0xA8, .#.#. = 0x50; the frames at (5,0) and (0,3) start unlit.
    EXPECT_EQ(arrayBytes(run.out),
              (std::vector<std::vector<int>>{
                  {0xA8, 0x50, 0xA8}, {0x50, 0xA8, 0x50}, {0x50, 0xA8, 0x50}, {0xA8, 0x50, 0xA8}}));
    // The last frame and one in the first row, so both coordinates of a position are checked; gm3
    // is again frame 4 when counted from 1.
    for (const char* heading : {"UBYTE code gm3[]={\n/*--  picture:  sheet.png  --frame 4 of 4 at "
                                "5,3  5x3  rows-msb  --*/\n",
                                "--frame 2 of 4 at 5,0  5x3"})
        EXPECT_NE(run.out.find(heading), std::string::npos) << run.out;
}

TEST_F(ImageCommand, WritesTheRawBytesAndThePreview) {
    const std::string sheet = picture("sheet.png", checker10x6());
    const CliRun run = image({"--tiles", "5x3", "--bin", file("sheet.bin"), "--preview",
                              file("preview.png"), "--display", "SSD1306", sheet});
    ASSERT_EQ(run.status, 0) << run.err;
    // Pages, bit 0 the top: a frame's columns alternate 0b101 and 0b010,
    // starting with 0b101 in the frames at (0,0) and (5,3).
    EXPECT_EQ(readFile(file("sheet.bin")),
              (Bytes{0x05, 0x02, 0x05, 0x02, 0x05, 0x02, 0x05, 0x02, 0x05, 0x02,
                     0x02, 0x05, 0x02, 0x05, 0x02, 0x05, 0x02, 0x05, 0x02, 0x05}));
    const auto preview = readPicture(file("preview.png"));
    ASSERT_TRUE(preview.ok()) << preview.message();
    // The whole 10x6 canvas, four times enlarged.
    EXPECT_EQ(preview->size(), QSize(40, 24));
}

// 13x11, not a multiple of 8 either way, and unlike itself turned or mirrored.
const PictureDrawing kOddSizes = {"##...........", "#.#..........", "#..#.....#...",
                                  "....#...###..", ".....#.#####.", "......#......",
                                  ".....#.#.....", "....#...#....", "...#.....#..#",
                                  "..#.......###", ".#.........##"};

TEST_F(ImageCommand, DecodeReadsEveryLayoutBack) {
    const std::string odd = picture("odd.png", drawPicture(kOddSizes));
    const Drawing expected(kOddSizes.begin(), kOddSizes.end());
    std::vector<std::string> layouts;
    // 8 scans x 5 word forms x 4 turns x 2 endings make 320 layouts. At 13x11 a row needs 2 bytes
    // and a column 2 pages, so the padding bits and the byte order within words both come into
    // play.
    for (const char* scan : {"rows-msb", "rows-lsb", "columns-msb", "columns-lsb", "pages-msb",
                             "pages-lsb", "groups-msb", "groups-lsb"})
        for (const char* word : {"", ",word16be", ",word16le", ",word32be", ",word32le"})
            for (const char* turn : {"", ",rot90", ",rot180", ",rot270"})
                for (const char* more : {"", ",invert,mirror"})
                    layouts.push_back(std::string(scan) + word + turn + more);
    for (const std::string& layout : layouts) {
        const CliRun written = image({"--layout", layout, odd});
        ASSERT_EQ(written.status, 0) << layout << ": " << written.err;
        // Written over on each pass, so decode has to read it before the next layout is drawn.
        writeFile(file("odd.c"), Bytes(written.out.begin(), written.out.end()));
        // Decode gets the same layout string as image did. This shows that the two undo each
        // other; the bytes themselves are pinned by the tests that list them by hand.
        const CliRun read = runCliCapture(
            {"decode", "--size", "13x11", "--layout", layout, "--plain", file("odd.c")},
            std::filesystem::path(file("")));
        ASSERT_EQ(read.status, 0) << layout << ": " << read.err;
        EXPECT_EQ(drawingsOfArt(read.out), std::vector<Drawing>{expected}) << layout;
    }
}

TEST_F(ImageCommand, DecodeReadsTheFramesOfASheetBack) {
    const std::string sheet = picture("sheet.png", checker10x6());
    const CliRun written = image({"--tiles", "5x3", "--display", "SSD1306", sheet});
    ASSERT_EQ(written.status, 0) << written.err;
    writeFile(file("sheet.c"), Bytes(written.out.begin(), written.out.end()));
    // The frames where the checker starts lit and where it starts unlit. Start (5,0) has an odd
    // sum and is unlit, (5,3) sums to 8 and is lit, which gives the order even, odd, odd, even
    // below.
    const Drawing even = {"#.#.#", ".#.#.", "#.#.#"}, odd = {".#.#.", "#.#.#", ".#.#."};
    // Told the size and layout, or reading them from the headings.
    for (const std::vector<std::string>& options :
         {std::vector<std::string>{"--size", "5x3", "--display", "SSD1306"},
          std::vector<std::string>{}}) {
        // On the second pass no options are added, so size and layout can come from the saved text
        // alone.
        std::vector<std::string> arguments = {"decode", "--plain"};
        arguments.insert(arguments.end(), options.begin(), options.end());
        arguments.push_back(file("sheet.c"));
        const CliRun read = runCliCapture(arguments, std::filesystem::path(file("")));
        ASSERT_EQ(read.status, 0) << read.err;
        // The count in the message tells the passes apart: 4 with the options given, 0 without.
        EXPECT_EQ(drawingsOfArt(read.out), (std::vector<Drawing>{even, odd, odd, even}))
            << options.size();
    }
}

TEST_F(ImageCommand, DecodeReadsAWholeDisplayBack) {
    // 128x64 for an SSD1306: 16x8 blocks, lit where block column + block row is even,
    // and one more lit pixel at the bottom right.
    Drawing drawing;
    for (int y = 0; y < 64; ++y) {
        std::string row;
        for (int x = 0; x < 128; ++x)
            row += ((x / 16 + y / 8) % 2 == 0 || (x == 127 && y == 63)) ? '#' : '.';
        drawing.push_back(row);
    }
    const std::string logo = picture("logo.png", drawPicture(drawing));
    // One run writes the text and the raw file, so both decodes below start from the same
    // conversion. The raw file is 128 x 64 / 8 = 1024 bytes.
    const CliRun written = image({"--display", "SSD1306", "--bin", file("logo.bin"), logo});
    ASSERT_EQ(written.status, 0) << written.err;
    writeFile(file("logo.c"), Bytes(written.out.begin(), written.out.end()));
    // The raw bytes carry no heading, so the second decode has to be told the size and the
    // display. The first finds both in the text.
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"decode", "--plain", file("logo.c")},
          std::vector<std::string>{"decode", "--plain", "--size", "128x64", "--display", "SSD1306",
                                   "--binary", file("logo.bin")}}) {
        const CliRun read = runCliCapture(arguments, std::filesystem::path(file("")));
        ASSERT_EQ(read.status, 0) << read.err;
        EXPECT_EQ(drawingsOfArt(read.out), std::vector<Drawing>{drawing}) << arguments.back();
    }
}

TEST_F(ImageCommand, RefusesBadPicturesWritingNothing) {
    // Text under a picture's file name: the refusal has to come from the content, not from the
    // ending.
    const std::string text = file("notes.png");
    writeFile(text, {'h', 'i', '\n'});
    const std::string bomb = file("bomb.png");
    // The refusal has to rest on the size the header declares, 10,000,000,000 pixels, before
    // memory is taken for them.
    writeFile(bomb, pngDeclaring(100000, 100000));
    const std::string odd = picture("sheet.png", checker10x6());
    struct Case {
        std::vector<std::string> arguments;
        std::string says;
    };
    // The tile case is a well-formed option that does not suit this picture: 6 rows divide by 3,
    // but 10 columns do not divide by 4. It therefore counts as a picture error with status 1, not
    // as a usage error.
    const std::vector<Case> cases = {
        {{file("missing.png")},
         file("missing.png") + ": cannot be read: No such file or directory"},
        {{file("")}, file("") + ": cannot be read: it is a folder; name a picture file"},
        {{text}, text + ": not a PNG, BMP, JPEG or GIF picture"},
        {{bomb}, bomb + ": the picture declares 100000x100000 pixels"},
        {{"--tiles", "4x3", odd}, odd + ": the 10x6 picture is not a whole number of 4x3 tiles"},
    };
    for (const Case& c : cases) {
        // Both output files are asked for in each case, or their absence at the end would prove
        // nothing. The cases share one folder, so a file left by one would also fail those after
        // it.
        std::vector<std::string> arguments = {"--bin", file("out.bin"), "--preview",
                                              file("out.png")};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const CliRun run = image(arguments);
        EXPECT_EQ(run.status, 1) << c.says;
        EXPECT_EQ(run.out, "") << c.says;
        // `rfind` with position 0 matches at the start alone, so the message has to be the first
        // thing on the error stream.
        EXPECT_EQ(run.err.rfind("dotmold-cli: " + c.says, 0), 0u) << run.err;
        EXPECT_FALSE(std::filesystem::exists(file("out.bin"))) << c.says;
        EXPECT_FALSE(std::filesystem::exists(file("out.png"))) << c.says;
    }
}

TEST_F(ImageCommand, RefusesBadOptionsAsUsageErrors) {
    // A good picture, so that a refusal can be put down to the options.
    const std::string arrow = picture("arrow.png", arrow5x4());
    struct Case {
        std::vector<std::string> arguments;
        std::string says;
    };
    // The first case has no arguments at all, so messages below use `says` and not
    // `c.arguments.front()`, which would be undefined there. The thresholds 256 and -1 lie just
    // outside the range of an 8-bit luminance.
    const std::vector<Case> cases = {
        {{}, "give the picture FILE"},
        {{arrow, arrow}, "give one picture FILE, not 2"},
        {{"--size", "0x8", arrow}, "--size '0x8'"},
        {{"--size", "128", arrow}, "--size '128'"},
        {{"--fit", "fill", arrow}, "--fit 'fill'"},
        {{"--align", "middle", arrow}, "--align 'middle'"},
        {{"--resample", "cubic", arrow}, "--resample 'cubic'"},
        {{"--background", "nocolour", arrow}, "--background 'nocolour'"},
        {{"--rotate", "45", arrow}, "--rotate '45'"},
        {{"--flip", "x", arrow}, "--flip 'x'"},
        {{"--threshold", "256", arrow}, "--threshold '256'"},
        {{"--threshold", "-1", arrow}, "--threshold '-1'"},
        {{"--dither", "bayer", arrow}, "--dither 'bayer'"},
        {{"--tiles", "8", arrow}, "--tiles '8'"},
        {{"--layout", "diagonal", arrow}, "diagonal"},
        {{"--display", "NOSUCH", arrow}, "NOSUCH"},
        {{"--layout", "rows-msb", "--display", "SSD1306", arrow},
         "choose one of --layout, --order and --display"},
    };
    for (const Case& c : cases) {
        const CliRun run = image(c.arguments);
        EXPECT_EQ(run.status, 2) << c.says << ": " << run.err;
        // Nothing may reach the output stream, since a caller that redirects it to a file would
        // otherwise keep a partial result.
        EXPECT_EQ(run.out, "") << c.says;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    }
}

}  // namespace
}  // namespace dotmold::testing
