/*
 * Cuts UTF-8 text into characters, finds their code page 936 codes and words the messages about
 * them. Messages pass through describeCharacter, which falls back to codePointText for what cannot
 * be printed in quotes.
 */
#include "core/character_code.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "core/text_encoding.h"

namespace dotmold {

bool CharacterCode::isDoubleByte() const {
    const int first = value >> 8;
    return length == 2 && first >= 0x81 && first <= 0xFE;
}

// Narrower than isDoubleByte: 0x8140 passes that test but fails this one, as its first byte is
// below 0xA1.
bool CharacterCode::hasGb2312Bytes() const {
    const int first = value >> 8;
    const int second = value & 0xFF;
    return length == 2 && first >= 0xA1 && first <= 0xF7 && second >= 0xA1 && second <= 0xFE;
}

std::string codeText(const CharacterCode& code) {
    char text[8];
    std::snprintf(text, sizeof text, code.length == 2 ? "0x%04X" : "0x%02X",
                  static_cast<unsigned>(code.value));
    return text;
}

std::vector<std::string_view> splitCharacterViews(std::string_view utf8) {
    std::vector<std::string_view> characters;
    std::size_t i = 0;
    while (i < utf8.size()) {
        // A length of 0 marks a byte that starts no valid sequence; raising it to 1 makes that
        // byte its own character and keeps the loop moving.
        const std::size_t length = std::max<std::size_t>(validUtf8SequenceAt(utf8, i), 1);
        characters.push_back(utf8.substr(i, length));
        i += length;
    }
    return characters;
}

std::vector<std::string> splitCharacters(std::string_view utf8) {
    const std::vector<std::string_view> views = splitCharacterViews(utf8);
    return std::vector<std::string>(views.begin(), views.end());
}

// Expects a single character: two ASCII letters would also convert to two bytes and pass the
// length test as one double-byte code.
std::optional<CharacterCode> characterCode(std::string_view character) {
    std::array<char, 4> bytes{};
    const std::optional<std::size_t> length = utf8ToCp936Into(character, bytes);
    if (!length || *length == 0 || *length > 2) return std::nullopt;
    CharacterCode code;
    code.length = static_cast<int>(*length);
    for (std::size_t i = 0; i < *length; ++i) {
        // Bytes 0xD6 and 0xD0 build up to 0xD6D0. The cast to unsigned char keeps a byte above
        // 0x7F from being sign-extended over the high bits.
        code.value =
            static_cast<std::uint16_t>((code.value << 8) | static_cast<unsigned char>(bytes[i]));
    }
    return code;
}

std::string noCodeMessage(std::string_view character) {
    return describeCharacter(character) + "在代码页936（GB2312/GBK）中没有编码，无法取模";
}

std::string notGb2312Text(std::string_view character, const CharacterCode& code) {
    return describeCharacter(character) + " (code " + codeText(code) +
           ") is a GBK character outside GB2312: the Hzk16 font holds GB2312 only, and this "
           "code would land on the slot of another character";
}

// Validity is settled before decodeUtf8 is called. The ranges tested after that are the control
// characters below 0x20, 0x7F, and 0x80 to 0x9F.
std::string describeCharacter(std::string_view character) {
    if (character.empty()) return "（空）";
    if (firstInvalidUtf8(character).has_value()) return codePointText(character);
    const char32_t codePoint = decodeUtf8(character);
    if (codePoint < 0x20 || codePoint == 0x7F || (codePoint >= 0x80 && codePoint < 0xA0)) {
        return codePointText(character);
    }
    return "“" + std::string(character) + "”";
}

std::string codePointText(std::string_view character) {
    char buffer[32];
    if (character.empty() || firstInvalidUtf8(character).has_value()) {
        std::snprintf(buffer, sizeof buffer, "字节 0x%02X",
                      character.empty()
                          ? 0u
                          : static_cast<unsigned>(static_cast<unsigned char>(character[0])));
        return buffer;
    }
    // Pads to four digits, so 'A' is U+0041, while code points above 0xFFFF take five or six.
    std::snprintf(buffer, sizeof buffer, "U+%04X", static_cast<unsigned>(decodeUtf8(character)));
    return buffer;
}

}  // namespace dotmold
