/*
 * Converts between slots, two-byte codes and characters by arithmetic alone, without a table.
 * codeOfSlot and slotOfCode are inverses over the grid and must change together, with
 * charsetSlotCount as the bound on slots. slotOfCharacter looks up the character's code and hands
 * it to slotOfCode, so the grid checks live in one place.
 */
#include "engine/charsets.h"

#include "core/character_code.h"
#include "core/text_encoding.h"
#include "engine/glyph_source.h"

namespace dotmold {

namespace {

constexpr int kGbFirst = 0xA1;
constexpr int kGbSide = 94;
constexpr int kGbkFirst = 0x81;
constexpr int kGbkSecond = 0x40;
constexpr int kGbkRowLength = 190;
constexpr int kGbkRows = 126;
constexpr int kGbkGap = 0x7F;

}  // namespace

Expected<Charset> parseCharset(std::string_view name) {
    std::string lower(name);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    if (lower == "gb2312") return Charset::Gb2312;
    if (lower == "gbk") return Charset::Gbk;
    return Expected<Charset>::failure("unknown character set '" + std::string(name) +
                                      "' (use gb2312 or gbk)");
}

std::string_view charsetName(Charset charset) {
    return charset == Charset::Gb2312 ? "GB2312" : "GBK";
}

std::size_t charsetSlotCount(Charset charset) {
    return charset == Charset::Gb2312 ? kGbSide * kGbSide : kGbkRows * kGbkRowLength;
}

// The slot is not checked here: it must be below charsetSlotCount(charset), or the first byte runs
// past 0xFE.
std::uint16_t codeOfSlot(Charset charset, std::size_t slot) {
    const int index = static_cast<int>(slot);
    if (charset == Charset::Gb2312) {
        return static_cast<std::uint16_t>(((kGbFirst + index / kGbSide) << 8) |
                                          (kGbFirst + index % kGbSide));
    }
    int second = kGbkSecond + index % kGbkRowLength;
    // Steps over 0x7F, which is no second byte: column 62 gives 0x7E, column 63 gives 0x80, and
    // the last column, 189, gives 0xFE.
    if (second >= kGbkGap) ++second;
    return static_cast<std::uint16_t>(((kGbkFirst + index / kGbkRowLength) << 8) | second);
}

std::optional<std::size_t> slotOfCode(Charset charset, std::uint16_t code) {
    const int first = code >> 8;
    const int second = code & 0xFF;
    if (charset == Charset::Gb2312) {
        if (first < kGbFirst || first > 0xFE || second < kGbFirst || second > 0xFE) {
            return std::nullopt;
        }
        // For 0xD6D0 this is 94 * 53 + 47 = slot 5029.
        return static_cast<std::size_t>(kGbSide * (first - kGbFirst) + (second - kGbFirst));
    }
    if (first < kGbkFirst || first > 0xFE || second < kGbkSecond || second > 0xFE ||
        second == kGbkGap) {
        return std::nullopt;
    }
    // Undoes the step over 0x7F in codeOfSlot: 0x7E is column 62 and 0x80 is column 63.
    const int column = second - kGbkSecond - (second > kGbkGap ? 1 : 0);
    return static_cast<std::size_t>(kGbkRowLength * (first - kGbkFirst) + column);
}

std::optional<std::size_t> slotOfCharacter(Charset charset, char32_t character) {
    const std::optional<CharacterCode> code = characterCode(utf8Of(character));
    // A one-byte code, such as an ASCII letter's, has no slot in either grid.
    if (!code || code->length != 2) return std::nullopt;
    return slotOfCode(charset, code->value);
}

std::string addressRule(Charset charset, std::size_t glyphBytes) {
    const std::string bytes = std::to_string(glyphBytes);
    if (charset == Charset::Gb2312) {
        return "GB2312 address = (94 x (zone - 1) + (position - 1)) x " + bytes +
               "  (zone = first byte - 0xA0, position = second byte - 0xA0)";
    }
    return "GBK address = (190 x (first - 0x81) + (second - 0x40) - (second > 0x7F ? 1 : 0)) x " +
           bytes;
}

}  // namespace dotmold
