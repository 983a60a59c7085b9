#include "generators/input_check.h"

namespace dotmold {

std::optional<std::string> checkChineseInput(const std::vector<std::string_view>& characters,
                                             NulCharacter nul, std::vector<CharacterCode>& codes) {
    codes.clear();
    codes.reserve(characters.size());
    for (std::string_view character : characters) {
        const std::optional<CharacterCode> code = characterCode(character);
        if (!code) return noCodeMessage(character);
        const bool refused =
            nul == NulCharacter::Refused ? !code->isDoubleByte() : code->isSingleByteAboveZero();
        if (refused) return std::string(kOnlyChineseMessage);
        codes.push_back(*code);
    }
    return std::nullopt;
}

std::optional<std::string> checkChineseInput(const std::vector<std::string>& characters,
                                             NulCharacter nul) {
    const std::vector<std::string_view> views(characters.begin(), characters.end());
    std::vector<CharacterCode> codes;
    return checkChineseInput(views, nul, codes);
}

}  // namespace dotmold
