// The Adafruit GFX font reader over arbitrary text: a font it accepts must
// draw without reading past its bitmap, and a font built from cells made of
// the input's bytes must read back as it was written.

#include <cstdint>
#include <string>

#include "engine/glyph_source.h"
#include "fuzz_support.h"
#include "output/gfx_font.h"

namespace dotmold::fuzz {
namespace {

void checkReading(const std::string& text) {
    const Expected<output::GfxFont> font = output::readGfxFont(text);
    if (!font) return;
    DOTMOLD_FUZZ_CHECK(font->glyphs.size() == std::size_t(font->last - font->first) + 1u, text);
    const std::vector<output::DrawnGfxGlyph> drawn = output::drawGfxFont(*font);
    DOTMOLD_FUZZ_CHECK(drawn.size() == font->glyphs.size(), text);
}

// Glyphs of 8x4 boxes, one a 4 bytes of input, for the codes from 'A' on,
// each its box's ink on a line of 4 rows: the font written must read back
// entry for entry and byte for byte, and draw each glyph as built.
void checkRoundTrip(const std::uint8_t* data, std::size_t size) {
    ProportionalFont source;
    source.metrics = FontMetrics{4, 0, 4};
    std::vector<PixelGrid> boxes;
    for (std::size_t k = 0; k + 4 <= size && k < 4 * 64; k += 4) {
        PixelGrid box(8, 4);
        for (int y = 0; y < 4; ++y) {
            for (int x = 0; x < 8; ++x) box.set(x, y, (data[k + y] >> (7 - x)) & 1);
        }
        const Ink ink = inkOf(box, 0, 0, 8);
        FontGlyph glyph{ink.pixels, ink.left, 4 - ink.top, 8};
        source.glyphs.push_back({static_cast<char32_t>('A' + k / 4), glyph, false});
        boxes.push_back(box);
    }
    if (source.glyphs.empty()) return;
    const Expected<output::GfxFont> font = output::buildGfxFont(source);
    DOTMOLD_FUZZ_CHECK(font.ok(), font.message());
    const Expected<output::GfxFont> back =
        output::readGfxFont(output::renderGfxFont(*font, "Font", {}));
    DOTMOLD_FUZZ_CHECK(back.ok(), back.message());
    // A font without ink writes one byte, as C has no empty array.
    const std::vector<std::uint8_t> written =
        font->bitmap.empty() ? std::vector<std::uint8_t>{0} : font->bitmap;
    DOTMOLD_FUZZ_CHECK(back->glyphs == font->glyphs && back->bitmap == written,
                       "the font read back differs");
    // Drawn on its line (a row above the 4 and the cursor's row, the box's
    // bottom one, when ink reaches it), each glyph is its box again.
    const std::vector<output::DrawnGfxGlyph> drawn = output::drawGfxFont(*back);
    for (std::size_t k = 0; k < boxes.size(); ++k) {
        const PixelGrid& pixels = drawn[k].pixels;
        for (int y = 0; y < 4; ++y) {
            for (int x = 0; x < 8; ++x) {
                const bool lit = y + 1 < pixels.height() && pixels.at(x, y + 1);
                DOTMOLD_FUZZ_CHECK(lit == boxes[k].at(x, y), "glyph " + std::to_string(k));
            }
        }
    }
}

}  // namespace
}  // namespace dotmold::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace dotmold::fuzz;
    checkReading(std::string(reinterpret_cast<const char*>(data), size));
    checkRoundTrip(data, size);
    return 0;
}
