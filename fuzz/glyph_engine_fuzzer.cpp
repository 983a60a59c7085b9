// The glyph engine with untrusted input: layout strings and glyph bytes to
// decode, font files for FreeType, HZK images.
//
// Input: byte 0 chooses what (mode = byte % 3), bytes 1 and 2 the width and
// height (1 to 64). Mode 0: the rest up to the first line break is a layout
// string, after it the glyph bytes; decoding either fails with a message or
// gives a glyph that encodes to bytes that decode to it again. Mode 1: the
// rest is a font file, opened for cells of that size and asked for a few
// characters. Mode 2: the rest is an HZK image of glyphs of that size.

#include <cstdint>
#include <string>
#include <vector>

#include "core/layout.h"
#include "engine/glyph_source.h"
#include "engine/hzk_image_source.h"
#include "fonts/font_source.h"
#include "fuzz_support.h"

namespace dotmold::fuzz {
namespace {

const std::vector<char32_t> kCharacters = {U'中', U'A', U'g', U' ', U'国', U'😀', 0};

void checkDecoding(int width, int height, const std::string& rest) {
    const std::size_t lineEnd = rest.find('\n');
    const std::string text = rest.substr(0, lineEnd);
    Expected<Layout> layout = parseLayout(text);
    if (!layout) {
        DOTMOLD_FUZZ_CHECK(!layout.message().empty(), text);
        return;
    }
    DOTMOLD_FUZZ_CHECK(parseLayout(layoutName(*layout)).ok(), layoutName(*layout));
    DOTMOLD_FUZZ_CHECK(*parseLayout(layoutName(*layout)) == *layout, layoutName(*layout));
    const std::string data = lineEnd == std::string::npos ? "" : rest.substr(lineEnd + 1);
    const std::vector<std::uint8_t> bytes(data.begin(), data.end());
    Expected<PixelGrid> pixels = decodeGlyph(bytes, width, height, *layout);
    if (!pixels) {
        DOTMOLD_FUZZ_CHECK(bytes.size() != bytesPerGlyph(width, height, *layout), text);
        return;
    }
    const std::vector<std::uint8_t> again = encodeGlyph(*pixels, *layout);
    DOTMOLD_FUZZ_CHECK(again.size() == bytes.size(), text);
    Expected<PixelGrid> back = decodeGlyph(again, width, height, *layout);
    DOTMOLD_FUZZ_CHECK(back.ok() && *back == *pixels, text);
}

void checkSource(Expected<std::unique_ptr<GlyphSource>> source, CellSize cell) {
    if (!source) {
        DOTMOLD_FUZZ_CHECK(!source.message().empty(), "a failure without a message");
        return;
    }
    Expected<GlyphRun> run = renderText(**source, kCharacters, {cell}, MissingGlyphs::Blank);
    DOTMOLD_FUZZ_CHECK(run.ok(), run.message());
    for (const PlacedGlyph& glyph : run->glyphs) {
        DOTMOLD_FUZZ_CHECK(glyph.pixels.width() == cell.width, "a glyph of another width");
        DOTMOLD_FUZZ_CHECK(glyph.pixels.height() == cell.height, "a glyph of another height");
    }
}

}  // namespace
}  // namespace dotmold::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace dotmold;
    using namespace dotmold::fuzz;
    static const std::filesystem::path directory = scratchDirectory("engine");
    InputReader input(data, size);
    const int mode = input.byte() % 3;
    const int width = input.byte() % kMaxGlyphSide + 1;
    const int height = input.byte() % kMaxGlyphSide + 1;
    const std::string rest = input.rest();
    if (mode == 0) {
        checkDecoding(width, height, rest);
        return 0;
    }
    const CellSize cell{std::max(width, kMinCellWidth), std::max(height, kMinCellHeight)};
    const std::filesystem::path file = directory / (mode == 1 ? "font.bdf" : "image.hzk");
    writeBytes(file, Bytes(rest.begin(), rest.end()));
    if (mode == 1) {
        checkSource(openGlyphSource(file.string(), cell), cell);
    } else {
        checkSource(openHzkImage(file.string(), cell), cell);
    }
    return 0;
}
