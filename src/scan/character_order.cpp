/*
 * Looks up each found character's code in the chosen kind, gives up at the first one without a
 * code, and returns the pairs in ascending code order.
 */
#include "scan/character_order.h"

#include <algorithm>

#include "core/character_code.h"

namespace dotmold {

Expected<std::vector<CodedCharacter>> sortByCode(const std::vector<FoundCharacter>& characters,
                                                 CodeKind kind) {
    std::vector<CodedCharacter> coded;
    coded.reserve(characters.size());
    for (const FoundCharacter& character : characters) {
        // One miss fails the whole call, so a successful result has exactly one entry per input
        // character.
        const std::optional<std::uint32_t> code = characterCodeIn(character.text, kind);
        if (!code) {
            return Expected<std::vector<CodedCharacter>>::failure(
                describeLocation(character.firstSeen) + ": " + describeCharacter(character.text) +
                " has no " + std::string(codeKindName(kind)) +
                " code (choose codes that hold it: " +
                (kind == CodeKind::Gb2312 ? "gbk or unicode" : "unicode") + ")");
        }
        coded.push_back(CodedCharacter{character, *code});
    }
    // std::sort does not keep the order of equal codes, so a character passed in twice may come
    // out either way round.
    std::sort(coded.begin(), coded.end(),
              [](const CodedCharacter& a, const CodedCharacter& b) { return a.code < b.code; });
    return coded;
}

}  // namespace dotmold
