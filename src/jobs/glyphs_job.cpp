/*
 * Turns a text into the written glyphs of one font: the text is decoded, cut down to its distinct
 * characters, drawn from an opened glyph source and rendered as source text. runGlyphsJob chooses
 * between a GFX font, the other font formats, grey arrays and one-bit arrays. The other font
 * formats draw from the bare source under a watch of their own; the rest draw through
 * WatchedSource, which counts characters and asks about cancelling. On those paths the cancelled
 * flag has to be read before the result, because a cancelled run may still look like a success.
 */
#include "jobs/glyphs_job.h"

#include <algorithm>
#include <unordered_set>

#include "engine/grey_levels.h"
#include "fonts/font_source.h"
#include "jobs/font_format_output.h"
#include "output/gfx_font.h"
#include "output/glyph_models.h"
#include "output/lvgl_font.h"
#include "patch/apply_patches.h"
#include "patch/proportional_fixes.h"

namespace dotmold {

namespace {

// Characters drawn between two progress reports.
constexpr int kProgressStep = 32;

// A glyph source that tells the front end how far the drawing has gone and
// asks it whether to go on. The engine draws the whole text in one run, so
// its warnings read the same however the job is watched; once cancelled, the
// source answers every further character with no ink at once, and the job
// throws that run away.
class WatchedSource final : public GlyphSource {
  public:
    // Source and callbacks are held by reference, so both must outlive this object. `total` is the
    // number of distinct characters and decides when the last report is due.
    WatchedSource(GlyphSource& source, const JobCallbacks& callbacks, int total)
        : source_(source), callbacks_(callbacks), total_(total) {}

    // The question comes before the drawing, so a cancelled job does not pay for the character at
    // hand. The flag latches: after one true answer the callback is not asked again. The reply is
    // a default Ink inside the optional, not nullopt.
    std::optional<Ink> ink(char32_t character) override {
        if (cancelled_) return Ink{};
        if (callbacks_.cancelled && callbacks_.cancelled()) {
            cancelled_ = true;
            return Ink{};
        }
        std::optional<Ink> drawn = source_.ink(character);
        // Counted even when the source returned nullopt, so characters without a glyph still move
        // the count towards the total.
        report();
        return drawn;
    }
    // Shares cancelled_ and done_ with ink() and greyGlyph(), so a cancel seen in one of them
    // holds for all three.
    std::optional<FontGlyph> glyph(char32_t character) override {
        if (cancelled_) return FontGlyph{};
        if (callbacks_.cancelled && callbacks_.cancelled()) {
            cancelled_ = true;
            return FontGlyph{};
        }
        std::optional<FontGlyph> drawn = source_.glyph(character);
        report();
        return drawn;
    }
    std::optional<GreyGlyph> greyGlyph(char32_t character, int bpp) override {
        if (cancelled_) return GreyGlyph{};
        if (callbacks_.cancelled && callbacks_.cancelled()) {
            cancelled_ = true;
            return GreyGlyph{};
        }
        std::optional<GreyGlyph> drawn = source_.greyGlyph(character, bpp);
        report();
        return drawn;
    }
    FontMetrics metrics() const override { return source_.metrics(); }
    std::string family() const override { return source_.family(); }
    std::string name() const override { return source_.name(); }
    // copy() and atEm() hand out what the wrapped source makes, with no watch around it:
    // characters drawn from those sources neither move done_ nor ask about cancelling.
    Expected<std::unique_ptr<GlyphSource>> copy() const override { return source_.copy(); }
    std::unique_ptr<GlyphSource> atEm(int pixels) const override { return source_.atEm(pixels); }

    bool cancelled() const { return cancelled_; }

  private:
    // Reports at each multiple of 32 and at the total: a text of 70 characters is reported at 32,
    // 64 and 70.
    void report() {
        ++done_;
        if (callbacks_.progress && (done_ % kProgressStep == 0 || done_ == total_)) {
            callbacks_.progress(done_, total_);
        }
    }

    GlyphSource& source_;
    const JobCallbacks& callbacks_;
    int total_;
    int done_ = 0;
    bool cancelled_ = false;
};

}  // namespace

std::vector<char32_t> distinctCharacters(const std::vector<char32_t>& characters) {
    // A set of those seen, not a search of those kept: the 6,763 GB2312 hanzi
    // would cost 23 million comparisons.
    std::vector<char32_t> distinct;
    // The vector keeps the order of first appearance and the set only answers whether a character
    // was seen: A, B, LF, A, C gives A, B, C.
    std::unordered_set<char32_t> seen;
    seen.reserve(characters.size());
    for (char32_t character : characters) {
        // A text of nothing but line breaks therefore comes out empty, which runGlyphsJob refuses.
        if (character == U'\r' || character == U'\n') continue;
        if (seen.insert(character).second) distinct.push_back(character);
    }
    return distinct;
}

namespace {

// The GFX font of the characters: drawn once as the font draws them, the
// fixes in place of what they fix.
Expected<std::string> gfxText(const GlyphsJob& job, GlyphSource& drawing, GlyphSource& source,
                              const std::vector<char32_t>& characters,
                              std::vector<std::string>& warnings) {
    // Only this drawing goes through the watched source. The fixes and the family name use the
    // bare `source`, so what they ask of it is not counted as progress.
    Expected<ProportionalFont> font = renderProportional(drawing, characters, job.missing);
    if (!font) return font.status();
    ProportionalFixes fixes(job.patches, job.font, job.placement.cell, source);
    applyPatches(fixes, font->glyphs);
    // Built after applyPatches, so that the font is made from the fixed pixels.
    const Expected<output::GfxFont> gfx = output::buildGfxFont(*font);
    if (!gfx) return gfx.status();
    warnings = std::move(font->warnings);
    return output::renderGfxFont(
        *gfx, output::gfxFontName(source.family(), job.placement.cell.height), job.writing.render);
}

FontFormat fontFormatOf(GlyphsFormat format) {
    switch (format) {
        case GlyphsFormat::U8g2:
            return FontFormat::U8g2;
        case GlyphsFormat::Lvgl:
            return FontFormat::Lvgl;
        case GlyphsFormat::LvglBinary:
            return FontFormat::LvglBinary;
        // Only Bdf arrives here, as runGlyphsJob sends Arrays and Gfx elsewhere. A format added to
        // GlyphsFormat needs its own case, or it is written as BDF.
        default:
            return FontFormat::Bdf;
    }
}

// A u8g2, LVGL or BDF font of the characters, drawn once. The glyphs are
// drawn on threads: progress and cancelling are asked through `watch` on the
// calling thread.
Expected<std::string> fontFormatText(const GlyphsJob& job, GlyphSource& source,
                                     const std::vector<char32_t>& characters,
                                     const JobCallbacks& callbacks, GlyphsOutput& output) {
    FontFormatRequest request;
    request.font = job.font;
    request.pixelSize = job.placement.cell.height;
    request.cellWidth = job.placement.cell.width;
    request.characters = characters;
    request.missing = job.missing;
    request.bpp = job.writing.bpp;
    request.patches = job.patches;
    ProportionalFixes fixes(job.patches, job.font, job.placement.cell, source);
    // The count at the last report. `done` may move by more than one between calls, so the
    // distance is tested rather than a multiple: counts of 10, 40, 50 and 75 report at 40 and 75,
    // since 50 is short of 40 + 32.
    std::size_t reported = 0;
    const DrawWatch watch = [&](std::size_t done, std::size_t total) {
        if (callbacks.cancelled && callbacks.cancelled()) return false;
        if (callbacks.progress && done >= reported + kProgressStep) {
            reported = done;
            callbacks.progress(static_cast<int>(done), static_cast<int>(total));
        }
        return true;
    };
    const Expected<output::BitmapFont> font =
        renderBitmapFont(source, request, fixes, output.warnings, watch);
    // WatchedSource sees nothing of this path and its flag stays false, so a cancelled drawing can
    // reach the caller only as this status.
    if (!font) return font.status();
    // The watch may have stopped short of the end, for example at 64 of 70, so the total is
    // reported once the drawing has succeeded.
    if (callbacks.progress) {
        const int total = static_cast<int>(characters.size());
        callbacks.progress(total, total);
    }
    FontFormatOptions options;
    options.name = job.writing.render.prefix;
    options.fileLocal = job.writing.render.fileLocal;
    options.lvgl = job.writing.lvgl;
    options.lvglCompression = job.writing.lvglCompression;
    // The pointer leads into the caller's output, which must live through the call below. For the
    // other formats it is not set and lvglNeedsLarge keeps its false.
    if (job.writing.format == GlyphsFormat::LvglBinary)
        options.lvglNeedsLarge = &output.lvglNeedsLarge;
    return writeFontFormat(*font, fontFormatOf(job.writing.format), options);
}

}  // namespace

Expected<GreyRowPacking> greyArraysPacking(const Layout& layout, int bpp) {
    // One bit is refused as well: runGlyphsJob sends only a bpp above 1 this way.
    if (bpp != 2 && bpp != 4 && bpp != 8) {
        return Expected<GreyRowPacking>::failure("grey levels are 2, 4 or 8 bits a pixel, not " +
                                                 std::to_string(bpp));
    }
    if (layout.scan != Scan::Rows || layout.wordBits != 8 ||
        layout.polarity != Polarity::LitIsOne || layout.rotation != Rotation::None ||
        layout.mirror) {
        return Expected<GreyRowPacking>::failure(
            "grey levels are packed row by row, several pixels a byte: give --layout rows-msb "
            "(the first pixel in the high bits, the default) or rows-lsb, not " +
            layoutName(layout));
    }
    // For example, rows-lsb at 4 bits gives {4, true}: two pixels a byte, the first in the low
    // bits.
    return GreyRowPacking{bpp, layout.bitOrder == BitOrder::LsbFirst};
}

// Tested against Arrays alone, so a newly added format counts as a whole font by default.
bool isFontFormat(GlyphsFormat format) { return format != GlyphsFormat::Arrays; }

Expected<GlyphsText> writeGlyphs(const GlyphArrays& arrays, const GlyphsWriting& writing) {
    GlyphsText text;
    if (isFontFormat(writing.format)) {
        return Expected<GlyphsText>::failure(
            "a whole font is drawn from its font, not from placed glyphs: run the glyph job");
    }
    // Source and header are rendered from this one model, so both describe the same arrays.
    const output::SourceModel model = output::glyphArraysModel(arrays);
    Expected<std::string> source = output::renderSource(model, writing.style, writing.render);
    if (!source) return source.status();
    text.source = std::move(*source);
    // A header asked for in a style that has none is no failure: text.header just stays empty.
    if (writing.header && output::styleHasHeader(writing.style)) {
        // A copy, because the header's own name replaces headerInclude here, while the source
        // above was rendered with the caller's value.
        output::RenderOptions options = writing.render;
        options.headerInclude = *writing.header;
        Expected<std::string> header = output::renderHeader(model, writing.style, options);
        if (!header) return header.status();
        text.header = std::move(*header);
    }
    return text;
}

namespace {

// The arrays in grey levels: the grey glyphs placed as the one-bit ones would
// be (engine/grey_levels.h), packed row by row.
Expected<GlyphsOutput> greyArrays(const GlyphsJob& job, GlyphSource& source,
                                  const std::vector<char32_t>& characters) {
    // Checked before anything is drawn, so an unsuitable layout or bpp fails at once.
    Expected<GreyRowPacking> packing = greyArraysPacking(job.layout, job.writing.bpp);
    if (!packing) return packing.status();
    if (job.patches) {
        return Expected<GlyphsOutput>::failure(
            "a patch fixes pixels lit or clear: apply it to one-bit glyphs, without --bpp");
    }
    // One object serves both steps: renderText draws through it, then greyCellLevels takes it
    // together with the finished run.
    GreyInkSource grey(source, job.writing.bpp, job.placement.cell.height);
    Expected<GlyphRun> run = renderText(grey, characters, job.placement, job.missing);
    if (!run) return run.status();
    GlyphArrays arrays{{}, job.layout, job.placement.cell, job.art, job.placement.proportional};
    arrays.grey = *packing;
    // Must come before the next line, which moves the glyphs out of the run that this call reads.
    arrays.levels = greyCellLevels(grey, *run);
    arrays.glyphs = std::move(run->glyphs);
    GlyphsOutput output{std::move(arrays), {}, std::move(run->warnings), run->em};
    Expected<GlyphsText> text = writeGlyphs(output.arrays, job.writing);
    if (!text) return text.status();
    output.text = std::move(*text);
    return output;
}

}  // namespace

Expected<GlyphsOutput> runGlyphsJob(const GlyphsJob& job, const JobCallbacks& callbacks) {
    Expected<std::vector<char32_t>> points = codePoints(job.text);
    if (!points) return points.status();
    const std::vector<char32_t> characters = distinctCharacters(*points);
    if (characters.empty()) return Expected<GlyphsOutput>::failure("TEXT holds no characters");
    Expected<std::unique_ptr<GlyphSource>> source =
        openGlyphSource(job.font, job.placement.cell, job.hinting);
    if (!source) return source.status();
    // Declared after `source`, so it is destroyed first and its reference never dangles.
    WatchedSource watched(**source, callbacks, static_cast<int>(characters.size()));
    if (isFontFormat(job.writing.format)) {
        GlyphsOutput output{GlyphArrays{{}, job.layout, job.placement.cell, job.art, true}, {}, {}};
        Expected<std::string> text =
            job.writing.format == GlyphsFormat::Gfx
                ? gfxText(job, watched, **source, characters, output.warnings)
                : fontFormatText(job, **source, characters, callbacks, output);
        // Asked before `text`: a run cancelled halfway was filled up with empty glyphs, so it may
        // have produced a text or failed for another reason, and the caller is to hear kCancelled
        // in both cases.
        if (watched.cancelled()) return Expected<GlyphsOutput>::failure(kCancelled);
        if (!text) return text.status();
        output.text.source = std::move(*text);
        return output;
    }
    if (job.writing.bpp > 1) {
        Expected<GlyphsOutput> grey = greyArrays(job, watched, characters);
        if (watched.cancelled()) return Expected<GlyphsOutput>::failure(kCancelled);
        return grey;
    }
    Expected<GlyphRun> run = renderText(watched, characters, job.placement, job.missing);
    if (watched.cancelled()) return Expected<GlyphsOutput>::failure(kCancelled);
    if (!run) return run.status();
    // The fixes go in while the glyphs are still in the run; they are then moved into the output,
    // and writeGlyphs reads them from there.
    if (job.patches) applyPatches(*job.patches, job.font, job.placement, run->glyphs);
    GlyphsOutput output{GlyphArrays{std::move(run->glyphs), job.layout, job.placement.cell, job.art,
                                    job.placement.proportional},
                        {},
                        std::move(run->warnings),
                        run->em};
    Expected<GlyphsText> text = writeGlyphs(output.arrays, job.writing);
    if (!text) return text.status();
    output.text = std::move(*text);
    return output;
}

}  // namespace dotmold
