#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "core/character_code.h"
#include "core/files.h"
#include "core/status.h"
#include "core/workspace.h"

namespace dotmold {

// The Hzk16 glyph index of a code: zone and position are the high and low bytes
// of (code - 0xA0A0) as an unsigned 16-bit value; index = (zone-1)*94 + (position-1).
// It may lie outside 0..8362 (before or beyond the font).
int hzk16GlyphIndex(std::uint16_t code);

// The index of a code's glyph when the Hzk16 font file holds it (0 to 8362),
// nothing when it lies before or beyond the font.
std::optional<int> hzk16FontGlyph(std::uint16_t code);

// The index of a character's glyph in the ASCII font files, which hold the
// codes 0x20 to 0x7F: code - 0x20. Nothing for any other character.
std::optional<int> asciiFontGlyph(const CharacterCode& code);

// The Hzk16 font file of the application directory as one press reads it: the
// file is opened and its size checked at the first lookup that gets that far,
// and each glyph's 32 bytes are read from the open file. Each press makes its
// own, so a font replaced between two presses is seen by the second.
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
    std::optional<OpenFile> font_;
};

// One lookup of ChineseGlyphLookup on a file opened for it alone.
Status loadChineseGlyph(Workspace& workspace, std::string_view character,
                        const std::filesystem::path& applicationDirectory);

}  // namespace dotmold
