// decode's reader of images of glyph records and of gm arrays at any size,
// over untrusted bytes, one bit a pixel in a layout or grey levels in a row
// packing (decode --bpp): it fails with a message, or every glyph it gives
// has the size asked for, a heading naming how it was read, and in grey one
// ink level a pixel.
//
// The input: a byte choosing the packing (bits 0-1: 1, 2, 4 or 8 bits a
// pixel; bit 2: the first pixel low; bits 3-4: the one-bit layout; bit 5:
// read the rest as C source), the width and height (1 to 64), a selection
// byte (0 none, else --index or --char), then the image or the text.

#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "inspect/glyph_decoding.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace dotmold;
    fuzz::InputReader input(data, size);
    const std::uint8_t packing = input.byte();
    const int bpp = 1 << (packing & 3);
    const int width = input.byte() % 64 + 1;
    const int height = input.byte() % 64 + 1;
    const std::uint8_t selection = input.byte();
    const std::string rest = input.rest();

    AnyLayoutRequest request;
    request.cell = CellSize{width, height};
    if (bpp > 1) {
        request.grey = GreyPackingWord{bpp, (packing & 4) != 0};
    } else {
        static const char* const kLayouts[] = {"rows-msb", "pages-lsb", "columns-msb",
                                               "rows-lsb,word16le"};
        const Expected<Layout> layout = parseLayout(kLayouts[(packing >> 3) & 3]);
        DOTMOLD_FUZZ_CHECK(layout.ok(), layout.message());
        request.layout = *layout;
    }
    if (selection & 0x80) {
        static const char* const kCharacters[] = {"、", "中", "A", "中文"};
        request.selections.push_back({std::nullopt, kCharacters[selection & 3]});
    } else if (selection != 0) {
        request.selections.push_back({selection - 1, {}});
    }

    const bool source = (packing & 0x20) != 0;
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(rest.data()),
                                              rest.size());
    const Expected<std::vector<ViewedGlyph>> glyphs =
        source ? decodeSourceGlyphsAnyLayout(rest, "fuzz.c", request)
               : decodeImageGlyphsAnyLayout(bytes, "fuzz.bin", request);
    if (!glyphs) {
        DOTMOLD_FUZZ_CHECK(!glyphs.message().empty(), "an empty message");
        return 0;
    }
    for (const ViewedGlyph& glyph : *glyphs) {
        DOTMOLD_FUZZ_CHECK(glyph.pixels.width() == width && glyph.pixels.height() == height,
                           glyph.heading);
        DOTMOLD_FUZZ_CHECK(glyph.heading.find(" read as ") != std::string::npos, glyph.heading);
        const std::size_t levels = bpp > 1 ? static_cast<std::size_t>(width * height) : 0;
        DOTMOLD_FUZZ_CHECK(glyph.ink.size() == levels, glyph.heading);
    }
    return 0;
}
