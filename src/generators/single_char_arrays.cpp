/*
 * Produces the 32 array bytes of one character and carries out the button press. singleCharGlyph
 * has the lookup fill both workspace buffers, then converts them and returns a copy of the one the
 * scan mode selects, so the next lookup cannot change it. The press itself takes its finished text
 * from singleCharArraysText.
 */
#include "generators/single_char_arrays.h"

#include <string_view>

#include "core/character_code.h"
#include "core/chinese_glyph.h"
#include "generators/command_context.h"
#include "generators/command_models.h"
#include "generators/glyph_lookup.h"
#include "generators/workspace.h"

namespace dotmold {

namespace {

// The array bytes of the glyph the lookup has just put into the workspace.
GlyphBuffer loadedGlyphBytes(Workspace& ws) {
    // Both buffers are converted, not just the returned one, so the workspace ends up as a press
    // leaves it.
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

Expected<GlyphBuffer> singleCharGlyph(ChineseGlyphLookup& font, std::string_view character,
                                      const CharacterCode& code) {
    if (Status found = font.load(character, code); !found.ok()) {
        return found;
    }
    return loadedGlyphBytes(font.workspace());
}

void generateSingleCharArrays(const CommandContext& context) {
    Expected<std::string> text = singleCharArraysText(
        context.workspace, context.boxes.readText(Box::Input), context.applicationDirectory);
    // On failure the old result text stays in its box.
    if (!text) {
        context.messageBox.showMessage(text.message());
        return;
    }
    context.boxes.replaceText(Box::Result, std::move(*text));
}

}  // namespace dotmold
