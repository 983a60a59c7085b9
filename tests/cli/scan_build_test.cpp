#include <gtest/gtest.h>

#include <sstream>

#include "fontdata/bdf_fixture.h"
#include "support/fixture_glyphs.h"
#include "view_fixtures.h"

namespace dotmold::testing {
namespace {

class ScanCli : public ::testing::Test {
  protected:
    CliRun run(std::vector<std::string> arguments) { return runCliCapture(arguments, dir_.path()); }
    TempDir dir_;
};

TEST_F(ScanCli, PrintsTheCharactersOfLiteralsInCodeOrder) {
    // 中 U+4E2D GBK 0xD6D0, 啊 U+554A 0xB0A1, 文 U+6587 0xCEC4; 注 is in a comment.
    // Line 3's literal holds G o, a space and 5 (columns 6 to 9).
    writeText(dir_.path() / "src/a.c", "s = \"中文\"; /* 注 */\nc = '啊';\nt = \"Go 5\";\n");
    struct Case {
        std::vector<std::string> options;
        std::string out;
        int count;
    };
    for (const Case& c : {
             Case{{}, " 5Go中啊文\n", 7},
             Case{{"--non-ascii"}, "中啊文\n", 3},
             Case{{"--codes", "gbk"}, " 5Go啊文中\n", 7},
             Case{{"--all-text", "--non-ascii"}, "中啊文注\n", 4},
             // every printable character of the file: s = " ; / * c ' t G o 5 and the space
             Case{{"--all-text"}, " \"'*/5;=Gcost中啊文注\n", 17},
             Case{{"--list", "--codes", "gb2312"},
                  "  0x20 src/a.c:3:8\n5 0x35 src/a.c:3:9\nG 0x47 src/a.c:3:6\n"
                  "o 0x6F src/a.c:3:7\n啊 0xB0A1 src/a.c:2:6\n文 0xCEC4 src/a.c:1:7\n"
                  "中 0xD6D0 src/a.c:1:6\n",
                  7},
             Case{{"--list", "--non-ascii"},
                  "中 U+4E2D src/a.c:1:6\n啊 U+554A src/a.c:2:6\n文 U+6587 src/a.c:1:7\n",
                  3},
         }) {
        std::vector<std::string> arguments = {"scan"};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        arguments.push_back((dir_.path() / "src").string());
        CliRun scanned = run(arguments);
        ASSERT_EQ(scanned.status, 0) << scanned.err;
        // --list names files as found under the folder given
        std::string out = scanned.out;
        const std::string prefix = (dir_.path() / "").string();
        for (std::size_t at; (at = out.find(prefix)) != std::string::npos;)
            out.erase(at, prefix.size());
        EXPECT_EQ(out, c.out);
        EXPECT_EQ(scanned.err,
                  "dotmold-cli scan: " + std::to_string(c.count) + " characters in 1 file\n");
    }
}

TEST_F(ScanCli, GbkSourcesAndOutput) {
    writeText(dir_.path() / "menu.c", "\"\xD6\xD0\xCE\xC4\"");
    CliRun scanned = run({"--encoding", "gbk", "scan", "--source-encoding", "gbk",
                          (dir_.path() / "menu.c").string()});
    ASSERT_EQ(scanned.status, 0) << scanned.err;
    EXPECT_EQ(scanned.out, "\xCE\xC4\xD6\xD0\n");  // 文中, in GBK code order
}

TEST_F(ScanCli, Failures) {
    writeText(dir_.path() / "bad.c", "\"\xD6\xD0\"");
    const std::string bad = (dir_.path() / "bad.c").string();
    struct Case {
        std::vector<std::string> arguments;
        int status;
        std::string said;
    };
    for (const Case& c : {
             Case{{"scan", bad}, 1, bad + ":1:2: the byte 0xD6 is not UTF-8"},
             Case{{"scan", (dir_.path() / "none").string()}, 1, "cannot find the source"},
             Case{{"scan"}, 2, "give the source files or folders"},
             Case{{"scan", "--source-encoding", "latin1", bad}, 2, "unknown source encoding"},
             Case{{"scan", "--codes", "big5", bad}, 2, "unknown codes"},
         }) {
        CliRun scanned = run(c.arguments);
        EXPECT_EQ(scanned.status, c.status);
        EXPECT_NE(scanned.err.find(c.said), std::string::npos) << scanned.err;
        EXPECT_EQ(scanned.out, "");
    }
}

// 中 at slot 5029 of the fixture font; 文 (0xCEC4) at 45 * 94 + 35 = 4265.
class BuildCli : public ::testing::Test {
  protected:
    void SetUp() override {
        std::filesystem::create_directories(app());
        writeHzk16(app(), {{5029, rowScanBytes(kFourPixelGlyph)}, {4265, rowScanBytes(kBarGlyph)}});
        writeText(project() / "src/menu.c", "const char *m = \"中\";\n");
    }

    std::filesystem::path app() const { return dir_.path() / "app"; }
    std::filesystem::path project() const { return dir_.path() / "fw"; }

    void writeProject(const std::string& outputs) {
        writeText(project() / "dotmold.toml", "[scan]\nsources = [\"src\"]\n\n" + outputs);
    }

    CliRun build(std::vector<std::string> options = {}) {
        std::vector<std::string> arguments = {"build", "--dir", app().string(), "--project",
                                              (project() / "dotmold.toml").string()};
        arguments.insert(arguments.end(), options.begin(), options.end());
        return runCliCapture(arguments, dir_.path());
    }

    TempDir dir_;
    const std::string kOutput =
        "[[output]]\nname = \"menu\"\nc_source = \"gen/menu.c\"\nheader = \"gen/menu.h\"\n"
        "image = \"gen/menu.bin\"\nfont = \"hzk16\"\n";
};

TEST_F(BuildCli, WritesTheOutputsAndSaysWhatTheyHold) {
    writeProject(kOutput + "budget = 100\n");
    CliRun built = build();
    ASSERT_EQ(built.status, 0) << built.err;
    EXPECT_EQ(built.out,
              "menu: 1 character, 32 bytes a glyph, 34 bytes (32 glyphs + 2 codes), "
              "budget 100: 66 left\n");
    const Bytes image = readFile((project() / "gen/menu.bin").string());
    ASSERT_EQ(image.size(), 28u + 8u + 4u + 32u);  // header, "rows-msb", code and padding
    EXPECT_EQ(Bytes(image.begin() + 36, image.begin() + 38), (Bytes{0xD0, 0xD6}));
    EXPECT_EQ(Bytes(image.begin() + 40, image.end()), rowScanBytes(kFourPixelGlyph));
    EXPECT_TRUE(std::filesystem::exists(project() / "gen/menu.c"));
    EXPECT_TRUE(std::filesystem::exists(project() / "gen/menu.h"));

    CliRun checked = build({"--check"});
    EXPECT_EQ(checked.status, 0) << checked.err;
    EXPECT_EQ(checked.out, "up to date: 1 output, 1 character\n");
}

// The bitmap of one glyph of a BDF font, its rows of `rowBytes` bytes as hex;
// empty when the font has no glyph of `code` or its box is not `box`.
Bytes bdfBitmap(const std::string& bdf, int code, const std::string& box, std::size_t rowBytes) {
    const std::size_t glyph = bdf.find("ENCODING " + std::to_string(code) + "\n");
    if (glyph == std::string::npos) return {};
    const std::size_t boxAt = bdf.find("BBX ", glyph);
    if (bdf.compare(boxAt, box.size() + 5, "BBX " + box + "\n") != 0) return {};
    std::istringstream lines(bdf.substr(bdf.find("BITMAP\n", glyph) + 7));
    Bytes bytes;
    for (std::string line; std::getline(lines, line) && line != "ENDCHAR";) {
        if (line.size() != rowBytes * 2) return {};
        for (std::size_t k = 0; k < rowBytes; ++k) {
            bytes.push_back(
                static_cast<std::uint8_t>(std::stoul(line.substr(k * 2, 2), nullptr, 16)));
        }
    }
    return bytes;
}

// "hzk16" is the Hzk16 font file, with the 8x16 ASCII font file for ASCII, in
// a font format output as in a subset. The fixture's 中 has ink at (0, 0) and
// (15, 15), and A below at (0, 0) and (7, 15), so their BDF bitmaps are whole
// records: rows of hex digits, the rows as the files store them.
TEST_F(BuildCli, TheHzk16KeywordNamesTheHzk16FontFileInEveryFontFormat) {
    Bytes ascii(1'536, 0);
    const std::size_t recordOfA = (0x41 - 0x20) * 16;  // 96 glyphs from the space
    ascii[recordOfA] = 0x80;                           // row 0: column 0
    ascii[recordOfA + 7] = 0x3C;                       // row 7: columns 2 to 5
    ascii[recordOfA + 15] = 0x01;                      // row 15: column 7
    writeFile((app() / "GBASCII_8x16.fnb").string(), ascii);
    // 中 is GB2312 0xD6D0: zone 0xD6 - 0xA0 = 54, position 0xD0 - 0xA0 = 48.
    const std::size_t offset = (94 * (54 - 1) + (48 - 1)) * 32;
    const Bytes file = readFile((app() / "Hzk16.fnb").string());
    ASSERT_GE(file.size(), offset + 32);
    const Bytes zhong(file.begin() + static_cast<std::ptrdiff_t>(offset),
                      file.begin() + static_cast<std::ptrdiff_t>(offset + 32));
    const Bytes a(ascii.begin() + recordOfA, ascii.begin() + recordOfA + 16);
    struct Case {
        const char* format;
        std::string text;  // a GFX font holds one span of 256 codes: 中 alone
    };
    for (const Case& c : {Case{"bdf", "中A"}, Case{"u8g2", "中A"}, Case{"lvgl", "中A"},
                          Case{"lvgl-bin", "中A"}, Case{"gfx", "中"}}) {
        SCOPED_TRACE(c.format);
        writeText(project() / "src/menu.c", "const char *m = \"" + c.text + "\";\n");
        writeProject("[[output]]\nname = \"menu\"\nformat = \"" + std::string(c.format) +
                     "\"\nfile = \"gen/menu.font\"\nfont = \"hzk16\"\n");
        CliRun built = build();
        ASSERT_EQ(built.status, 0) << built.err;
        CliRun checked = build({"--check"});
        EXPECT_EQ(checked.status, 0) << checked.out << checked.err;
        EXPECT_EQ(checked.out, c.text == "中" ? "up to date: 1 output, 1 character\n"
                                              : "up to date: 1 output, 2 characters\n");
        if (std::string(c.format) != "bdf") continue;
        const Bytes bdf = readFile((project() / "gen/menu.font").string());
        const std::string text(bdf.begin(), bdf.end());
        EXPECT_EQ(bdfBitmap(text, 0x4E2D, "16 16 0 0", 2), zhong) << text;
        EXPECT_EQ(bdfBitmap(text, 0x41, "8 16 0 0", 1), a) << text;
    }
}

TEST_F(BuildCli, TheDisplayChoosesTheLayout) {
    writeProject("[[output]]\nimage = \"a.bin\"\ndisplay = \"SSD1306\"\nfont = \"hzk16\"\n");
    ASSERT_EQ(build().status, 0);
    const Bytes image = readFile((project() / "a.bin").string());
    ASSERT_EQ(image.size(), 28u + 12u + 4u + 32u);  // "pages-lsb" padded to 12
    // The four pixels (0,0), (9,2), (3,9), (15,15): page, column and bit by hand.
    Bytes expected(32, 0);
    expected[0] = 0x01;   // page 0, column 0, row 0
    expected[9] = 0x04;   // page 0, column 9, row 2
    expected[19] = 0x02;  // page 1, column 3, row 9
    expected[31] = 0x80;  // page 1, column 15, row 15
    EXPECT_EQ(Bytes(image.begin() + 44, image.end()), expected);
}

TEST_F(BuildCli, DecodeDrawsASubsetImageInTheLayoutItsHeaderNames) {
    writeText(project() / "src/menu.c", "const char *m = \"中文\";\n");
    for (const char* layout : {"layout = \"row-lsb\"", "display = \"SSD1306\""}) {
        SCOPED_TRACE(layout);
        writeProject("[[output]]\nimage = \"a.dat\"\nfont = \"hzk16\"\n" + std::string(layout) +
                     "\n");
        ASSERT_EQ(build().status, 0);
        const std::string image = (project() / "a.dat").string();
        CliRun decoded = runCliCapture({"decode", "--plain", image}, dir_.path());
        ASSERT_EQ(decoded.status, 0) << decoded.err;
        // Code order: 文 0xCEC4 before 中 0xD6D0.
        EXPECT_EQ(drawingsOfArt(decoded.out), (std::vector<Drawing>{kBarGlyph, kFourPixelGlyph}));
        EXPECT_TRUE(decoded.out.starts_with("文  code 0xCEC4  glyph 0 of 2  16x16 "))
            << decoded.out;

        decoded = runCliCapture({"decode", "--plain", "--char", "中", image}, dir_.path());
        ASSERT_EQ(decoded.status, 0) << decoded.err;
        EXPECT_EQ(drawingsOfArt(decoded.out), std::vector<Drawing>{kFourPixelGlyph});

        // show draws the characters of TEXT in its order.
        CliRun shown = runCliCapture({"show", "--plain", "--subset", image, "中文"}, dir_.path());
        ASSERT_EQ(shown.status, 0) << shown.err;
        EXPECT_EQ(drawingsOfArt(shown.out), (std::vector<Drawing>{kFourPixelGlyph, kBarGlyph}));

        decoded = runCliCapture({"decode", "--char", "啊", image}, dir_.path());
        EXPECT_EQ(decoded.status, 1);
        EXPECT_NE(decoded.err.find("holds no glyph for"), std::string::npos) << decoded.err;
    }
}

TEST_F(BuildCli, CheckNamesStaleFilesAndNewCharacters) {
    writeProject(kOutput);
    CliRun checked = build({"--check"});
    EXPECT_EQ(checked.status, 1);
    EXPECT_EQ(checked.out,
              "missing: gen/menu.c\nmissing: gen/menu.h\nmissing: gen/menu.bin\n"
              "not covered: 中 (U+4E2D), first used at src/menu.c:1:18\n");
    EXPECT_FALSE(std::filesystem::exists(project() / "gen"));

    ASSERT_EQ(build().status, 0);
    writeText(project() / "src/menu.c", "const char *m = \"中\";\nconst char *n = \"文\";\n");
    checked = build({"--check"});
    EXPECT_EQ(checked.status, 1);
    EXPECT_EQ(checked.out,
              "stale: gen/menu.c\nstale: gen/menu.h\nstale: gen/menu.bin\n"
              "not covered: 文 (U+6587), first used at src/menu.c:2:18\n");
    EXPECT_NE(checked.err.find("not up to date"), std::string::npos);
}

TEST_F(BuildCli, CheckCountsOutputsAndNamesAnOutputOverItsBudget) {
    const std::string second =
        "\n[[output]]\nname = \"other\"\nimage = \"gen/other.bin\"\nfont = \"hzk16\"\n";
    writeProject(kOutput + "budget = 100\n" + second);
    ASSERT_EQ(build().status, 0);
    CliRun checked = build({"--check"});
    EXPECT_EQ(checked.status, 0) << checked.err;
    EXPECT_EQ(checked.out, "up to date: 2 outputs, 1 character\n");

    // The files stay as they are; only the budget shrinks to the 34 bytes,
    // which still fit, then below them.
    writeProject(kOutput + "budget = 34\n" + second);
    checked = build({"--check"});
    EXPECT_EQ(checked.status, 0) << checked.err;
    EXPECT_EQ(checked.out, "up to date: 2 outputs, 1 character\n");
    writeProject(kOutput + "budget = 33\n" + second);
    checked = build({"--check"});
    EXPECT_EQ(checked.status, 1);
    // at the line of 'budget', after kOutput's six lines from line 4
    EXPECT_EQ(checked.out, "over budget: " + (project() / "dotmold.toml").string() +
                               ":10: output 'menu': 34 bytes exceed the budget of 33 by 1 (1 "
                               "glyph of 32 bytes and 2 bytes of codes)\n");
    EXPECT_NE(checked.err.find("not up to date"), std::string::npos) << checked.err;

    // Two characters, in the plural: two glyphs of 32 bytes and two codes of
    // 2 bytes are 68 bytes.
    writeText(project() / "src/menu.c", "const char *m = \"中文\";\n");
    writeProject(kOutput + "budget = 100\n" + second);
    ASSERT_EQ(build().status, 0);
    checked = build({"--check"});
    EXPECT_EQ(checked.status, 0) << checked.err;
    EXPECT_EQ(checked.out, "up to date: 2 outputs, 2 characters\n");
    writeProject(kOutput + "budget = 67\n" + second);
    checked = build({"--check"});
    EXPECT_EQ(checked.status, 1);
    EXPECT_EQ(checked.out, "over budget: " + (project() / "dotmold.toml").string() +
                               ":10: output 'menu': 68 bytes exceed the budget of 67 by 1 (2 "
                               "glyphs of 32 bytes and 4 bytes of codes)\n");
}

TEST_F(BuildCli, NothingIsWrittenWhenAnOutputFails) {
    struct Case {
        std::string outputs;
        std::string said;
    };
    for (const Case& c : {
             Case{kOutput + "\n[[output]]\nname = \"big\"\nsize = \"24x24\"\nimage = \"big.bin\"\n"
                            "font = \"hzk16\"\n",
                  "dotmold.toml:15: output 'big': font = \"hzk16\": the Hzk16 font file holds "
                  "16x16 glyphs, not 24x24"},
             Case{kOutput + "budget = 33\n",
                  "output 'menu': 34 bytes exceed the budget of 33 by 1 (1 glyph of 32 bytes and "
                  "2 bytes of codes)"},
             Case{kOutput +
                      "\n[[output]]\nname = \"out\"\nimage = \"../out.bin\"\nfont = \"hzk16\"\n",
                  "'image' ../out.bin lies outside the project folder"},
             Case{kOutput + "budjet = 1\n", "dotmold.toml:10:1: unknown key 'budjet'"},
         }) {
        SCOPED_TRACE(c.said);
        writeProject(c.outputs);
        CliRun built = build();
        EXPECT_EQ(built.status, 1);
        EXPECT_NE(built.err.find(c.said), std::string::npos) << built.err;
        EXPECT_FALSE(std::filesystem::exists(project() / "gen"));
        EXPECT_FALSE(std::filesystem::exists(dir_.path() / "out.bin"));
    }
    writeProject(kOutput +
                 "\n[[output]]\nname = \"out\"\nimage = \"../out.bin\"\nfont = \"hzk16\"\n");
    EXPECT_EQ(build({"--allow-outside"}).status, 0);
    EXPECT_TRUE(std::filesystem::exists(dir_.path() / "out.bin"));
}

TEST_F(BuildCli, AFontFileOfTheProjectAndACutGlyphFailsUnlessTheOutputSaysClip) {
    // An 8-pixel bitmap font in the project's folder whose 中 is 10 columns wide:
    // no baseline fits it in 8x8 and a bitmap font cannot be drawn smaller.
    BdfFont font;
    font.pixelSize = 8;
    font.ascent = 7;
    font.descent = 1;
    font.glyphs = {{U'中', 0, 0, {"##########", "....##....", "....##....", "....##...."}}};
    const std::string text = bdfText(font);
    writeText(project() / "fonts/wide.bdf", text);
    const std::string output =
        "[[output]]\nimage = \"a.bin\"\nfont = \"fonts/wide.bdf\"\nsize = \"8x8\"\n";
    writeProject(output);
    CliRun built = build();
    EXPECT_EQ(built.status, 1) << built.err;
    EXPECT_EQ(built.out, "");
    // At the size's line (7), naming the font's (6).
    const std::string file = (project() / "dotmold.toml").string();
    const std::string cut = "dotmold-cli: " + file +
                            ":7: output 'dotmold': size = \"8x8\": the ink of '中' (U+4E2D) does "
                            "not fit the 8x8 cell in font " +
                            (project() / "fonts/wide.bdf").string() +
                            "; give a larger size, another font (" + file +
                            ":6: font = \"fonts/wide.bdf\"), or overflow = \"clip\" ";
    EXPECT_EQ(built.err, cut + "in the output to cut it off\n");
    EXPECT_FALSE(std::filesystem::exists(project() / "a.bin"));
    writeProject(output + "overflow = \"fit\"\n");
    built = build();
    EXPECT_EQ(built.status, 1);
    EXPECT_EQ(built.err, cut + "(" + file + ":8: overflow = \"fit\") to cut it off\n");

    writeProject(output + "overflow = \"clip\"\n");
    built = build();
    ASSERT_EQ(built.status, 0) << built.err;
    EXPECT_EQ(built.out, "dotmold: 1 character, 8 bytes a glyph, 10 bytes (8 glyphs + 2 codes)\n");
    EXPECT_NE(built.err.find("note: "), std::string::npos) << built.err;
    EXPECT_NE(built.err.find("(U+4E2D) is larger than 8x8 and was cut"), std::string::npos)
        << built.err;

    writeProject(output + "overflow = \"cut\"\n");
    built = build();
    EXPECT_EQ(built.status, 1);
    EXPECT_NE(built.err.find("dotmold.toml:8:"), std::string::npos) << built.err;
    EXPECT_NE(built.err.find("'overflow' should be \"fit\""), std::string::npos) << built.err;
}

// WenQuanYi Zen Hei's 中 at 12 px: its own hinting and the default's fitting
// draw it differently, so the image shows which one reached the glyphs: the
// key of the output, else the project's, and build --hinting over both.
TEST_F(BuildCli, TheHintingOfTheFileOrTheOptionReachesTheGlyphs) {
    const std::string zenHei =
        "[[output]]\nimage = \"a.bin\"\nfont = \"WenQuanYi Zen Hei\"\nsize = \"12x12\"\n";
    auto imageWith = [&](const std::string& before, const std::string& inOutput,
                         std::vector<std::string> options) {
        writeText(project() / "dotmold.toml",
                  before + "[scan]\nsources = [\"src\"]\n\n" + zenHei + inOutput);
        const CliRun built = build(std::move(options));
        EXPECT_EQ(built.status, 0) << built.err;
        return readFile((project() / "a.bin").string());
    };
    const Bytes byDefault = imageWith("", "", {});
    const Bytes native = imageWith("", "hinting = \"native\"\n", {});
    ASSERT_FALSE(byDefault.empty());
    EXPECT_NE(native, byDefault);
    EXPECT_EQ(imageWith("hinting = \"native\"\n", "", {}), native);
    EXPECT_EQ(imageWith("hinting = \"native\"\n", "hinting = \"auto\"\n", {}), byDefault);
    EXPECT_EQ(imageWith("", "hinting = \"auto\"\n", {"--hinting", "native"}), native);
}

TEST_F(BuildCli, ABadHintingIsRefusedNamingTheOptionOrTheKey) {
    writeProject(kOutput);
    const CliRun option = build({"--hinting", "sharp"});
    EXPECT_EQ(option.status, 2);
    EXPECT_NE(option.err.find("--hinting takes auto, native, light or none, not 'sharp'"),
              std::string::npos)
        << option.err;
    writeProject(kOutput + "hinting = \"strong\"\n");
    const CliRun key = build();
    EXPECT_EQ(key.status, 1);
    EXPECT_NE(key.err.find("dotmold.toml:10:11: 'hinting' should be \"auto\", \"native\", "
                           "\"light\" or \"none\", not 'strong'"),
              std::string::npos)
        << key.err;
}

// The families fontconfig lists as having a character (fc-list, a program of its own).
std::string familiesWith(const char* codePointHex) {
    const std::string command = std::string("fc-list ':charset=") + codePointHex + "' family";
    std::string listed;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[256];
        while (fgets(buffer, sizeof buffer, pipe) != nullptr) listed += buffer;
        pclose(pipe);
    }
    return listed;
}

TEST_F(BuildCli, ProjectErrorsPointAtTheirKeyAndTheFontLackingACharacterNamesOneThatHasIt) {
    // No 'font': the default of glyphs, which has 12-pixel glyphs (no Hzk16 message).
    writeProject("[[output]]\nimage = \"a.bin\"\nsize = \"12x12\"\n");
    CliRun built = build();
    EXPECT_EQ(built.status, 0) << built.err;
    EXPECT_EQ(built.out,
              "dotmold: 1 character, 24 bytes a glyph, 26 bytes (24 glyphs + 2 codes)\n");

    // A font that is not installed: the 'font' line of the project file.
    writeProject("[[output]]\nname = \"m\"\nimage = \"a.bin\"\nfont = \"No Such Font Sans\"\n");
    built = build();
    EXPECT_EQ(built.status, 1);
    const std::string projectFile = (project() / "dotmold.toml").string();
    EXPECT_NE(built.err.find(projectFile + ":7: output 'm': font = \"No Such Font Sans\": "),
              std::string::npos)
        << built.err;

    // 臺 (U+81FA) is GBK only: the Hzk16 font file lacks it, and the message names a
    // font that has it, with the codes that hold it.
    writeText(project() / "src/menu.c", "const char *m = \"臺\";\n");
    writeProject(kOutput);
    built = build();
    EXPECT_EQ(built.status, 1);
    const std::string said = "src/menu.c:1:18: “臺”: output 'menu': the Hzk16 font file (" +
                             projectFile +
                             ":9: font) lacks it; an installed font that has it: "
                             "font = \"";
    const std::size_t at = built.err.find(said);
    ASSERT_NE(at, std::string::npos) << built.err;
    const std::size_t nameStart = at + said.size();
    const std::string family =
        built.err.substr(nameStart, built.err.find('"', nameStart) - nameStart);
    EXPECT_NE(familiesWith("81fa").find(family + "\n"), std::string::npos) << family;
    EXPECT_NE(built.err.find("\", with codes = \"gbk\" or \"unicode\""), std::string::npos)
        << built.err;
}

TEST_F(BuildCli, AMissingProjectFileSaysWhatToDo) {
    CliRun built = build();
    EXPECT_EQ(built.status, 1);
    EXPECT_NE(built.err.find("cannot read the project file"), std::string::npos) << built.err;
    EXPECT_EQ(runCliCapture({"build", "extra"}, dir_.path()).status, 2);
}

}  // namespace
}  // namespace dotmold::testing
