#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "core/character_code.h"
#include "core/files.h"
#include "core/glyph_orders.h"
#include "core/status.h"
#include "generators/workspace.h"

namespace dotmold {

// The Hzk16 font file of the application directory as one press reads it: the
// file is opened, its size checked and its 267,616 bytes read at the first
// lookup that gets that far (one read, where a glyph a read cost a press of
// thousands of characters more than half its time); later lookups take their
// 32 bytes from memory. Each press makes its own, so a font replaced between
// two presses is seen by the second.
class ChineseGlyphLookup {
  public:
    ChineseGlyphLookup(const std::filesystem::path& applicationDirectory, Workspace& workspace);

    // Looks one character up: the workspace's rowBytes gets its 32 stored bytes, columnBytes their
    // column scan. Fails, leaving the buffers as they were, when the file is
    // missing, unreadable or too short, when the character has no code in code
    // page 936, or when its glyph lies outside the font.
    Status load(std::string_view character);
    // The same for a character whose code characterCode has given.
    Status load(std::string_view character, const CharacterCode& code);

    Workspace& workspace() const { return workspace_; }

  private:
    std::string path_;
    Workspace& workspace_;
    std::optional<Bytes> font_;  // the whole font, once read
};

// Puts the two buffers a lookup has filled (rowBytes row-msb, columnBytes
// column-lsb) into the layouts `command` writes in horizontal and in vertical
// scan with the workspace's byte-reverse box.
void toCommandLayouts(Workspace& workspace, GeneratingCommand command);

// One lookup of ChineseGlyphLookup on a file opened for it alone.
Status loadChineseGlyph(Workspace& workspace, std::string_view character,
                        const std::filesystem::path& applicationDirectory);

}  // namespace dotmold
