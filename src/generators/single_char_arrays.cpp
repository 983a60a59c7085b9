#include "generators/single_char_arrays.h"

#include <string>

#include "core/bit_transforms.h"
#include "core/byte_literal.h"
#include "core/character_code.h"
#include "core/chinese_glyph.h"
#include "core/workspace.h"
#include "generators/input_check.h"

namespace dotmold {

namespace {

void appendArrayHead(std::string& result, std::size_t k, const std::string& character) {
    const Workspace& ws = workspace();
    result += "UBYTE code gm" + std::to_string(k) + "[]={ \r\n";
    result += "/*--  文字:  " + character + "  --" + ws.modeLabel + ws.reverseSuffix + "  --*/\r\n";
}

void appendArrayBytes(std::string& result, const GlyphBuffer& bytes) {
    for (int i = 0; i < 16; ++i) result += paddedLiteral(bytes[i]) + ",";
    result += "\r\n";
    for (int i = 16; i < 31; ++i) result += paddedLiteral(bytes[i]) + ",";
    result += paddedLiteral(bytes[31]) + "};\r\n";
}

}  // namespace

Expected<GlyphBuffer> singleCharGlyph(ChineseGlyphLookup& font, std::string_view character) {
    if (Status found = font.load(character); !found.ok()) {
        return found;
    }
    Workspace& ws = workspace();
    if (ws.byteReverse) {
        reverseBitsOfEach(ws.rowBytes);
        reverseBitsOfEach(ws.columnBytes);
    }
    return ws.horizontalScan ? ws.rowBytes : ws.columnBytes;
}

void generateSingleCharArrays(const CommandContext& context) {
    const std::vector<std::string> characters = splitCharacters(context.boxes.readText(Box::Text2));
    if (auto message = checkChineseInput(characters, NulCharacter::Passes)) {
        context.messageBox.showMessage(*message);
        return;
    }
    ChineseGlyphLookup font(context.applicationDirectory);
    std::string result;
    for (std::size_t k = 0; k < characters.size(); ++k) {
        const Expected<GlyphBuffer> glyph = singleCharGlyph(font, characters[k]);
        if (!glyph) {
            context.messageBox.showMessage(glyph.message());
            return;
        }
        appendArrayHead(result, k, characters[k]);
        appendArrayBytes(result, *glyph);
    }
    context.boxes.replaceText(Box::Text3, result);
}

}  // namespace dotmold
