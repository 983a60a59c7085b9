// glyphs with the fonts the setup installs: the ink of each array, cut to its
// box, is the bitmap FreeType itself gives for the same font, size and load
// flags (the strike of a bitmap font; a scalable font as --hinting asks:
// hinted in monochrome, light-autohinted or unhinted, rendered monochrome).

#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "core/layout.h"
#include "inspect/c_source_reader.h"
#include "view_fixtures.h"

namespace dotmold::testing {
namespace {

// The rows of a drawing cut to its lit pixels ('#' lit, '.' clear).
using Drawing = std::vector<std::string>;

Drawing trimmed(const Drawing& rows) {
    int top = -1, bottom = -1, left = 1 << 20, right = -1;
    for (int y = 0; y < static_cast<int>(rows.size()); ++y) {
        const std::string& row = rows[static_cast<std::size_t>(y)];
        const std::size_t first = row.find('#');
        if (first == std::string::npos) continue;
        if (top < 0) top = y;
        bottom = y;
        left = std::min(left, static_cast<int>(first));
        right = std::max(right, static_cast<int>(row.rfind('#')));
    }
    Drawing cut;
    for (int y = top; top >= 0 && y <= bottom; ++y) {
        cut.push_back(rows[static_cast<std::size_t>(y)].substr(
            static_cast<std::size_t>(left), static_cast<std::size_t>(right - left + 1)));
    }
    return cut;
}

// What a shell command prints.
std::string outputOf(const std::string& command) {
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
    std::string text;
    std::array<char, 512> buffer{};
    while (pipe && std::fgets(buffer.data(), buffer.size(), pipe.get())) text += buffer.data();
    return text;
}

// The file of a family's strike of exactly `pixels`, else the file fontconfig
// gives for the family (a scalable font), as fc-list and fc-match print them.
std::string fontFile(const std::string& family, int pixels) {
    std::string strike = outputOf("fc-list -f '%{file}\\n' '" + family +
                                  ":pixelsize=" + std::to_string(pixels) + ":scalable=false'");
    if (!strike.empty()) return strike.substr(0, strike.find('\n'));
    return outputOf("fc-match -f '%{file}' '" + family + "'");
}

constexpr FT_Int32 kMonochromeHinting = FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME;

// FreeType's own monochrome bitmap of a character at `pixels`, loaded with
// `flags`, cut to its ink.
Drawing freetypeDrawing(const std::string& file, unsigned pixels, char32_t character,
                        FT_Int32 flags = kMonochromeHinting) {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    Drawing rows;
    if (FT_Init_FreeType(&library) != 0) return rows;
    if (FT_New_Face(library, file.c_str(), 0, &face) == 0 &&
        FT_Set_Pixel_Sizes(face, 0, pixels) == 0 && FT_Load_Char(face, character, flags) == 0 &&
        (face->glyph->format == FT_GLYPH_FORMAT_BITMAP ||
         FT_Render_Glyph(face->glyph, FT_RENDER_MODE_MONO) == 0)) {
        const FT_Bitmap& bitmap = face->glyph->bitmap;
        for (unsigned y = 0; y < bitmap.rows; ++y) {
            std::string row;
            const unsigned char* line = bitmap.buffer + static_cast<long>(y) * bitmap.pitch;
            for (unsigned x = 0; x < bitmap.width; ++x)
                row += (line[x / 8] & (0x80 >> (x % 8))) ? '#' : '.';
            rows.push_back(row);
        }
    }
    if (face) FT_Done_Face(face);
    FT_Done_FreeType(library);
    return trimmed(rows);
}

// The arrays' glyphs, each as the rows of its cell.
std::vector<Drawing> arrayDrawings(const std::string& source, int side) {
    const Expected<std::vector<SourceGlyph>> reading =
        readCSource(source, SourceRules{.anyArrayLength = true});
    EXPECT_TRUE(reading.ok()) << reading.message();
    std::vector<Drawing> drawings;
    if (!reading.ok()) return drawings;
    for (const SourceGlyph& glyph : *reading) {
        const Expected<PixelGrid> pixels = decodeGlyph(glyph.bytes, side, side, Layout{});
        EXPECT_TRUE(pixels.ok()) << pixels.message();
        if (!pixels.ok()) continue;
        Drawing rows;
        for (int y = 0; y < side; ++y) {
            std::string row;
            for (int x = 0; x < side; ++x) row += pixels->at(x, y) ? '#' : '.';
            rows.push_back(row);
        }
        drawings.push_back(trimmed(rows));
    }
    return drawings;
}

TEST(DebianFontsGlyphs, TheInkIsFreeTypesOwnBitmapOfTheFont) {
    struct Case {
        const char* family;
        int side;
        const char* hinting;
        FT_Int32 flags;
    };
    const FT_Int32 light = FT_LOAD_TARGET_LIGHT | FT_LOAD_FORCE_AUTOHINT;
    TempDir dir;
    for (const Case& c : {Case{"WenQuanYi Bitmap Song", 12, "native", kMonochromeHinting},
                          Case{"WenQuanYi Bitmap Song", 16, "none", kMonochromeHinting},
                          Case{"WenQuanYi Zen Hei", 24, "native", kMonochromeHinting},
                          Case{"WenQuanYi Zen Hei", 32, "native", kMonochromeHinting},
                          Case{"WenQuanYi Zen Hei", 32, "light", light},
                          Case{"AR PL UKai CN", 24, "none", FT_LOAD_NO_HINTING}}) {
        SCOPED_TRACE(std::string(c.family) + " " + std::to_string(c.side) + " " + c.hinting);
        const std::string file = fontFile(c.family, c.side);
        ASSERT_FALSE(file.empty()) << c.family << " is not installed (scripts/install-deps.sh)";
        const std::string side = std::to_string(c.side);
        const CliRun run = runCliCapture({"glyphs", "--font", c.family, "--size", side, "--layout",
                                          "rows-msb", "--hinting", c.hinting, "中文"},
                                         dir.path());
        ASSERT_EQ(run.status, 0) << run.err;
        const std::vector<Drawing> drawn = arrayDrawings(run.out, c.side);
        ASSERT_EQ(drawn.size(), 2u);
        const std::u32string text = U"中文";
        for (std::size_t i = 0; i < text.size(); ++i) {
            const Drawing expected =
                freetypeDrawing(file, static_cast<unsigned>(c.side), text[i], c.flags);
            ASSERT_FALSE(expected.empty());
            EXPECT_EQ(drawn[i], expected) << "glyph " << i;
        }
    }
}

}  // namespace
}  // namespace dotmold::testing
