// The reader of the styles other than keil over arbitrary text: it fails with
// a message naming a line, or every glyph it reads names a line of the text;
// a grey picture's bytes unpack to their levels or fail naming the sizes.

#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "inspect/grey_decoding.h"
#include "inspect/styled_source.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace dotmold;
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::size_t lines = 1;
    for (char c : text) lines += c == '\n';
    const Expected<std::vector<StyledGlyph>> glyphs = readStyledGlyphs(text);
    if (!glyphs) {
        DOTMOLD_FUZZ_CHECK(glyphs.message().starts_with("line "), glyphs.message());
        return 0;
    }
    for (const StyledGlyph& glyph : *glyphs) {
        DOTMOLD_FUZZ_CHECK(glyph.line >= 1 && static_cast<std::size_t>(glyph.line) <= lines,
                           glyph.name);
        DOTMOLD_FUZZ_CHECK(glyph.cell.width >= 1 && glyph.cell.height >= 1, glyph.name);
        if (glyph.grey) {
            const Expected<GreyPixels> grey =
                unpackGrey(glyph.bytes, glyph.cell.width, glyph.cell.height, *glyph.grey);
            DOTMOLD_FUZZ_CHECK(
                !grey || grey->ink.size() ==
                             static_cast<std::size_t>(glyph.cell.width * glyph.cell.height),
                glyph.name);
        }
    }
    return 0;
}
