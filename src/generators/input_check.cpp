/*
 * Vets an input text before glyphs are looked up, stopping at the first character that cannot be
 * used. The checks run from no code at all, through single-byte, to double-byte but outside
 * GB2312, and each has its own message.
 */
#include "generators/input_check.h"

namespace dotmold {

std::string notGb2312Message(std::string_view character, const CharacterCode& code) {
    return "字库中没有" + describeCharacter(character) + "的字模（机内码 " + codeText(code) +
           "，不是 GB2312 字符：Hzk16 字库只有 GB2312 的字模）";
}

Status checkChineseInput(const std::vector<std::string_view>& characters, NulCharacter nul,
                         std::vector<CharacterCode>& codes) {
    // After a failure codes holds only the characters before the refused one.
    codes.clear();
    codes.reserve(characters.size());
    for (std::string_view character : characters) {
        const std::optional<CharacterCode> code = characterCode(character);
        if (!code) return Status::failure(noCodeMessage(character));
        const bool refused =
            nul == NulCharacter::Refused ? !code->isDoubleByte() : code->isSingleByteAboveZero();
        if (refused) return Status::failure(kOnlyChineseMessage);
        // A NUL let through above is single-byte, so it must not meet the GB2312 test.
        if (code->isDoubleByte() && !code->hasGb2312Bytes()) {
            return Status::failure(notGb2312Message(character, *code));
        }
        codes.push_back(*code);
    }
    return Status::success();
}

Status checkChineseInput(const std::vector<std::string>& characters, NulCharacter nul) {
    const std::vector<std::string_view> views(characters.begin(), characters.end());
    std::vector<CharacterCode> codes;
    return checkChineseInput(views, nul, codes);
}

}  // namespace dotmold
