#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/character_code.h"
#include "core/status.h"

namespace dotmold {

inline constexpr const char* kOnlyChineseMessage = "汉字串中不能含有字符、空格、回车等！";

// The message for a GBK character outside GB2312, naming it and its code.
std::string notGb2312Message(std::string_view character, const CharacterCode& code);

// How the input check treats NUL (code 0): the single-character arrays let it
// pass (its glyph lies outside the font and the lookup reports it); the
// structure table refuses it like every other single-byte character.
enum class NulCharacter { Passes, Refused };

// Checks that every character of the input is a double-byte character of code
// page 936 and one of GB2312's, the only ones the Hzk16 font holds. A failure
// holds the message to show for the first one that is not; on success `codes`
// holds the code of each character in order.
Status checkChineseInput(const std::vector<std::string_view>& characters, NulCharacter nul,
                         std::vector<CharacterCode>& codes);
// The same check when the codes are not wanted.
Status checkChineseInput(const std::vector<std::string>& characters, NulCharacter nul);

}  // namespace dotmold
