#include "generators/input_check.h"

#include "core/character_code.h"

namespace dotmold {

std::optional<std::string> checkChineseInput(const std::vector<std::string>& characters) {
    for (const std::string& character : characters) {
        const std::optional<CharacterCode> code = characterCode(character);
        if (!code) {
            return describeCharacter(character) + "在代码页936（GB2312/GBK）中没有编码，无法取模";
        }
        // NUL (code 0) passes this check; its glyph lies outside the font and the
        // lookup reports it.
        if (code->isSingleByteAboveZero()) return std::string(kOnlyChineseMessage);
    }
    return std::nullopt;
}

}  // namespace dotmold
