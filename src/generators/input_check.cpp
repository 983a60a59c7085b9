#include "generators/input_check.h"

#include "core/character_code.h"

namespace dotmold {

std::optional<std::string> checkChineseInput(const std::vector<std::string>& characters,
                                             NulCharacter nul) {
    for (const std::string& character : characters) {
        const std::optional<CharacterCode> code = characterCode(character);
        if (!code) return noCodeMessage(character);
        const bool refused =
            nul == NulCharacter::Refused ? !code->isDoubleByte() : code->isSingleByteAboveZero();
        if (refused) return std::string(kOnlyChineseMessage);
    }
    return std::nullopt;
}

}  // namespace dotmold
