#include "jobs/glyphs_job.h"

#include <algorithm>

#include "fonts/font_source.h"
#include "engine/glyph_arrays.h"
#include "patch/apply_patches.h"

namespace dotmold {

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

Expected<GlyphsRun> renderGlyphsJob(const GlyphsJob& job) {
    Expected<std::vector<char32_t>> points = codePoints(job.text);
    if (!points) return points.status();
    const std::vector<char32_t> characters = distinctCharacters(*points);
    if (characters.empty()) return Expected<GlyphsRun>::failure("TEXT holds no characters");
    Expected<std::unique_ptr<GlyphSource>> source = openGlyphSource(job.font, job.placement.cell);
    if (!source) return source.status();
    Expected<GlyphRun> run = renderText(**source, characters, job.placement, job.missing);
    if (!run) return run.status();
    if (job.patches) applyPatches(*job.patches, job.font, job.placement, run->glyphs);
    GlyphArrays arrays{std::move(run->glyphs), job.layout, job.placement.cell, job.art,
                       job.placement.proportional};
    return GlyphsRun{std::move(arrays), std::move(run->warnings)};
}

Expected<GlyphsOutput> runGlyphsJob(const GlyphsJob& job) {
    Expected<GlyphsRun> run = renderGlyphsJob(job);
    if (!run) return run.status();
    return GlyphsOutput{writeGlyphArrays(run->arrays), std::move(run->warnings)};
}

}  // namespace dotmold
