/*
 * Runs the external lv_font_conv program on a table of fonts and checks its output against
 * dotmold's encoder, readers, decode command and renderer. The tests get the peer's fonts from
 * peerFont, which writes a file into the fixture's temporary folder and returns its content. A C
 * source then goes two ways: readLvglSource parses it into glyphs, while glyphBytes cuts the still
 * compressed bytes out of the text. Both lists leave out glyph id 0, so the tests pair them by
 * index and first assert that their sizes match. Parsed fonts are compared as strings made by
 * described, so a mismatch prints as a picture of the glyph.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <iostream>
#include <sstream>

#include "core/text_encoding.h"
#include "jobs/font_format_output.h"
#include "output/lvgl_compression.h"
#include "output/lvgl_font.h"
#include "support/run_program.h"
#include "view_fixtures.h"

// lv_font_conv (npm, installed by scripts/install-deps.sh into tests/peers)
// compresses the bitmaps of its grey fonts by default. For a table of fonts,
// sizes, bpp and both of its codes (rows XORed with the row above, or not):
// - its compressed bytes, glyph by glyph, are dotmold's code of the pixels
//   its uncompressed font (--no-compress) holds, byte for byte;
// - dotmold's readers read its compressed C and binary fonts as the same
//   glyphs as its uncompressed ones;
// - dotmold's own compressed font of the same characters reads back as its
//   uncompressed one, and each glyph whose box and pixels equal the peer's
//   (dotmold trims boxes to the ink, lv_font_conv keeps FreeType's edges)
//   has the peer's bytes.
namespace dotmold::testing {
namespace {

struct CompressedCase {
    std::string font;
    int size;
    std::string characters;  // UTF-8
    int bpp;
    // Selects the code on both sides: false adds --no-prefilter to the peer's arguments and makes
    // compression() return RleNoPrefilter.
    bool prefilter = true;
    // Unifont's outlines are pixel squares: both programs draw every glyph
    // alike, so the whole bitmap is the peer's, byte for byte.
    bool everyGlyphAlike = false;
};

// GoogleTest finds this overload by argument-dependent lookup when it prints a test's parameter,
// so it has to stay in the namespace of CompressedCase.
void PrintTo(const CompressedCase& c, std::ostream* out) {
    *out << c.font << " " << c.size << " px, " << c.bpp << " bpp"
         << (c.prefilter ? "" : ", no prefilter");
}

// Copies the text without its block comments. glyphBytes splits at commas and searches for 0x, so
// either of them inside a comment would otherwise be taken for data.
std::string withoutComments(const std::string& text) {
    std::string plain;
    for (std::size_t at = 0; at < text.size();) {
        if (text.compare(at, 2, "/*") == 0) {
            const std::size_t end = text.find("*/", at + 2);
            // A comment that is never closed swallows the rest of the text, which also ends the
            // loop.
            at = end == std::string::npos ? text.size() : end + 2;
            continue;
        }
        plain += text[at++];
    }
    return plain;
}

// Each glyph's bytes of glyph_bitmap[], by the bitmap_index of glyph_dsc[]
// (id 0 left out), as a C font of either program spells them.
std::vector<std::vector<std::uint8_t>> glyphBytes(const std::string& source) {
    // All offsets below refer to this stripped text, not to source.
    const std::string text = withoutComments(source);
    const std::size_t open = text.find("glyph_bitmap[] = {");
    const std::size_t close = text.find("};", open);
    std::vector<std::uint8_t> bitmap;
    // 18 is the length of the marker "glyph_bitmap[] = {", so the numbers start just behind its
    // brace.
    std::istringstream numbers(text.substr(open + 18, close - open - 18));
    for (std::string word; std::getline(numbers, word, ',');) {
        // A piece may begin with a line break and indentation, so parsing starts at its 0x. The
        // blank piece after a trailing comma has none and adds no byte.
        const std::size_t hex = word.find("0x");
        if (hex != std::string::npos) {
            bitmap.push_back(static_cast<std::uint8_t>(std::stoul(word.substr(hex), nullptr, 16)));
        }
    }
    std::vector<std::size_t> starts;
    const std::size_t table = text.find("glyph_dsc[] = {");
    // The first "};" after the table's opening ends the search, so a .bitmap_index further down in
    // the source is not counted.
    for (std::size_t at = text.find(".bitmap_index = ", table);
         at != std::string::npos && at < text.find("};", table);
         at = text.find(".bitmap_index = ", at + 1)) {
        // 16 is the length of ".bitmap_index = "; stoul stops by itself at the comma behind the
        // number.
        starts.push_back(std::stoul(text.substr(at + 16)));
    }
    std::vector<std::vector<std::uint8_t>> glyphs;
    // Starting at 1 skips id 0, so result[0] belongs to id 1 and lines up with glyphs[0] of the
    // parsed font.
    for (std::size_t k = 1; k < starts.size(); ++k) {
        // A glyph ends where the next one starts, and the last ends with the bitmap. Starts of 0,
        // 0, 5 and 9 in 12 bytes give glyphs of 5, 4 and 3 bytes. This relies on the table listing
        // its glyphs in the order of their bytes; two equal starts give an empty glyph.
        const std::size_t end = k + 1 < starts.size() ? starts[k + 1] : bitmap.size();
        glyphs.emplace_back(bitmap.begin() + static_cast<std::ptrdiff_t>(starts[k]),
                            bitmap.begin() + static_cast<std::ptrdiff_t>(end));
    }
    return glyphs;
}

// A glyph as the fonts hold it: box, offsets, advance and pixels, in words.
std::vector<std::string> described(const output::BitmapFont& font, bool withAdvance = true) {
    std::vector<std::string> glyphs;
    for (const output::FontGlyph& glyph : font.glyphs) {
        std::string text = output::codeName(glyph.code) + " " + std::to_string(glyph.width) + "x" +
                           std::to_string(glyph.height) + " at " + std::to_string(glyph.left) +
                           "," + std::to_string(glyph.bottom);
        if (withAdvance) text += " advance " + std::to_string(glyph.sixteenths()) + "/16";
        // Each pixel becomes one digit, with a line break before each row: a 3x2 glyph gives two
        // lines of three digits, and level 10 prints as "a". Without levels the loop body never
        // runs, so a width of 0 is not divided by.
        for (std::size_t k = 0; k < glyph.levels.size(); ++k) {
            if (k % static_cast<std::size_t>(glyph.width) == 0) text += "\n";
            text += "0123456789abcdef"[glyph.levels[k] % 16];
        }
        glyphs.push_back(text);
    }
    return glyphs;
}

// GoogleTest builds a new fixture object for each test and parameter, so dir_ is not shared and
// the peer runs again in each test.
class LvFontConvCompressed : public ::testing::TestWithParam<CompressedCase> {
  protected:
    // The peer's font in `format` (lvgl or bin), compressed or not.
    std::string peerFont(const std::string& format, bool compressed) {
        const CompressedCase& c = GetParam();
        // The name holds both choices, as in peer_z.lvgl or peer_raw.bin, so the four variants can
        // lie side by side. DecodeDrawsItsCompressedFontAsItsRawOne spells these names out again,
        // so change them together.
        const std::string out =
            dir_.file(std::string("peer_") + (compressed ? "z." : "raw.") + format);
        std::vector<std::string> arguments{"--font",       c.font,
                                           "--size",       std::to_string(c.size),
                                           "--bpp",        std::to_string(c.bpp),
                                           "--symbols",    c.characters,
                                           "--format",     format,
                                           "--no-kerning", "--autohint-off",
                                           "-o",           out};
        if (!compressed) arguments.push_back("--no-compress");
        // The prefilter is a step of the compression, so the option is left out for a raw font.
        if (compressed && !c.prefilter) arguments.push_back("--no-prefilter");
        const ProgramRun run = runProgram(LV_FONT_CONV, arguments);
        // The ASSERT macros need a function returning void, so a failed run is recorded here and
        // the function still goes on to read the file.
        EXPECT_EQ(run.status, 0) << run.err;
        return readText(out);
    }
    output::LvglCompression compression() const {
        return GetParam().prefilter ? output::LvglCompression::Rle
                                    : output::LvglCompression::RleNoPrefilter;
    }
    TempDir dir_;
};

TEST_P(LvFontConvCompressed, ItsBytesAreOurCodeOfItsPixels) {
    ASSERT_TRUE(std::filesystem::exists(LV_FONT_CONV))
        << "scripts/install-deps.sh installs lv_font_conv";
    const std::string compressed = peerFont("lvgl", true);
    // Confirms that the peer used the requested code before any bytes are compared: format 1 is
    // with the prefilter, 2 without.
    EXPECT_NE(compressed.find(".bitmap_format = " + std::string(GetParam().prefilter ? "1" : "2")),
              std::string::npos);
    // The pixels come from the peer's own raw font, so dotmold's renderer plays no part and a
    // difference in bytes points to the coding or the parsing.
    const Expected<output::BitmapFont> raw = output::readLvglSource(peerFont("lvgl", false));
    ASSERT_TRUE(raw.ok()) << raw.message();
    const std::vector<std::vector<std::uint8_t>> theirs = glyphBytes(compressed);
    ASSERT_EQ(theirs.size(), raw->glyphs.size());
    std::size_t bytes = 0;
    for (std::size_t k = 0; k < theirs.size(); ++k) {
        const output::FontGlyph& glyph = raw->glyphs[k];
        // Each glyph gets a new writer because bitmap_index counts whole bytes: a glyph's code has
        // to begin on a byte boundary, not in the bits left over by the one before.
        output::MsbBitWriter ours;
        output::putLvglCompressed(ours, glyph.levels, glyph.width, raw->bpp, GetParam().prefilter);
        EXPECT_EQ(ours.take(), theirs[k]) << output::codeName(glyph.code);
        bytes += theirs[k].size();
    }
    std::cout << "peer: " << theirs.size() << " glyphs, " << bytes << " bytes compressed\n";
}

TEST_P(LvFontConvCompressed, OurReadersReadItsCompressedFonts) {
    ASSERT_TRUE(std::filesystem::exists(LV_FONT_CONV));
    const Expected<output::BitmapFont> raw = output::readLvglSource(peerFont("lvgl", false));
    const Expected<output::BitmapFont> compressed = output::readLvglSource(peerFont("lvgl", true));
    ASSERT_TRUE(raw.ok()) << raw.message();
    ASSERT_TRUE(compressed.ok()) << compressed.message();
    // The compressed source is the peer's, so an error made alike in dotmold's writer and reader
    // cannot cancel out here.
    EXPECT_EQ(described(*compressed), described(*raw));

    // decodeLvglBinary is given bytes, while peerFont returns a string even for the binary format.
    const auto bytesOf = [](const std::string& text) {
        return std::vector<std::uint8_t>(text.begin(), text.end());
    };
    const std::vector<std::uint8_t> rawBinary = bytesOf(peerFont("bin", false));
    const std::vector<std::uint8_t> compressedBinary = bytesOf(peerFont("bin", true));
    const Expected<output::BitmapFont> rawGlyphs = output::decodeLvglBinary(rawBinary);
    const Expected<output::BitmapFont> compressedGlyphs =
        output::decodeLvglBinary(compressedBinary);
    ASSERT_TRUE(rawGlyphs.ok()) << rawGlyphs.message();
    ASSERT_TRUE(compressedGlyphs.ok()) << compressedGlyphs.message();
    EXPECT_EQ(described(*compressedGlyphs), described(*rawGlyphs));
    // Its binary fonts keep whole-pixel advances, its C fonts sixteenths.
    EXPECT_EQ(described(*compressedGlyphs, false), described(*raw, false));
}

TEST_P(LvFontConvCompressed, DecodeDrawsItsCompressedFontAsItsRawOne) {
    ASSERT_TRUE(std::filesystem::exists(LV_FONT_CONV));
    for (const std::string format : {"lvgl", "bin"}) {
        SCOPED_TRACE(format);
        // Called for the files they leave in dir_; the returned text is not needed, since the
        // command line reads the fonts from disk.
        peerFont(format, true);
        peerFont(format, false);
        const std::string compressed = dir_.file("peer_z." + format);
        const std::string raw = dir_.file("peer_raw." + format);
        const CliRun fromCompressed = runCliCapture({"decode", "--plain", compressed}, dir_.path());
        const CliRun fromRaw = runCliCapture({"decode", "--plain", raw}, dir_.path());
        ASSERT_EQ(fromCompressed.status, 0) << fromCompressed.err;
        ASSERT_EQ(fromRaw.status, 0) << fromRaw.err;
        EXPECT_EQ(fromCompressed.out, fromRaw.out);
        // Two outputs without any glyph would also be equal, so one glyph heading has to be
        // present.
        EXPECT_NE(fromCompressed.out.find("glyph 0 "), std::string::npos) << fromCompressed.out;
    }
}

TEST_P(LvFontConvCompressed, OurCompressedFontHasItsBytesWhereTheGlyphsAgree) {
    ASSERT_TRUE(std::filesystem::exists(LV_FONT_CONV));
    const CompressedCase& c = GetParam();
    const Expected<std::vector<char32_t>> codes = codePoints(c.characters);
    ASSERT_TRUE(codes.ok());
    std::vector<std::string> warnings;
    // Native hinting is the counterpart of the --autohint-off that peerFont passes; with another
    // setting fewer glyphs would match the peer's.
    const Expected<output::BitmapFont> ours = renderBitmapFont(
        {c.font, c.size, *codes, MissingGlyphs::Error, c.bpp, Hinting::Native}, warnings);
    ASSERT_TRUE(ours.ok()) << ours.message();
    const Expected<std::string> source = output::renderLvglSource(
        *ours, {"lv_font_peer", output::LvglVersion::V8, {}, compression()});
    ASSERT_TRUE(source.ok()) << source.message();
    const Expected<output::BitmapFont> readBack = output::readLvglSource(*source);
    ASSERT_TRUE(readBack.ok()) << readBack.message();
    // The round trip covers all glyphs, including those the comparison with the peer passes over
    // below.
    EXPECT_EQ(described(*readBack), described(*ours));

    const std::string peerCompressed = peerFont("lvgl", true);
    const Expected<output::BitmapFont> peerRaw = output::readLvglSource(peerFont("lvgl", false));
    ASSERT_TRUE(peerRaw.ok()) << peerRaw.message();
    const std::vector<std::vector<std::uint8_t>> theirBytes = glyphBytes(peerCompressed);
    const std::vector<std::vector<std::uint8_t>> ourBytes = glyphBytes(*source);
    // These two checks guard the indexing by k in the loop below.
    ASSERT_EQ(ourBytes.size(), ours->glyphs.size());
    ASSERT_EQ(theirBytes.size(), peerRaw->glyphs.size());
    std::size_t same = 0, ourTotal = 0, theirTotal = 0;
    for (std::size_t k = 0; k < ours->glyphs.size() && k < peerRaw->glyphs.size(); ++k) {
        const output::FontGlyph& mine = ours->glyphs[k];
        const output::FontGlyph& theirs = peerRaw->glyphs[k];
        // The totals also count glyphs that differ, so the printed sizes are those of the whole
        // bitmaps.
        ourTotal += ourBytes[k].size();
        theirTotal += theirBytes[k].size();
        // The bytes can only be expected to match when the coder was given the same rows, so a
        // glyph with another box or other pixels is passed over and is not a failure.
        if (mine.width != theirs.width || mine.height != theirs.height ||
            mine.left != theirs.left || mine.bottom != theirs.bottom ||
            mine.levels != theirs.levels) {
            continue;
        }
        EXPECT_EQ(ourBytes[k], theirBytes[k]) << output::codeName(mine.code);
        ++same;
    }
    // The loop would pass even if no glyph matched. For fonts marked this way each glyph must have
    // been compared.
    if (c.everyGlyphAlike) {
        EXPECT_EQ(same, ours->glyphs.size());
    }
    std::cout << "boxes and pixels alike in " << same << " of " << ours->glyphs.size()
              << " glyphs; compressed bitmap: dotmold " << ourTotal << " bytes, lv_font_conv "
              << theirTotal << "\n";
}

// The 94 characters from "!" to "~"; the space is left out. The loop ends at 0x7F, the largest
// value of a signed char, so c does not overflow.
std::string asciiPrintable() {
    std::string text;
    for (char c = 0x21; c < 0x7F; ++c) text += c;
    return text;
}

const std::string kDejaVu = "/usr/share/fonts/truetype/dejavu/";
const std::string kUnifont = "/usr/share/fonts/opentype/unifont/unifont.otf";

// The trailing values are bpp, prefilter and everyGlyphAlike; where left out, the last two default
// to true and false.
INSTANTIATE_TEST_SUITE_P(
    Fonts, LvFontConvCompressed,
    ::testing::Values(CompressedCase{kDejaVu + "DejaVuSans.ttf", 12, asciiPrintable(), 2},
                      CompressedCase{kDejaVu + "DejaVuSans.ttf", 16, asciiPrintable(), 4},
                      CompressedCase{kDejaVu + "DejaVuSans.ttf", 16, asciiPrintable(), 4, false},
                      CompressedCase{kDejaVu + "DejaVuSerif.ttf", 24, "AgQ@%&éß", 8},
                      CompressedCase{kDejaVu + "DejaVuSansMono.ttf", 14, "018Ag%éß", 2, false},
                      CompressedCase{kDejaVu + "DejaVuSans-Bold.ttf", 48, "HIlm#", 4},
                      CompressedCase{kUnifont, 16, "中文字体设置温度：25℃", 4, true, true},
                      CompressedCase{kUnifont, 32, "中文字体设置", 2, false, true},
                      CompressedCase{kUnifont, 16, "温度设置OK", 8, false, true}),
    [](const ::testing::TestParamInfo<CompressedCase>& info) {
        const CompressedCase& c = info.param;
        // GoogleTest needs a unique name for each case. The characters are not part of it, so two
        // rows that differ only in them would clash; the two DejaVuSans rows at 16 px and 4 bpp
        // are told apart by _noPrefilter.
        std::string name = std::filesystem::path(c.font).stem().string() + "_" +
                           std::to_string(c.size) + "px_" + std::to_string(c.bpp) + "bpp" +
                           (c.prefilter ? "" : "_noPrefilter");
        for (char& letter : name) {
            // Test names may hold only letters, digits and underscores, so DejaVuSans-Bold becomes
            // DejaVuSans_Bold. The cast is needed because isalnum is undefined for negative
            // values.
            if (!std::isalnum(static_cast<unsigned char>(letter))) letter = '_';
        }
        return name;
    });

}  // namespace
}  // namespace dotmold::testing
