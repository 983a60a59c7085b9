/*
 * Produces the 32 bytes of one table row and carries out the button press. A row is made by a
 * lookup that fills both workspace buffers, a conversion under the StructureTable command and a
 * choice by scan mode. The press renders the model from structureTableModel and replaces the
 * result box, or shows the message and leaves the box alone.
 */
#include "generators/structure_table.h"

#include <string_view>

#include "core/character_code.h"
#include "core/chinese_glyph.h"
#include "generators/command_context.h"
#include "generators/command_models.h"
#include "generators/glyph_lookup.h"
#include "generators/workspace.h"

namespace dotmold {

namespace {

// The table row of the glyph the lookup has just put into the workspace.
GlyphBuffer loadedGlyphBytes(Workspace& ws) {
    // The command passed here selects the reversal rule, so passing another command would change
    // the bytes without any error.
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

Expected<GlyphBuffer> structureTableGlyph(ChineseGlyphLookup& font, std::string_view character,
                                          const CharacterCode& code) {
    // The caller must pass the code belonging to this character: the code picks the glyph, the
    // character serves the messages.
    if (Status found = font.load(character, code); !found.ok()) {
        return found;
    }
    return loadedGlyphBytes(font.workspace());
}

void generateStructureTable(const CommandContext& context) {
    const Expected<output::SourceModel> model = structureTableModel(
        context.workspace, context.boxes.readText(Box::Input), context.applicationDirectory);
    if (!model) {
        context.messageBox.showMessage(model.message());
        return;
    }
    context.boxes.replaceText(Box::Result, windowText(*model));
}

}  // namespace dotmold
