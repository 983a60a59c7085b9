#include "generators/structure_table.h"

#include <optional>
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

std::string tableHead(const Workspace& ws) {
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

// The table row of the glyph the lookup has just put into the workspace.
GlyphBuffer loadedGlyphBytes(Workspace& ws) {
    toCommandLayouts(ws, GeneratingCommand::StructureTable);
    return ws.horizontalScan ? ws.rowBytes : ws.columnBytes;
}

}  // namespace

Expected<GlyphBuffer> structureTableGlyph(ChineseGlyphLookup& font, std::string_view character) {
    if (Status found = font.load(character); !found.ok()) {
        return found;
    }
    return loadedGlyphBytes(font.workspace());
}

void generateStructureTable(const CommandContext& context) {
    const std::string input = context.boxes.readText(Box::Input);
    const std::vector<std::string_view> characters = splitCharacterViews(input);
    std::vector<CharacterCode> codes;
    if (Status checked = checkChineseInput(characters, NulCharacter::Refused, codes);
        !checked.ok()) {
        context.messageBox.showMessage(checked.message());
        return;
    }
    Workspace& ws = context.workspace;
    ChineseGlyphLookup font(context.applicationDirectory, ws);
    std::string result = tableHead(ws);
    for (std::size_t k = 0; k < characters.size(); ++k) {
        result += '"';
        result += characters[k];
        result += "\",";
        if (Status found = font.load(characters[k], codes[k]); !found.ok()) {
            context.messageBox.showMessage(found.message());
            return;
        }
        appendRowBytes(result, loadedGlyphBytes(ws));
    }
    result += "};";
    context.boxes.replaceText(Box::Result, std::move(result));
}

}  // namespace dotmold
