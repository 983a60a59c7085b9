#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dotmold {

// A character's code in code page 936 (GB2312/GBK), first byte high.
struct CharacterCode {
    std::uint16_t value = 0;
    int length = 0;  // 1 or 2 bytes

    // Two bytes, the first from 0x81 to 0xFE. Everything else is a single-byte character.
    bool isDoubleByte() const;
    bool isSingleByteAboveZero() const { return length == 1 && value > 0; }
    // Two bytes in GB2312's ranges: the first from 0xA1 to 0xF7, the second
    // from 0xA1 to 0xFE. Only these have their own slot in the Hzk16 font;
    // the other double-byte codes of GBK land on another character's slot.
    bool hasGb2312Bytes() const;
};

// Splits UTF-8 text into its characters (one code point each). A byte that does
// not begin a valid UTF-8 sequence stands alone as a character of its own.
std::vector<std::string> splitCharacters(std::string_view utf8);
// The same characters as views into `utf8`, which must outlive them.
std::vector<std::string_view> splitCharacterViews(std::string_view utf8);

// The code page 936 code of one character (UTF-8), or nothing when it has none.
std::optional<CharacterCode> characterCode(std::string_view character);

// The code as messages show it: 0x41, 0xD6D0.
std::string codeText(const CharacterCode& code);

// Why a GBK character outside GB2312 has no glyph in the Hzk16 font, for the
// inspection commands: "“臺” (code 0xC55F) is a GBK character outside GB2312: ...".
std::string notGb2312Text(std::string_view character, const CharacterCode& code);

// The message for a character that has no code in code page 936.
std::string noCodeMessage(std::string_view character);

// How a message names a character: the character in quotes, or U+XXXX for
// control characters ("字节 0xXX" for bytes that are not UTF-8).
std::string describeCharacter(std::string_view character);

// One character by its code point, U+XXXX (at least four hex digits); a byte
// that is not UTF-8 as "字节 0xXX".
std::string codePointText(std::string_view character);

}  // namespace dotmold
