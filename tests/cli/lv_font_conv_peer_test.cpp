#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <tuple>

#include "core/text_encoding.h"
#include "jobs/font_format_output.h"
#include "output/lvgl_font.h"
#include "support/run_program.h"
#include "view_fixtures.h"

// lv_font_conv (npm, installed by scripts/install-deps.sh into tests/peers)
// is a real peer: for the same font, size, bpp and characters, its LVGL C
// font and dotmold's agree glyph by glyph. Both with the font's own hinting
// and no autohinter (its --autohint-off; dotmold's default): monochrome at 1
// bit, FreeType's light target in grey. Compared: the advance in sixteenths
// of a pixel and every pixel with a level, at the place in pen coordinates
// where its box's offsets put it, with its level. Boxes are compared through
// the pixels: lv_font_conv keeps blank edge columns that FreeType's bitmap
// has, dotmold trims its boxes to the ink.
namespace dotmold::testing {
namespace {

using Pixels = std::set<std::tuple<int, int, int>>;

Pixels litPixels(const output::FontGlyph& glyph) {
    Pixels lit;
    for (int y = 0; y < glyph.height; ++y) {
        for (int x = 0; x < glyph.width; ++x) {
            if (glyph.at(x, y) != 0) {
                lit.insert({glyph.left + x, glyph.top() - 1 - y, glyph.at(x, y)});
            }
        }
    }
    return lit;
}

std::string utf8(const std::vector<char32_t>& codes) {
    std::string text;
    for (char32_t code : codes) text += utf8Of(code);
    return text;
}

struct PeerCase {
    std::string font;
    int size;
    std::vector<char32_t> characters;
    int bpp = 1;
};

std::vector<char32_t> asciiPrintable() {
    std::vector<char32_t> codes;
    for (char32_t c = 0x21; c < 0x7F; ++c) codes.push_back(c);
    return codes;
}

// Enough hanzi that several threads draw a share each.
std::vector<char32_t> hanzi(std::size_t count) {
    std::vector<char32_t> codes;
    for (char32_t c = 0x4E00; codes.size() < count; ++c) codes.push_back(c);
    return codes;
}

class LvFontConvPeer : public ::testing::TestWithParam<PeerCase> {};

TEST_P(LvFontConvPeer, GlyphsAgreeWithLvFontConv) {
    const PeerCase& peerCase = GetParam();
    const std::string peer = LV_FONT_CONV;
    ASSERT_TRUE(std::filesystem::exists(peer))
        << peer << " is missing: scripts/install-deps.sh installs lv_font_conv";
    TempDir dir;
    const std::string out = dir.file("peer.c");
    const ProgramRun run = runProgram(
        peer, {"--font", peerCase.font, "--size", std::to_string(peerCase.size), "--bpp",
               std::to_string(peerCase.bpp), "--symbols", utf8(peerCase.characters), "--format",
               "lvgl", "--no-compress", "--no-kerning", "--autohint-off", "-o", out});
    ASSERT_EQ(run.status, 0) << run.err;
    const Expected<output::BitmapFont> theirs = output::readLvglSource(readText(out));
    ASSERT_TRUE(theirs.ok()) << theirs.message();

    // One thread, and three drawing a share of the glyphs each from a face
    // of its own.
    for (const unsigned threads : {1U, 3U}) {
        SCOPED_TRACE(std::to_string(threads) + " threads");
        std::vector<std::string> warnings;
        FontFormatRequest request{peerCase.font, peerCase.size, peerCase.characters,
                                  MissingGlyphs::Error, peerCase.bpp,
                                  // --autohint-off: the font's own hinting, as ours gives it
                                  // with native.
                                  Hinting::Native};
        request.threads = threads;
        const Expected<output::BitmapFont> ours = renderBitmapFont(request, warnings);
        ASSERT_TRUE(ours.ok()) << ours.message();
        ASSERT_EQ(ours->glyphs.size(), theirs->glyphs.size());
        for (std::size_t k = 0; k < ours->glyphs.size(); ++k) {
            const output::FontGlyph& mine = ours->glyphs[k];
            const output::FontGlyph& peerGlyph = theirs->glyphs[k];
            ASSERT_EQ(mine.code, peerGlyph.code);
            EXPECT_EQ(mine.sixteenths(), peerGlyph.sixteenths()) << output::codeName(mine.code);
            EXPECT_EQ(litPixels(mine), litPixels(peerGlyph)) << output::codeName(mine.code);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Fonts, LvFontConvPeer,
    ::testing::Values(
        PeerCase{"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 12, asciiPrintable()},
        PeerCase{"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 16, asciiPrintable()},
        PeerCase{"/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf",
                 14,
                 {U'0', U'1', U'8', U'A', U'g', U'%', U'é', U'ß'}},
        PeerCase{"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 16, asciiPrintable(), 4},
        PeerCase{"/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf",
                 24,
                 {U'A', U'g', U'Q', U'@', U'é', U'%'},
                 2},
        PeerCase{"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                 12,
                 {U'A', U'g', U'0', U'w', U'&'},
                 8},
        PeerCase{"/usr/share/fonts/opentype/unifont/unifont.otf", 16, hanzi(400), 4},
        PeerCase{"/usr/share/fonts/opentype/unifont/unifont.otf", 16, hanzi(400), 1}));

}  // namespace
}  // namespace dotmold::testing
