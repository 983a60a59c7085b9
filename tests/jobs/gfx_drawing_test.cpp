// GFX fonts drawn by Adafruit GFX's documented rules, by a renderer of the
// test's own: drawChar puts a glyph's box with its top-left pixel at
// (cursor x + xOffset, cursor y + yOffset), its bits row by row, most
// significant first, not padded between rows; write() then moves the cursor
// xAdvance to the right; a newline moves it yAdvance down. What it draws is
// checked against FreeType's own rendering of the same font file.

#include <ft2build.h>
#include FT_FREETYPE_H

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>

#include "jobs/glyphs_job.h"
#include "output/gfx_font.h"

namespace dotmold {
namespace {

using Canvas = std::set<std::pair<int, int>>;  // lit (x, y)

// Adafruit GFX's drawChar, for one glyph of the font at the cursor.
void drawChar(const output::GfxFont& font, std::uint16_t code, int cursorX, int cursorY,
              Canvas& canvas) {
    const output::GfxGlyph& glyph = font.glyphs.at(code - font.first);
    int bit = 0;
    for (int yy = 0; yy < glyph.height; ++yy) {
        for (int xx = 0; xx < glyph.width; ++xx, ++bit) {
            const std::uint8_t byte = font.bitmap.at(glyph.bitmapOffset + bit / 8);
            if ((byte >> (7 - bit % 8)) & 1) {
                canvas.insert({cursorX + glyph.xOffset + xx, cursorY + glyph.yOffset + yy});
            }
        }
    }
}

// FreeType's own: the monochrome bitmap of the character at a pen on the
// baseline whose first row below is `belowRow`, and its advance.
struct FreeTypeFont {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    FreeTypeFont(const std::string& file, int pixels) {
        FT_Init_FreeType(&library);
        EXPECT_EQ(FT_New_Face(library, file.c_str(), 0, &face), 0) << file;
        if (!face) return;
        if (FT_IS_SCALABLE(face)) {
            FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixels));
        } else {
            FT_Select_Size(face, 0);
        }
    }
    ~FreeTypeFont() {
        if (face) FT_Done_Face(face);
        FT_Done_FreeType(library);
    }
    int lineHeight() const { return static_cast<int>((face->size->metrics.height + 63) / 64); }
    // Draws the character; returns its advance.
    int draw(char32_t character, int penX, int belowRow, Canvas& canvas) const {
        EXPECT_EQ(FT_Load_Char(face, character,
                               FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME),
                  0);
        const FT_GlyphSlot slot = face->glyph;
        const FT_Bitmap& bitmap = slot->bitmap;
        for (int y = 0; y < static_cast<int>(bitmap.rows); ++y) {
            for (int x = 0; x < static_cast<int>(bitmap.width); ++x) {
                if ((bitmap.buffer[y * bitmap.pitch + x / 8] >> (7 - x % 8)) & 1) {
                    canvas.insert({penX + slot->bitmap_left + x, belowRow - slot->bitmap_top + y});
                }
            }
        }
        return static_cast<int>((slot->advance.x + 32) / 64);
    }
};

std::u32string decoded(const std::string& utf8) {
    Expected<std::vector<char32_t>> points = codePoints(utf8);
    return points ? std::u32string(points->begin(), points->end()) : std::u32string();
}

int lowestRow(const Canvas& canvas) {
    int lowest = -1000;
    for (const auto& [x, y] : canvas) lowest = std::max(lowest, y);
    return lowest;
}

struct FontCase {
    const char* file;
    int pixels;
    const char* text;
    const char* sitting;     // characters whose ink ends on the baseline
    const char* descending;  // characters whose ink reaches below it
};

void checkDrawing(const FontCase& c) {
    SCOPED_TRACE(std::string(c.file) + " at " + std::to_string(c.pixels) + " px");
    ASSERT_TRUE(std::filesystem::exists(c.file)) << "scripts/install-deps.sh installs it";
    GlyphsJob job;
    job.font = c.file;
    job.placement.cell = {c.pixels, c.pixels};
    job.hinting = Hinting::Native;  // FreeType's monochrome hinting, as drawn below
    job.text = c.text;
    job.writing.format = GlyphsFormat::Gfx;
    job.writing.style = output::Style::Arduino;
    const Expected<GlyphsOutput> output = runGlyphsJob(job);
    ASSERT_TRUE(output.ok()) << output.message();
    EXPECT_EQ(output->text.source.find('\r'), std::string::npos) << "LF lines only";
    const Expected<output::GfxFont> font = output::readGfxFont(output->text.source);
    ASSERT_TRUE(font.ok()) << font.message();

    const FreeTypeFont freetype(c.file, c.pixels);
    EXPECT_EQ(font->yAdvance, freetype.lineHeight());
    // One line, the cursor at (3, 40): Adafruit's drawing and FreeType's agree
    // pixel for pixel, with the cursor's row the last above the baseline.
    const int cursorY = 40;
    int gfxX = 3;
    int freetypeX = 3;
    for (char32_t character : decoded(c.text)) {
        const std::string what = characterLabel(character);
        Canvas drawn;
        Canvas wanted;
        drawChar(*font, static_cast<std::uint16_t>(character), gfxX, cursorY, drawn);
        const int advance = freetype.draw(character, freetypeX, cursorY + 1, wanted);
        EXPECT_EQ(drawn, wanted) << what << " is drawn whole and where FreeType puts it";
        EXPECT_EQ(font->glyphs.at(character - font->first).xAdvance, advance) << what;
        gfxX += font->glyphs.at(character - font->first).xAdvance;
        freetypeX += advance;
        if (std::u32string(decoded(c.sitting)).find(character) != std::u32string::npos) {
            EXPECT_EQ(lowestRow(drawn), cursorY) << what << " stands on the cursor's row";
        }
        if (std::u32string(decoded(c.descending)).find(character) != std::u32string::npos) {
            EXPECT_GT(lowestRow(drawn), cursorY) << what << " reaches below the cursor's row";
        }
    }
}

TEST(GfxDrawing, LatinOutlinesStandOnTheCursorWithTheirDescenders) {
    for (int pixels : {9, 12, 16, 24}) {
        checkDrawing({"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", pixels,
                      "HOgjpqy$@[]Q_!019", "HO19", "gjpqy_"});
    }
}

// A GFX font spans at most 256 codes: Latin and hanzi go into fonts of their own.
TEST(GfxDrawing, ACjkFontsLatinAndHanziAreDrawnWhole) {
    for (int pixels : {12, 16, 24}) {
        checkDrawing(
            {"/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc", pixels, "Hgjy_Q0", "H", "gjy"});
        checkDrawing({"/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc", pixels, "置罗罪", "", ""});
    }
}

TEST(GfxDrawing, APcfStrikeKeepsItsOwnMetrics) {
    for (const char* file :
         {"/usr/share/fonts/X11/misc/6x13.pcf.gz", "/usr/share/fonts/X11/misc/9x18.pcf.gz",
          "/usr/share/fonts/X11/misc/12x24.pcf.gz"}) {
        FT_Library library = nullptr;
        FT_Face face = nullptr;
        FT_Init_FreeType(&library);
        ASSERT_EQ(FT_New_Face(library, file, 0, &face), 0) << file;
        const int pixels = (face->available_sizes[0].y_ppem + 32) / 64;
        FT_Done_Face(face);
        FT_Done_FreeType(library);
        checkDrawing({file, pixels, "Hgjy_Q!0", "", "gjy"});
    }
}

}  // namespace
}  // namespace dotmold
