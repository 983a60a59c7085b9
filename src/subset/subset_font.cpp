/*
 * Derives the storage sizes of a subset font from its glyph list and checks the rules that the
 * image code depends on. The sizes are worked out afresh on each call, so they follow any edit to
 * the glyphs. Sorting comes before checking: sortByCode orders the codes but keeps duplicates,
 * which checkSubsetFont then rejects.
 */
#include "subset/subset_font.h"

#include <algorithm>

namespace dotmold {

int SubsetFont::codeBytes() const {
    if (codes != CodeKind::Unicode) return 2;
    // Table entries share one size, so a single high code widens them all: 0x41 and 0x1F600
    // together take 4 bytes each.
    for (const SubsetGlyph& glyph : glyphs) {
        if (glyph.code > 0xFFFF) return 4;
    }
    return 2;
}

bool SubsetFont::widthsDiffer() const {
    // Comparing through widthOf makes a stored 0 and a stored full width count alike; an empty
    // font gives false.
    return std::any_of(glyphs.begin(), glyphs.end(),
                       [&](const SubsetGlyph& glyph) { return widthOf(glyph) != width; });
}

std::size_t SubsetFont::widthTableBytes() const {
    return widthsDiffer() ? glyphs.size() * (width > 0xFF ? 2 : 1) : 0;
}

void sortByCode(SubsetFont& font) {
    std::sort(font.glyphs.begin(), font.glyphs.end(),
              [](const SubsetGlyph& a, const SubsetGlyph& b) { return a.code < b.code; });
}

Status checkSubsetFont(const SubsetFont& font) {
    if (font.width < 1 || font.height < 1 || font.width > 4096 || font.height > 4096) {
        return Status::failure("a glyph size of " + std::to_string(font.width) + "x" +
                               std::to_string(font.height) + " pixels is out of range");
    }
    // The range check above keeps this product at or below 16777216; 16x16 gives 256 bits, so 32
    // bytes just suffice.
    const std::size_t bits = static_cast<std::size_t>(font.width) * font.height;
    if (font.bytesPerGlyph * 8 < bits) {
        return Status::failure(std::to_string(font.bytesPerGlyph) + " bytes cannot hold a " +
                               std::to_string(font.width) + "x" + std::to_string(font.height) +
                               " glyph");
    }
    // The image stores this length in one byte.
    if (font.layout.size() > 255) return Status::failure("the layout text is longer than 255");
    for (unsigned char c : font.layout) {
        if (c < 0x20 || c > 0x7E) {
            return Status::failure("the layout text holds a character that is not printable ASCII");
        }
    }
    const std::uint32_t largest = font.codes == CodeKind::Unicode ? 0x10FFFF : 0xFFFF;
    for (std::size_t i = 0; i < font.glyphs.size(); ++i) {
        const SubsetGlyph& glyph = font.glyphs[i];
        if (glyph.bytes.size() != font.bytesPerGlyph) {
            return Status::failure("glyph " + std::to_string(i) + " has " +
                                   std::to_string(glyph.bytes.size()) + " bytes, not " +
                                   std::to_string(font.bytesPerGlyph));
        }
        if (glyph.width < 0 || glyph.width > font.width) {
            return Status::failure("glyph " + std::to_string(i) + " is " +
                                   std::to_string(glyph.width) + " pixels wide, outside 0 to " +
                                   std::to_string(font.width));
        }
        // Using <= catches duplicates as well as disorder, so a binary search finds one glyph at
        // most.
        if (glyph.code > largest || (i > 0 && glyph.code <= font.glyphs[i - 1].code)) {
            return Status::failure("the codes are not strictly increasing at glyph " +
                                   std::to_string(i));
        }
    }
    return Status::success();
}

}  // namespace dotmold
