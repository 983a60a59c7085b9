/*
 * Turns a subset font into one block of bytes and back. The writer works out the section offsets
 * first, then appends header, codes, optional widths and records, padding with zeros up to each
 * offset. The reader recomputes those offsets from the header, compares them with the stored ones,
 * and only then loads the glyphs and passes the result to checkSubsetFont. Both directions follow
 * the same layout rules, so a format change has to be made in both.
 */
#include "subset/subset_image.h"

#include <array>
#include <cstring>

namespace dotmold {

namespace {

constexpr std::array<std::uint8_t, 4> kMagic = {'D', 'M', 'S', 'F'};

// These numbers are part of the stored format and must agree with the switch in readSubsetImage,
// which rejects 0.
std::uint8_t codeKindNumber(CodeKind kind) {
    switch (kind) {
        case CodeKind::Gb2312:
            return 1;
        case CodeKind::Gbk:
            return 2;
        case CodeKind::Unicode:
            return 3;
    }
    return 0;
}

// Adding 3 and clearing the two low bits moves 33 to 36 and leaves 36 alone.
std::size_t roundUp4(std::size_t n) { return (n + 3) & ~static_cast<std::size_t>(3); }

// Appends the low byte first and drops whatever lies above `bytes` bytes: 300 in two bytes becomes
// 2C 01.
void putLittle(Bytes& out, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// Works down from the highest byte: 2C 01 gives 1, then 256 + 44 = 300. The caller must already
// know that the range lies inside the span.
std::uint32_t little(std::span<const std::uint8_t> bytes, std::size_t offset, int count) {
    std::uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i) value = (value << 8) | bytes[offset + i];
    return value;
}

Expected<SubsetFont> bad(const std::string& what) {
    return Expected<SubsetFont>::failure("not a valid subset image: " + what);
}

}  // namespace

bool looksLikeSubsetImage(std::span<const std::uint8_t> bytes) {
    // The size test comes first so that memcmp never reads past a short input.
    return bytes.size() >= kMagic.size() && std::memcmp(bytes.data(), kMagic.data(), 4) == 0;
}

Bytes subsetImage(const SubsetFont& font) {
    const int codeBytes = font.codeBytes();
    const bool widths = font.widthsDiffer();
    const int widthBytes = font.width > 0xFF ? 2 : 1;
    // With a 5-character layout and three 2-byte codes, the table starts at 36 (33 rounded up) and
    // ends at 42, so widthOffset is 44. Without a width table glyphOffset is 44 too.
    const std::size_t tableOffset = roundUp4(kSubsetImageHeaderBytes + font.layout.size());
    const std::size_t widthOffset = roundUp4(tableOffset + font.codeTableBytes());
    const std::size_t glyphOffset = roundUp4(widthOffset + font.widthTableBytes());
    Bytes out(kMagic.begin(), kMagic.end());
    out.push_back(widths ? kSubsetImageWidthsVersion : kSubsetImageVersion);
    out.push_back(codeKindNumber(font.codes));
    out.push_back(static_cast<std::uint8_t>(codeBytes));
    out.push_back(static_cast<std::uint8_t>(font.layout.size()));
    putLittle(out, font.width, 2);
    putLittle(out, font.height, 2);
    putLittle(out, font.bytesPerGlyph, 4);
    putLittle(out, font.glyphs.size(), 4);
    putLittle(out, tableOffset, 4);
    putLittle(out, glyphOffset, 4);
    out.insert(out.end(), font.layout.begin(), font.layout.end());
    // The offset was rounded up from the length reached here, so resize only adds zero bytes and
    // never cuts any off.
    out.resize(tableOffset, 0);
    for (const SubsetGlyph& glyph : font.glyphs) putLittle(out, glyph.code, codeBytes);
    out.resize(widthOffset, 0);
    if (widths) {
        // widthOf replaces a stored 0 by the font's width, so the table holds real pixel counts.
        for (const SubsetGlyph& glyph : font.glyphs)
            putLittle(out, font.widthOf(glyph), widthBytes);
    }
    out.resize(glyphOffset, 0);
    for (const SubsetGlyph& glyph : font.glyphs) {
        out.insert(out.end(), glyph.bytes.begin(), glyph.bytes.end());
    }
    return out;
}

Expected<SubsetFont> readSubsetImage(std::span<const std::uint8_t> bytes) {
    if (!looksLikeSubsetImage(bytes)) return bad("it does not start with \"DMSF\"");
    // The magic proves only 4 bytes; the fixed-offset reads below, up to offset 27, need the whole
    // header.
    if (bytes.size() < kSubsetImageHeaderBytes) return bad("the header is cut short");
    const bool widths = bytes[4] == kSubsetImageWidthsVersion;
    if (bytes[4] != kSubsetImageVersion && !widths) {
        return bad("version " + std::to_string(bytes[4]) + " is not known (this reads 1 and 2)");
    }
    SubsetFont font;
    switch (bytes[5]) {
        case 1:
            font.codes = CodeKind::Gb2312;
            break;
        case 2:
            font.codes = CodeKind::Gbk;
            break;
        case 3:
            font.codes = CodeKind::Unicode;
            break;
        default:
            return bad("code kind " + std::to_string(bytes[5]) + " at offset 5 is not 1, 2 or 3");
    }
    const int codeBytes = bytes[6];
    if (codeBytes != 2 && !(codeBytes == 4 && font.codes == CodeKind::Unicode)) {
        return bad("codes of " + std::to_string(codeBytes) + " bytes (offset 6) do not fit " +
                   std::string(codeKindName(font.codes)));
    }
    const std::size_t layoutLength = bytes[7];
    font.width = static_cast<int>(little(bytes, 8, 2));
    font.height = static_cast<int>(little(bytes, 10, 2));
    font.bytesPerGlyph = little(bytes, 12, 4);
    const std::size_t count = little(bytes, 16, 4);
    const std::size_t tableOffset = little(bytes, 20, 4);
    const std::size_t glyphOffset = little(bytes, 24, 4);
    if (tableOffset != roundUp4(kSubsetImageHeaderBytes + layoutLength)) {
        return bad("the code table offset " + std::to_string(tableOffset) +
                   " (offset 20) should be " +
                   std::to_string(roundUp4(kSubsetImageHeaderBytes + layoutLength)));
    }
    // A file holds at most its size in codes; this bounds the products below.
    if (count > bytes.size())
        return bad("it is too short for " + std::to_string(count) + " glyphs");
    // In version 1 widthBytes is 0, so the width section is empty and the expected glyph offset
    // equals widthOffset.
    const std::size_t widthOffset = roundUp4(tableOffset + count * codeBytes);
    const std::size_t widthBytes = widths ? (font.width > 0xFF ? 2 : 1) : 0;
    const std::size_t expectedGlyphOffset = roundUp4(widthOffset + count * widthBytes);
    if (glyphOffset != expectedGlyphOffset) {
        return bad("the glyph offset " + std::to_string(glyphOffset) + " (offset 24) should be " +
                   std::to_string(expectedGlyphOffset));
    }
    // The order matters: zero is ruled out before the division and a large offset before the
    // subtraction. Dividing also avoids a product that could overflow. For 140 bytes, offset 44
    // and 32-byte records, 96 / 32 = 3 glyphs with no remainder. Once this passes, the tables and
    // records read below lie inside the span.
    if (font.bytesPerGlyph == 0 || font.bytesPerGlyph > bytes.size() ||
        glyphOffset > bytes.size() || (bytes.size() - glyphOffset) / font.bytesPerGlyph != count ||
        (bytes.size() - glyphOffset) % font.bytesPerGlyph != 0) {
        return bad("its size " + std::to_string(bytes.size()) + " is not " + std::to_string(count) +
                   " glyphs of " + std::to_string(font.bytesPerGlyph) + " bytes after offset " +
                   std::to_string(glyphOffset));
    }
    font.layout.assign(reinterpret_cast<const char*>(bytes.data()) + kSubsetImageHeaderBytes,
                       layoutLength);
    // The writer fills the gaps with zeros, so other values are refused here and in the two loops
    // below.
    for (std::size_t i = kSubsetImageHeaderBytes + layoutLength; i < tableOffset; ++i) {
        if (bytes[i] != 0) return bad("padding byte at offset " + std::to_string(i) + " is not 0");
    }
    for (std::size_t i = tableOffset + count * codeBytes; i < widthOffset; ++i) {
        if (bytes[i] != 0) return bad("padding byte at offset " + std::to_string(i) + " is not 0");
    }
    for (std::size_t i = widthOffset + count * widthBytes; i < glyphOffset; ++i) {
        if (bytes[i] != 0) return bad("padding byte at offset " + std::to_string(i) + " is not 0");
    }
    font.glyphs.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        SubsetGlyph& glyph = font.glyphs[i];
        glyph.code = little(bytes, tableOffset + i * codeBytes, codeBytes);
        if (widths) {
            const std::size_t at = widthOffset + i * widthBytes;
            const auto width = static_cast<int>(little(bytes, at, static_cast<int>(widthBytes)));
            if (width < 1 || width > font.width) {
                return bad("the width " + std::to_string(width) + " at offset " +
                           std::to_string(at) + " is not 1 to " + std::to_string(font.width));
            }
            // Full width goes back to 0, the value that widthOf reads as the font's width.
            glyph.width = width == font.width ? 0 : width;
        }
        const std::uint8_t* record = bytes.data() + glyphOffset + i * font.bytesPerGlyph;
        glyph.bytes.assign(record, record + font.bytesPerGlyph);
    }
    // Code order and range, layout characters and glyph dimensions are left to this check, which
    // needs the glyphs filled in.
    if (Status checked = checkSubsetFont(font); !checked.ok()) return bad(checked.message());
    // The writer uses 4 bytes only when a code needs them and version 2 only when widths differ,
    // so these last two tests refuse a wider form than the font calls for.
    if (codeBytes == 4 && font.codeBytes() != 4) {
        return bad("4-byte codes, yet none lies above U+FFFF");
    }
    if (widths && !font.widthsDiffer())
        return bad("version 2, yet every glyph is the font's width");
    return font;
}

}  // namespace dotmold
