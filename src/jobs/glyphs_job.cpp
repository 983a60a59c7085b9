#include "jobs/glyphs_job.h"

#include <algorithm>

#include "fonts/font_source.h"
#include "output/gfx_font.h"
#include "output/glyph_models.h"
#include "patch/apply_patches.h"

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
    WatchedSource(GlyphSource& source, const JobCallbacks& callbacks, int total)
        : source_(source), callbacks_(callbacks), total_(total) {}

    std::optional<Ink> ink(char32_t character) override {
        if (cancelled_) return Ink{};
        if (callbacks_.cancelled && callbacks_.cancelled()) {
            cancelled_ = true;
            return Ink{};
        }
        std::optional<Ink> drawn = source_.ink(character);
        report();
        return drawn;
    }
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
    FontMetrics metrics() const override { return source_.metrics(); }
    std::string family() const override { return source_.family(); }
    std::string name() const override { return source_.name(); }
    Expected<std::unique_ptr<GlyphSource>> copy() const override { return source_.copy(); }
    std::unique_ptr<GlyphSource> atEm(int pixels) const override { return source_.atEm(pixels); }

    bool cancelled() const { return cancelled_; }

  private:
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
    std::vector<char32_t> distinct;
    for (char32_t character : characters) {
        if (character == U'\r' || character == U'\n') continue;
        if (std::find(distinct.begin(), distinct.end(), character) == distinct.end()) {
            distinct.push_back(character);
        }
    }
    return distinct;
}

Expected<GlyphsText> writeGlyphs(const GlyphArrays& arrays, const GlyphsWriting& writing) {
    GlyphsText text;
    if (writing.format == GlyphsFormat::Gfx) {
        const Expected<output::GfxFont> font = output::glyphArraysGfxFont(arrays);
        if (!font) return font.status();
        text.source = output::renderGfxFont(*font, "Font", writing.render);
        return text;
    }
    const output::SourceModel model = output::glyphArraysModel(arrays);
    Expected<std::string> source = output::renderSource(model, writing.style, writing.render);
    if (!source) return source.status();
    text.source = std::move(*source);
    if (writing.header && output::styleHasHeader(writing.style)) {
        output::RenderOptions options = writing.render;
        options.headerInclude = *writing.header;
        Expected<std::string> header = output::renderHeader(model, writing.style, options);
        if (!header) return header.status();
        text.header = std::move(*header);
    }
    return text;
}

Expected<GlyphsOutput> runGlyphsJob(const GlyphsJob& job, const JobCallbacks& callbacks) {
    Expected<std::vector<char32_t>> points = codePoints(job.text);
    if (!points) return points.status();
    const std::vector<char32_t> characters = distinctCharacters(*points);
    if (characters.empty()) return Expected<GlyphsOutput>::failure("TEXT holds no characters");
    Expected<std::unique_ptr<GlyphSource>> source =
        openGlyphSource(job.font, job.placement.cell, job.hinting);
    if (!source) return source.status();
    WatchedSource watched(**source, callbacks, static_cast<int>(characters.size()));
    Expected<GlyphRun> run = renderText(watched, characters, job.placement, job.missing);
    if (watched.cancelled()) return Expected<GlyphsOutput>::failure(kCancelled);
    if (!run) return run.status();
    if (job.patches) applyPatches(*job.patches, job.font, job.placement, run->glyphs);
    GlyphsOutput output{GlyphArrays{std::move(run->glyphs), job.layout, job.placement.cell, job.art,
                                    job.placement.proportional},
                        {},
                        std::move(run->warnings)};
    if (job.writing.format == GlyphsFormat::Gfx) {
        // A GFX font is proportional whatever the placement: the font's own
        // advances, bearings and line.
        Expected<ProportionalFont> font = renderProportional(**source, characters, job.missing);
        if (!font) return font.status();
        const Expected<output::GfxFont> gfx = output::buildGfxFont(*font);
        if (!gfx) return gfx.status();
        output.text.source = output::renderGfxFont(
            *gfx, output::gfxFontName((*source)->family(), job.placement.cell.height),
            job.writing.render);
        return output;
    }
    Expected<GlyphsText> text = writeGlyphs(output.arrays, job.writing);
    if (!text) return text.status();
    output.text = std::move(*text);
    return output;
}

}  // namespace dotmold
