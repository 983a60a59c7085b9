// The Adafruit GFX font reader over arbitrary text: a font it accepts must
// draw without reading past its bitmap, and a font built from cells made of
// the input's bytes must read back as it was written.

#include <cstdint>
#include <string>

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

// Cells 8 wide and 4 tall, one a 4 bytes of input, for the codes from 'A' on.
void checkRoundTrip(const std::uint8_t* data, std::size_t size) {
    std::vector<output::CellGlyph> cells;
    for (std::size_t k = 0; k + 4 <= size && k < 4 * 64; k += 4) {
        PixelGrid cell(8, 4);
        for (int y = 0; y < 4; ++y) {
            for (int x = 0; x < 8; ++x) cell.set(x, y, (data[k + y] >> (7 - x)) & 1);
        }
        cells.push_back({static_cast<char32_t>('A' + k / 4), cell});
    }
    if (cells.empty()) return;
    const Expected<output::GfxFont> font = output::buildGfxFont(cells);
    DOTMOLD_FUZZ_CHECK(font.ok(), font.message());
    const Expected<output::GfxFont> back =
        output::readGfxFont(output::renderGfxFont(*font, "Font", {}));
    DOTMOLD_FUZZ_CHECK(back.ok(), back.message());
    const std::vector<output::DrawnGfxGlyph> drawn = output::drawGfxFont(*back);
    for (std::size_t k = 0; k < cells.size(); ++k) {
        DOTMOLD_FUZZ_CHECK(drawn[k].pixels == cells[k].cell, "cell " + std::to_string(k));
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
