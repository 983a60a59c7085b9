#include "generators/structure_table.h"

#include <optional>
#include <string>
#include <vector>

#include "core/bit_transforms.h"
#include "core/byte_literal.h"
#include "core/character_code.h"
#include "core/chinese_glyph.h"
#include "core/workspace.h"
#include "generators/input_check.h"

namespace dotmold {

namespace {

std::string tableHead() {
    const Workspace& ws = workspace();
    return "typedef struct typFNT_GB16  // 汉字字模显示数据结构\r\n"
           "{\r\n"
           "UBYTE Index[2];\r\n"
           "UBYTE Msk[32];\r\n"
           "};\r\n"
           "struct typFNT_GB16 code GB_16[] = {  // 显示为16*16 " +
           ws.modeLabel + ws.reverseSuffix + "\r\n";
}

void appendRowBytes(std::string& result, const GlyphBuffer& bytes) {
    for (std::uint8_t byte : bytes) result += paddedLiteral(byte) + ",";
    result += "\r\n";
}

}  // namespace

Expected<GlyphBuffer> structureTableGlyph(ChineseGlyphLookup& font, std::string_view character) {
    if (Status found = font.load(character); !found.ok()) {
        return found;
    }
    Workspace& ws = workspace();
    reverseBitsOfEach(ws.byteReverse ? ws.rowBytes : ws.columnBytes);
    return ws.horizontalScan ? ws.rowBytes : ws.columnBytes;
}

void generateStructureTable(const CommandContext& context) {
    const std::vector<std::string> characters = splitCharacters(context.boxes.readText(Box::Text2));
    if (auto message = checkChineseInput(characters, NulCharacter::Refused)) {
        context.messageBox.showMessage(*message);
        return;
    }
    ChineseGlyphLookup font(context.applicationDirectory);
    std::string result = tableHead();
    for (const std::string& character : characters) {
        result += "\"" + character + "\",";
        const Expected<GlyphBuffer> glyph = structureTableGlyph(font, character);
        if (!glyph) {
            context.messageBox.showMessage(glyph.message());
            return;
        }
        appendRowBytes(result, *glyph);
    }
    result += "};";
    context.boxes.replaceText(Box::Text3, result);
}

}  // namespace dotmold
