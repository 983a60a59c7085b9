// The strike file reader over untrusted bytes: it fails with a message that
// names the file, or gives a strike that is written again to bytes that read
// back as the same glyphs, each of which places in a cell of the em.

#include <cstdint>
#include <string>

#include "engine/strike_file.h"
#include "fuzz_support.h"

namespace dotmold::fuzz {
namespace {

bool sameGlyphs(const StrikeFile& a, const StrikeFile& b) {
    if (a.family != b.family || a.em != b.em || a.glyphs.size() != b.glyphs.size()) return false;
    for (std::size_t i = 0; i < a.glyphs.size(); ++i) {
        const FontGlyph& x = a.glyphs[i].glyph;
        const FontGlyph& y = b.glyphs[i].glyph;
        if (a.glyphs[i].code != b.glyphs[i].code || !(x.ink == y.ink) || x.bearingX != y.bearingX ||
            x.bearingY != y.bearingY || x.advance != y.advance) {
            return false;
        }
    }
    return true;
}

}  // namespace
}  // namespace dotmold::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace dotmold;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    Expected<StrikeFile> strike = decodeStrikeFile(bytes, "strike file f.strike");
    if (!strike) {
        DOTMOLD_FUZZ_CHECK(strike.message().starts_with("strike file f.strike is no strike file"),
                           strike.message());
        return 0;
    }
    const Expected<std::string> again = encodeStrikeFile(*strike);
    DOTMOLD_FUZZ_CHECK(again.ok(), again.message());
    const Expected<StrikeFile> back = decodeStrikeFile(*again, "strike file f.strike");
    DOTMOLD_FUZZ_CHECK(back.ok() && fuzz::sameGlyphs(*back, *strike),
                       back.ok() ? "other glyphs" : back.message());
    const CellSize cell{strike->em, strike->em};
    std::vector<char32_t> codes;
    for (const StrikeGlyph& entry : strike->glyphs) codes.push_back(entry.code);
    std::unique_ptr<GlyphSource> source =
        strikeSource(std::make_shared<const StrikeFile>(std::move(*strike)), "f.strike", cell);
    if (codes.size() > 64) codes.resize(64);
    (void)renderText(*source, codes, {cell}, MissingGlyphs::Blank);
    Placement fitted{cell};
    fitted.overflow = Overflow::Fit;
    fitted.proportional = true;
    (void)renderText(*source, codes, fitted, MissingGlyphs::Blank);
    return 0;
}
