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

// Every character must be a double-byte character. The shared check lets NUL
// through; a table row cannot hold it, so it is refused here as well.
std::optional<std::string> checkTableInput(const std::vector<std::string>& characters) {
    for (const std::string& character : characters) {
        if (auto message = checkChineseInput({character})) return message;
        if (!characterCode(character)->isDoubleByte()) return std::string(kOnlyChineseMessage);
    }
    return std::nullopt;
}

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

void reverseBuffer(GlyphBuffer& buffer) {
    for (std::uint8_t& byte : buffer) byte = reverseBits(byte);
}

void appendRowBytes(std::string& result, const GlyphBuffer& bytes) {
    for (std::uint8_t byte : bytes) result += paddedLiteral(byte) + ",";
    result += "\r\n";
}

}  // namespace

void generateStructureTable(const CommandContext& context) {
    const std::vector<std::string> characters = splitCharacters(context.boxes.readText(Box::Text2));
    if (auto message = checkTableInput(characters)) {
        context.messageBox.showMessage(*message);
        return;
    }
    Workspace& ws = workspace();
    std::string result = tableHead();
    for (const std::string& character : characters) {
        result += "\"" + character + "\",";
        if (Status found = loadChineseGlyph(character, context.applicationDirectory); !found.ok()) {
            context.messageBox.showMessage(found.message());
            return;
        }
        reverseBuffer(ws.byteReverse ? ws.rowBytes : ws.columnBytes);
        appendRowBytes(result, ws.horizontalScan ? ws.rowBytes : ws.columnBytes);
    }
    result += "};";
    context.boxes.replaceText(Box::Text3, result);
}

}  // namespace dotmold
