/*
 * Opens a font at one size for a fixed cell and draws single characters into it. Opening tries a
 * bitmap font's strikes or a scalable font's pixel sizes, and an attempt that fits also sets the
 * baseline. Rendering then places a glyph's ink by its advance and that baseline, shifts it inside
 * the cell and packs it into 16-bit rows. The face keeps its selected size as state, so that size
 * and the baseline must come from the same attempt.
 */
#include "fontdata/glyph_renderer.h"

#include <algorithm>

#include "fontdata/freetype_face.h"

namespace dotmold {

namespace {

struct VerticalMetrics {
    int ascent = 0;
    int descent = 0;
    int total() const { return ascent + descent; }
};

// Moves an offset so that the ink span [first, last] + offset lies in [0, size);
// returns whether the span is too long for that.
bool moveInside(int first, int last, int size, int& offset) {
    // A span that cannot fit is centred, so both ends lose pixels: 20 pixels from 0 in a size of
    // 16 give offset -2 and cover -2 to 17.
    if (last - first + 1 > size) {
        offset = floorHalf(size - (last - first + 1)) - first;
        return true;
    }
    // The span fits here, so at most one of these two shifts applies and neither pushes the other
    // end out.
    if (first + offset < 0) offset = -first;
    if (last + offset >= size) offset = size - 1 - last;
    return false;
}

}  // namespace

struct GlyphRenderer::Impl {
    explicit Impl(FreeTypeFace opened) : face(std::move(opened)) {}

    FreeTypeFace face;
    int cellWidth = 0;
    int cellHeight = 0;
    int baseline = 0;  // rows of the cell above the baseline

    // Measuring and drawing both load glyphs here with the same hinting, so the ink measured for
    // the baseline is the ink drawn later.
    std::optional<FaceGlyph> load(char32_t character) const {
        return face.render(character, Hinting::Native);
    }
    VerticalMetrics inkMetrics(const std::vector<char32_t>& characters) const;
    bool placeBaseline(const std::vector<char32_t>& characters);
    Status selectStrike(const std::string& name, const std::vector<char32_t>& characters);
    Status fitScalable(const std::string& name, const std::vector<char32_t>& characters);
    RenderedGlyph render(char32_t character) const;
};

// How far the set pixels of the characters reach above and below the baseline.
VerticalMetrics GlyphRenderer::Impl::inkMetrics(const std::vector<char32_t>& characters) const {
    // Starting from zero keeps both reaches non-negative, even when all the ink lies on one side
    // of the baseline.
    VerticalMetrics reach;
    for (char32_t character : characters) {
        const std::optional<FaceGlyph> glyph = load(character);
        if (!glyph || glyph->ink.height() == 0) continue;
        reach.ascent = std::max(reach.ascent, glyph->bearingY);
        reach.descent = std::max(reach.descent, glyph->ink.height() - glyph->bearingY);
    }
    return reach;
}

// Sets the baseline for the current size; false when neither the font's line
// nor the characters' ink fits the cell.
bool GlyphRenderer::Impl::placeBaseline(const std::vector<char32_t>& characters) {
    const FaceMetrics metrics = face.metrics();
    VerticalMetrics box{metrics.ascent, metrics.descent};
    // Measuring loads every character at the face's current size, so it is done only when the
    // font's own line is too tall.
    if (box.total() > cellHeight) box = inkMetrics(characters);
    if (box.total() > cellHeight) return false;
    // Spare rows are split above and below: a cell of 16 with ascent 12 and descent 2 has 2 spare,
    // so the baseline is 1 + 12 = 13.
    baseline = floorHalf(cellHeight - box.total()) + box.ascent;
    return true;
}

// Tries every strike and ranks those that fit: one of exactly the cell's height wins, then the
// larger ppem, and a tie keeps the earlier one.
Status GlyphRenderer::Impl::selectStrike(const std::string& name,
                                         const std::vector<char32_t>& characters) {
    std::optional<Strike> best;
    bool bestExact = false;
    std::string sizes;
    for (const Strike& strike : face.strikes()) {
        if (!face.selectStrike(strike.index).ok()) continue;
        // Recorded before the fit test, so the failure message also lists strikes that were too
        // big.
        sizes += (sizes.empty() ? "" : ", ") + std::to_string(strike.pixels()) + " px";
        if (!placeBaseline(characters)) continue;
        const bool exact = strike.pixels() == cellHeight;
        const bool larger = !best || strike.ppem > best->ppem;
        if (!best || (exact && !bestExact) || (exact == bestExact && larger)) {
            best = strike;
            bestExact = exact;
        }
    }
    if (!best) {
        return Status::failure("font " + name + " has no bitmap size whose glyphs fit " +
                               std::to_string(cellWidth) + "x" + std::to_string(cellHeight) +
                               " cells (it has " + (sizes.empty() ? std::string("none") : sizes) +
                               ")");
    }
    // The loop leaves the face at the last strike it could select, so the winner is selected again
    // and its baseline recomputed.
    if (Status selected = face.selectStrike(best->index); !selected.ok()) return selected;
    placeBaseline(characters);
    return Status::success();
}

// Counts down from the cell's height, so the first size that fits is the largest; sizes the face
// refuses are skipped.
Status GlyphRenderer::Impl::fitScalable(const std::string& name,
                                        const std::vector<char32_t>& characters) {
    for (int pixels = cellHeight; pixels >= 1; --pixels) {
        if (!face.setPixelSize(pixels).ok()) continue;
        const bool fitsWidth = !face.fixedWidth() || face.metrics().maxAdvance <= cellWidth;
        if (fitsWidth && placeBaseline(characters)) return Status::success();
    }
    return Status::failure("font " + name + " cannot be scaled to fit " +
                           std::to_string(cellWidth) + "x" + std::to_string(cellHeight) + " cells");
}

RenderedGlyph GlyphRenderer::Impl::render(char32_t character) const {
    RenderedGlyph rendered;
    rendered.cell = Cell{cellWidth, cellHeight, std::vector<std::uint16_t>(cellHeight, 0)};
    const std::optional<FaceGlyph> glyph = load(character);
    if (!glyph) {
        rendered.missing = true;
        return rendered;
    }
    const int inkWidth = glyph->ink.width();
    const int inkHeight = glyph->ink.height();
    // A glyph without ink, such as a space, gives a blank cell that is not marked missing.
    if (inkHeight == 0) return rendered;

    // x and y: the cell position of the ink box's top-left pixel.
    const int advance = glyph->advance;
    // With a cell of 16, an advance of 12 and a bearing of 1, x is 2 + 1 = 3. A zero or too wide
    // advance centres the ink itself.
    int x = advance > 0 && advance <= cellWidth ? floorHalf(cellWidth - advance) + glyph->bearingX
                                                : floorHalf(cellWidth - inkWidth);
    int y = baseline - glyph->bearingY;
    rendered.clipped = moveInside(0, inkWidth - 1, cellWidth, x);
    // The call stands before the || so that y is adjusted even when the width was already clipped.
    rendered.clipped = moveInside(0, inkHeight - 1, cellHeight, y) || rendered.clipped;

    for (int py = 0; py < inkHeight; ++py) {
        for (int px = 0; px < inkWidth; ++px) {
            const int cx = px + x;
            const int cy = py + y;
            // Only ink larger than the cell gets here with pixels outside; skipping them keeps the
            // row index and the shift in range.
            if (cx < 0 || cx >= cellWidth || cy < 0 || cy >= cellHeight) continue;
            if (glyph->ink.at(px, py)) {
                rendered.cell.rows[cy] |= static_cast<std::uint16_t>(0x8000 >> cx);
            }
        }
    }
    return rendered;
}

GlyphRenderer::GlyphRenderer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defaulted here, where Impl is complete, as unique_ptr needs that to delete it. A moved-from
// renderer holds no Impl and must not render.
GlyphRenderer::GlyphRenderer(GlyphRenderer&&) noexcept = default;
GlyphRenderer& GlyphRenderer::operator=(GlyphRenderer&&) noexcept = default;
GlyphRenderer::~GlyphRenderer() = default;

// The characters serve only to choose the size and baseline; their glyphs are not kept.
Expected<GlyphRenderer> GlyphRenderer::open(const FontLocation& font, int cellWidth, int cellHeight,
                                            const std::vector<char32_t>& characters) {
    Expected<FreeTypeFace> face = FreeTypeFace::open(font);
    if (!face) return face.status();
    auto impl = std::make_unique<Impl>(std::move(*face));
    impl->cellWidth = cellWidth;
    impl->cellHeight = cellHeight;
    const Status sized = impl->face.scalable() ? impl->fitScalable(font.file, characters)
                                               : impl->selectStrike(font.file, characters);
    if (!sized.ok()) return sized;
    return GlyphRenderer(std::move(impl));
}

RenderedGlyph GlyphRenderer::render(char32_t character) const { return impl_->render(character); }

}  // namespace dotmold
