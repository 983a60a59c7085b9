#include "generators/single_char_arrays.h"

#include <charconv>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "core/byte_literal.h"
#include "core/character_code.h"
#include "core/chinese_glyph.h"
#include "generators/command_context.h"
#include "generators/glyph_lookup.h"
#include "generators/input_check.h"
#include "generators/workspace.h"

namespace dotmold {

namespace {

constexpr std::string_view kArrayStart = "UBYTE code gm";
constexpr std::string_view kArrayOpen = "[]={ \r\n";
constexpr std::string_view kCommentStart = "/*--  文字:  ";
constexpr std::string_view kCommentMiddle = "  --";
constexpr std::string_view kCommentEnd = "  --*/\r\n";
constexpr std::string_view kArrayClose = "};\r\n";
// 32 literals, a comma after all but the last, a line break after the 16th.
constexpr std::size_t kByteLinesSize = 32 * 4 + 31 + 2 + kArrayClose.size();

std::size_t decimalDigits(std::size_t value) {
    std::size_t digits = 1;
    for (; value >= 10; value /= 10) ++digits;
    return digits;
}

// The exact length of the result, so that it is built in one allocation.
std::size_t resultSize(const std::vector<std::string_view>& characters,
                       std::size_t commentLabelSize) {
    const std::size_t fixed = kArrayStart.size() + kArrayOpen.size() + kCommentStart.size() +
                              kCommentMiddle.size() + commentLabelSize + kCommentEnd.size() +
                              kByteLinesSize;
    std::size_t size = 0;
    for (std::size_t k = 0; k < characters.size(); ++k) {
        size += fixed + decimalDigits(k) + characters[k].size();
    }
    return size;
}

void appendArrayHead(std::string& result, const Workspace& ws, std::size_t k,
                     std::string_view character) {
    char digits[24];
    char* digitsEnd = std::to_chars(digits, digits + sizeof digits, k).ptr;
    result += kArrayStart;
    result.append(digits, static_cast<std::size_t>(digitsEnd - digits));
    result += kArrayOpen;
    result += kCommentStart;
    result += character;
    result += kCommentMiddle;
    result += ws.modeLabel;
    result += ws.reverseSuffix;
    result += kCommentEnd;
}

void appendArrayBytes(std::string& result, const GlyphBuffer& bytes) {
    char lines[kByteLinesSize];
    char* out = lines;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        out = writePaddedLiteral(out, bytes[i]);
        if (i + 1 < bytes.size()) *out++ = ',';
        if (i == 15) {
            *out++ = '\r';
            *out++ = '\n';
        }
    }
    std::memcpy(out, kArrayClose.data(), kArrayClose.size());
    result.append(lines, sizeof lines);
}

// The array bytes of the glyph the lookup has just put into the workspace.
GlyphBuffer loadedGlyphBytes(Workspace& ws) {
    toCommandLayouts(ws, GeneratingCommand::SingleCharArrays);
    return ws.horizontalScan ? ws.rowBytes : ws.columnBytes;
}

}  // namespace

Expected<GlyphBuffer> singleCharGlyph(ChineseGlyphLookup& font, std::string_view character) {
    if (Status found = font.load(character); !found.ok()) {
        return found;
    }
    return loadedGlyphBytes(font.workspace());
}

void generateSingleCharArrays(const CommandContext& context) {
    const std::string input = context.boxes.readText(Box::Input);
    const std::vector<std::string_view> characters = splitCharacterViews(input);
    std::vector<CharacterCode> codes;
    if (Status checked = checkChineseInput(characters, NulCharacter::Passes, codes);
        !checked.ok()) {
        context.messageBox.showMessage(checked.message());
        return;
    }
    Workspace& ws = context.workspace;
    ChineseGlyphLookup font(context.applicationDirectory, ws);
    std::string result;
    result.reserve(resultSize(characters, ws.modeLabel.size() + ws.reverseSuffix.size()));
    for (std::size_t k = 0; k < characters.size(); ++k) {
        if (Status found = font.load(characters[k], codes[k]); !found.ok()) {
            context.messageBox.showMessage(found.message());
            return;
        }
        appendArrayHead(result, ws, k, characters[k]);
        appendArrayBytes(result, loadedGlyphBytes(ws));
    }
    context.boxes.replaceText(Box::Result, std::move(result));
}

}  // namespace dotmold
