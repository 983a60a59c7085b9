#pragma once

#include <map>
#include <string>
#include <string_view>
#include <tuple>

#include "core/expected.h"
#include "core/glyph_orders.h"
#include "core/status.h"

namespace dotmold {

// Pixel fixes: glyphs drawn by hand that replace what a font renders for one
// character at one size. They live in a plain-text patch file that reviews as
// a diff (docs/patch-file.md):
//
//   dotmold-patch 1
//   ; 中 at 8x8 in the Fixed font, with its foot made longer
//
//   font Fixed
//   size 8x8
//
//   glyph U+4E2D 中
//   ...#....
//   #######.
//   #..#..#.
//   #..#..#.
//   #######.
//   ...#....
//   ...#....
//   ..###...
//
// A fix is found by the font exactly as it was named (the text given to
// --font or chosen in the window), the cell size and the character.
struct PatchKey {
    std::string font;
    int width = 0;
    int height = 0;
    char32_t character = 0;

    // Font, then size, then code point: the order the file is written in.
    auto operator<=>(const PatchKey& other) const {
        return std::tie(font, width, height, character) <=>
               std::tie(other.font, other.width, other.height, other.character);
    }
    bool operator==(const PatchKey&) const = default;
};

// The largest cell a patch file may hold, in either direction.
inline constexpr int kMaxPatchCellSide = 255;

class PatchSet {
  public:
    // The fix for a character, or nullptr when it has none.
    const PixelGrid* find(const PatchKey& key) const;
    // Adds or replaces a fix; the grid's size must be the key's.
    void put(const PatchKey& key, PixelGrid glyph);
    void erase(const PatchKey& key);

    bool empty() const { return fixes_.empty(); }
    std::size_t size() const { return fixes_.size(); }
    const std::map<PatchKey, PixelGrid>& fixes() const { return fixes_; }

    bool operator==(const PatchSet&) const = default;

  private:
    std::map<PatchKey, PixelGrid> fixes_;
};

// Replaces `glyph` by its fix when the set holds one for this font, size and
// character (the size is the glyph's). Returns whether it did.
bool applyPatch(const PatchSet& patches, std::string_view font, char32_t character,
                PixelGrid& glyph);

// Reads a patch file's text. `fileName` only names the file in messages, which
// give its line number and what was expected there.
Expected<PatchSet> parsePatch(std::string_view text, std::string_view fileName);

// The file's text: the header, then fonts, sizes and characters in order,
// so that the same fixes always give the same text.
std::string formatPatch(const PatchSet& patches);

// A missing file reads as an empty set only when `missingIsEmpty` is true.
Expected<PatchSet> readPatchFile(const std::string& path, bool missingIsEmpty = false);
// Written whole and atomically: on failure the old file stays as it was.
Status writePatchFile(const std::string& path, const PatchSet& patches);

}  // namespace dotmold
