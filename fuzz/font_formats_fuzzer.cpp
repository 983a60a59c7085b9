// The decoders of the font formats over arbitrary bytes: each fails with a
// message or gives a font whose glyphs are whole, and a font it reads encodes
// again to bytes that decode to the same glyphs (LVGL's raw and compressed
// bitmaps alike).

#include <cstdint>
#include <span>
#include <string>

#include "fuzz_support.h"
#include "output/lvgl_font.h"
#include "output/u8g2_font.h"

namespace dotmold::fuzz {
namespace {

void checkU8g2(std::span<const std::uint8_t> bytes) {
    const Expected<output::BitmapFont> font = output::decodeU8g2Font(bytes);
    if (!font) {
        DOTMOLD_FUZZ_CHECK(!font.message().empty(), "an empty message");
        return;
    }
    DOTMOLD_FUZZ_CHECK(output::checkBitmapFont(*font).ok(),
                       output::checkBitmapFont(*font).message());
    const Expected<std::vector<std::uint8_t>> again = output::encodeU8g2Font(*font);
    if (!again) return;  // a glyph too large for a record of 255 bytes
    const Expected<output::BitmapFont> back = output::decodeU8g2Font(*again);
    DOTMOLD_FUZZ_CHECK(back.ok() && back->glyphs == font->glyphs,
                       back.ok() ? "other glyphs" : back.message());
}

void checkFont(const Expected<output::BitmapFont>& font) {
    if (!font) {
        DOTMOLD_FUZZ_CHECK(!font.message().empty(), "an empty message");
        return;
    }
    DOTMOLD_FUZZ_CHECK(output::checkBitmapFont(*font).ok(),
                       output::checkBitmapFont(*font).message());
}

void checkLvglBinary(std::span<const std::uint8_t> bytes) {
    const Expected<output::BitmapFont> font = output::decodeLvglBinary(bytes);
    checkFont(font);
    if (!font) return;
    for (output::LvglCompression compression :
         {output::LvglCompression::None, output::LvglCompression::Rle,
          output::LvglCompression::RleNoPrefilter}) {
        const Expected<std::vector<std::uint8_t>> again =
            output::encodeLvglBinary(*font, compression);
        if (!again) continue;  // a glyph beyond LVGL's fields, or 1 bpp compressed
        const Expected<output::BitmapFont> back = output::decodeLvglBinary(*again);
        DOTMOLD_FUZZ_CHECK(back.ok() && back->glyphs == font->glyphs,
                           back.ok() ? "other glyphs" : back.message());
    }
}

// A C font read back, written again with each compression, reads the same.
void checkLvglSource(const std::string& text) {
    const Expected<output::BitmapFont> font = output::readLvglSource(text);
    checkFont(font);
    if (!font || font->glyphs.size() > 64) return;
    for (output::LvglCompression compression :
         {output::LvglCompression::None, output::LvglCompression::Rle}) {
        const Expected<std::string> again =
            output::renderLvglSource(*font, {"f", output::LvglVersion::V8, {}, compression});
        if (!again) continue;
        const Expected<output::BitmapFont> back = output::readLvglSource(*again);
        DOTMOLD_FUZZ_CHECK(back.ok() && back->glyphs == font->glyphs,
                           back.ok() ? "other glyphs" : back.message());
    }
}

}  // namespace
}  // namespace dotmold::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace dotmold;
    const std::span<const std::uint8_t> bytes(data, size);
    fuzz::checkU8g2(bytes);
    fuzz::checkLvglBinary(bytes);
    const std::string text(reinterpret_cast<const char*>(data), size);
    const Expected<std::vector<std::uint8_t>> source = output::readU8g2Source(text);
    if (source) fuzz::checkU8g2(*source);
    fuzz::checkLvglSource(text);
    return 0;
}
