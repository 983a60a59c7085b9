/*
 * Finds a character's code in the chosen scheme and converts scheme names both ways. Unicode and
 * ASCII are answered from the code point itself; the rest goes through code page 936 and is then
 * narrowed to what the scheme allows.
 */
#include "core/code_kind.h"

#include "core/character_code.h"
#include "core/text_encoding.h"

namespace dotmold {

std::string_view codeKindName(CodeKind kind) {
    switch (kind) {
        case CodeKind::Gb2312:
            return "gb2312";
        case CodeKind::Gbk:
            return "gbk";
        case CodeKind::Unicode:
            return "unicode";
    }
    // Reached only by a value that is none of the enumerators.
    return "";
}

std::optional<CodeKind> parseCodeKind(std::string_view name) {
    // Comparing with codeKindName keeps the spellings in one place; the match is exact, so "GBK"
    // gives nothing.
    for (CodeKind kind : {CodeKind::Gb2312, CodeKind::Gbk, CodeKind::Unicode}) {
        if (name == codeKindName(kind)) return kind;
    }
    return std::nullopt;
}

namespace {

// Stricter than CharacterCode::hasGb2312Bytes, which accepts first bytes 0xAA to 0xAF: 0xAAA1
// passes there and fails here.
bool isGb2312Code(std::uint16_t code) {
    const int first = code >> 8;
    const int second = code & 0xFF;
    return first >= 0xA1 && first <= 0xF7 && !(first >= 0xAA && first <= 0xAF) && second >= 0xA1 &&
           second <= 0xFE;
}

}  // namespace

std::optional<std::uint32_t> characterCodeIn(std::string_view character, CodeKind kind) {
    const std::optional<char32_t> codePoint = singleCodePoint(character);
    if (!codePoint || *codePoint == 0) return std::nullopt;
    // GB2312 and GBK text keeps ASCII as single bytes: 'A' is 0x41 in every kind.
    if (kind == CodeKind::Unicode || *codePoint < 0x80) return *codePoint;
    const std::optional<CharacterCode> code = characterCode(character);
    if (!code) return std::nullopt;
    if (code->length == 1) {
        // Code page 936 has one single-byte character above ASCII: 0x80, the euro sign.
        if (kind == CodeKind::Gbk && code->value == 0x80) return code->value;
        return std::nullopt;
    }
    // 丂 (0x8140) is turned away here for Gb2312 but returned for Gbk.
    if (kind == CodeKind::Gb2312 && !isGb2312Code(code->value)) return std::nullopt;
    return code->value;
}

}  // namespace dotmold
