/*
 * Swaps placed glyphs for their hand-drawn fixes in place, each found by font name, cell size and
 * character, and counts the swaps.
 */
#include "patch/apply_patches.h"

namespace dotmold {

int applyPatches(const PatchSet& patches, std::string_view font, const Placement& placement,
                 std::vector<PlacedGlyph>& glyphs) {
    int replaced = 0;
    for (PlacedGlyph& glyph : glyphs) {
        const PixelGrid* fix = patches.find(PatchKey{std::string(font), placement.cell.width,
                                                     placement.cell.height, glyph.character});
        if (!fix) continue;
        if (placement.proportional) {
            // A fix has its offsets drawn in already, so they are zeroed here, or placing the ink
            // would shift it twice.
            Placement asDrawn = placement;
            asDrawn.offsetX = 0;
            asDrawn.offsetY = 0;
            glyph.pixels =
                placeInk(glyph.character, inkOf(*fix, 0, 0, placement.cell.width), asDrawn).pixels;
        } else {
            glyph.pixels = *fix;
        }
        glyph.missing = false;
        glyph.clipped = false;
        ++replaced;
    }
    return replaced;
}

}  // namespace dotmold
