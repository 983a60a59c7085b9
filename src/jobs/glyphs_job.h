#pragma once

// What `dotmold-cli glyphs` does, as a function: the options in, the C text
// and the warnings out, so that any front end can run it.
//
//   GlyphsJob job;
//   job.placement.cell = {24, 24};
//   job.layout = *parseLayout("pages-lsb");
//   job.text = "中文";
//   Expected<GlyphsOutput> output = runGlyphsJob(job);

#include <string>
#include <vector>

#include "core/expected.h"
#include "engine/glyph_arrays.h"
#include "engine/glyph_source.h"
#include "engine/layout.h"

namespace dotmold {

class PatchSet;

struct GlyphsJob {
    std::string font;  // a --font choice; empty for the default fonts
    Placement placement;
    Layout layout;
    MissingGlyphs missing = MissingGlyphs::Error;
    bool art = false;
    // UTF-8. Its characters each get one array, in the order they first
    // appear; line breaks are left out.
    std::string text;
    // Pixel fixes (patch/patch_file.h), found by `font`, the cell and the
    // character; none when null.
    const PatchSet* patches = nullptr;
};

struct GlyphsOutput {
    std::string text;
    std::vector<std::string> warnings;
};

Expected<GlyphsOutput> runGlyphsJob(const GlyphsJob& job);

// The placed glyphs of a job and its warnings, before they are written: for
// the output styles and formats that stand beside today's text.
struct GlyphsRun {
    GlyphArrays arrays;
    std::vector<std::string> warnings;
};
Expected<GlyphsRun> renderGlyphsJob(const GlyphsJob& job);

// The characters of a text, each once, in order, without CR and LF.
std::vector<char32_t> distinctCharacters(const std::vector<char32_t>& characters);

}  // namespace dotmold
