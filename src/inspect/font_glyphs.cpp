/*
 * Looks up single glyphs in four fixed-layout font data files and returns each with a heading that
 * says where its bytes lie. Each lookup turns a character or number into a glyph index, refuses
 * what the file can't hold, and reads the pixels through fontGlyphPixels. That function relies on
 * the layout table in fontFileFormat. The caller passes the file's bytes already loaded, and they
 * must belong to the FontFile being read.
 */
#include "inspect/font_glyphs.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <span>

#include "core/character_code.h"
#include "core/chinese_glyph.h"

namespace dotmold {

namespace {

// Pads with zeros to at least `digits` places, so 0xA1 with 4 digits becomes 0x00A1. The buffer
// has room for 13 digits after the prefix; more would be cut off.
std::string hex(unsigned value, int digits) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%0*X", digits, value);
    return text;
}

}  // namespace

// The enum value is the array index, so the rows must stay in the order FontFile declares its
// names.
const FontFileFormat& fontFileFormat(FontFile file) {
    static const std::array<FontFileFormat, 4> kFormats = {{
        {kHzk16FileName, kHzk16Size, 32, GlyphSize::Size16x16, GlyphOrder::RowMsb},
        {kAscii8x16FileName, kAscii8x16Size, 16, GlyphSize::Size8x16, GlyphOrder::RowMsb},
        {kAscii8x12FileName, kAscii8x12Size, 12, GlyphSize::Size8x12, GlyphOrder::RowLsb},
        {kNumberedGlyphFileName, kNumberedGlyphSize, 16, GlyphSize::Size8x16, GlyphOrder::RowMsb},
    }};
    return kFormats[static_cast<std::size_t>(file)];
}

// Doesn't check bounds: `font` must hold at least (index + 1) * stride bytes. In the 8x12 file
// glyph 33 is read from bytes 396 to 407.
PixelGrid fontGlyphPixels(FontFile file, const Bytes& font, std::size_t index) {
    const FontFileFormat& format = fontFileFormat(file);
    // An 8x12 glyph fills a 16-byte record whose last rows stay blank.
    Bytes record(glyphDimensions(format.size).recordBytes, 0);
    std::copy_n(font.begin() + static_cast<std::ptrdiff_t>(index * format.stride), format.stride,
                record.begin());
    return glyphOfRecord(record, format.size, format.order);
}

// The checks go from general to specific, so each failure names the first reason that applies, and
// the later ones can rely on a double-byte code in `code`.
Expected<ViewedGlyph> hzk16Glyph(const std::string& character, const Bytes& font) {
    const std::optional<CharacterCode> code = characterCode(character);
    if (!code) {
        return Expected<ViewedGlyph>::failure(describeCharacter(character) +
                                              " has no code in code page 936 (GB2312/GBK)");
    }
    if (!code->isDoubleByte()) {
        return Expected<ViewedGlyph>::failure(
            describeCharacter(character) +
            " is not a Chinese character; use --ascii16 or --ascii12 for ASCII text");
    }
    if (!code->hasGb2312Bytes())
        return Expected<ViewedGlyph>::failure(notGb2312Text(character, *code));
    const std::optional<int> index = hzk16FontGlyph(code->value);
    if (!index) {
        return Expected<ViewedGlyph>::failure(
            describeCharacter(character) + " (code " + hex(code->value, 4) +
            ") lies outside the Hzk16 font file: glyph " +
            std::to_string(hzk16GlyphIndex(code->value)) + ", the font holds glyphs 0 to " +
            std::to_string(kHzk16GlyphCount - 1));
    }
    // The 32 must equal the Hzk16 stride in fontFileFormat: the heading uses this offset, while
    // the pixels are read by stride.
    const auto offset = static_cast<std::size_t>(*index) * 32;
    // Taking 0xA0 off both bytes gives zone and position. For code 0xB0A1 the difference is
    // 0x1001, so zone 16, position 1. The shift binds tighter than the mask.
    const unsigned zone = (code->value - 0xA0A0u) >> 8 & 0xFF;
    const unsigned position = (code->value - 0xA0A0u) & 0xFF;
    return ViewedGlyph{
        character + "  code " + hex(code->value, 4) + "  zone " + std::to_string(zone) +
            " position " + std::to_string(position) + "  glyph " + std::to_string(*index) +
            " at byte " + std::to_string(offset) + " of " + kHzk16FileName,
        fontGlyphPixels(FontFile::Hzk16, font, static_cast<std::size_t>(*index)), character};
}

Expected<ViewedGlyph> asciiGlyph(const std::string& character, const Bytes& font, FontFile file) {
    const std::optional<CharacterCode> code = characterCode(character);
    // A character without a code and one outside the font both end as an empty index, so past the
    // check below `code` is known to hold a value.
    const std::optional<int> index = code ? asciiFontGlyph(*code) : std::nullopt;
    if (!index) {
        return Expected<ViewedGlyph>::failure(
            describeCharacter(character) +
            " is not in the ASCII font files, which hold the codes 0x20 to 0x7F");
    }
    const auto k = static_cast<std::size_t>(*index);
    const FontFileFormat& format = fontFileFormat(file);
    // The offset follows the file's stride: glyph 33 begins at byte 528 in the 8x16 file and at
    // byte 396 in the 8x12 file.
    return ViewedGlyph{"'" + character + "'  code " + hex(code->value, 2) + "  glyph " +
                           std::to_string(k) + " at byte " + std::to_string(k * format.stride) +
                           " of " + format.fileName,
                       fontGlyphPixels(file, font, k), character};
}

Expected<ViewedGlyph> numberedGlyph(long number, const Bytes& font) {
    // The range is tested on the signed number, before the cast below could turn a negative one
    // into a huge index.
    if (number < 0 || number >= kNumberedGlyphCount) {
        return Expected<ViewedGlyph>::failure("the numbered glyph file holds glyphs 0 to " +
                                              std::to_string(kNumberedGlyphCount - 1) + ", not " +
                                              std::to_string(number));
    }
    const auto index = static_cast<std::size_t>(number);
    return ViewedGlyph{"glyph " + std::to_string(number) + " at byte " +
                           std::to_string(index * 16) + " of " + kNumberedGlyphFileName,
                       fontGlyphPixels(FontFile::Numbered, font, index), std::to_string(number)};
}

}  // namespace dotmold
