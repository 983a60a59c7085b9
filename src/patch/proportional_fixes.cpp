/*
 * Turns a fix drawn over a whole cell into a proportional glyph with bearings and an advance. It
 * asks the glyph source where the original stands in the cell, recovers pen column and baseline
 * from that, and measures the fix's ink against them. The baseline row is found once, when first
 * needed, and kept.
 */
#include "patch/proportional_fixes.h"

#include <utility>

namespace dotmold {

namespace {

// Characters drawn with ink in most fonts, asked in turn for the baseline
// row when the fixed character itself has no ink.
constexpr char32_t kBaselineProbes[] = {U'国', U'中', U'H', U'x', U'0', U'A', U'a', U'1'};

// Rounds down for negative values too: -3 gives -2, where plain division gives -1. Negative values
// arise when the advance is wider than the cell.
int floorHalf(int value) { return value >= 0 ? value / 2 : -((1 - value) / 2); }

}  // namespace

ProportionalFixes::ProportionalFixes(const PatchSet* patches, std::string font, CellSize cell,
                                     GlyphSource& source)
    : patches_(patches), font_(std::move(font)), cell_(cell), source_(source) {}

bool ProportionalFixes::has(char32_t character) const {
    return patches_ &&
           patches_->find(PatchKey{font_, cell_.width, cell_.height, character}) != nullptr;
}

int ProportionalFixes::baselineRow() {
    if (baselineRow_) return *baselineRow_;
    for (char32_t probe : kBaselineProbes) {
        const std::optional<Ink> placed = source_.ink(probe);
        const std::optional<FontGlyph> drawn = source_.glyph(probe);
        if (!placed || !drawn || drawn->blank()) continue;
        baselineRow_ = placed->top + drawn->bearingY;
        return *baselineRow_;
    }
    // A font without any of them: its ascent from the cell's top.
    baselineRow_ = source_.metrics().ascent;
    return *baselineRow_;
}

std::optional<FontGlyph> ProportionalFixes::fixed(char32_t character) {
    if (!patches_) return std::nullopt;
    const PixelGrid* fix = patches_->find(PatchKey{font_, cell_.width, cell_.height, character});
    if (!fix) return std::nullopt;
    const std::optional<FontGlyph> drawn = source_.glyph(character);
    // A blank glyph has no ink to locate, so it takes the centred pen and the shared baseline
    // below.
    const std::optional<Ink> placed =
        drawn && !drawn->blank() ? source_.ink(character) : std::nullopt;
    FontGlyph glyph;
    glyph.advance = drawn ? drawn->advance : cell_.width;
    glyph.advance16 = drawn ? drawn->advance16 : -1;
    int penColumn = floorHalf(cell_.width - glyph.advance);
    int baseline = 0;
    if (placed && placed->pixels.height() > 0) {
        // The inverse of the bearing sums at the end: ink at column 3 with bearingX 1 puts the pen
        // at column 2.
        penColumn = placed->left - drawn->bearingX;
        baseline = placed->top + drawn->bearingY;
    } else {
        baseline = baselineRow();
    }
    const Ink ink = inkOf(*fix, 0, 0, glyph.advance);
    // A fix without lit pixels is still a fix: the glyph becomes blank but keeps its advance.
    if (ink.pixels.height() == 0) return glyph;
    glyph.bearingX = ink.left - penColumn;
    glyph.bearingY = baseline - ink.top;
    glyph.ink = ink.pixels;
    return glyph;
}

int applyPatches(ProportionalFixes& fixes, std::vector<ProportionalGlyph>& glyphs) {
    int replaced = 0;
    for (ProportionalGlyph& glyph : glyphs) {
        std::optional<FontGlyph> fixed = fixes.fixed(glyph.character);
        if (!fixed) continue;
        glyph.glyph = std::move(*fixed);
        glyph.missing = false;
        ++replaced;
    }
    return replaced;
}

}  // namespace dotmold
