#pragma once

// The glyph job: a text in a font, size and layout to placed glyphs and their
// source text, with the pixel fixes applied. `dotmold-cli glyphs` and the
// workbench both run it, so one setting gives the same bytes in both.
//
//   GlyphsJob job;
//   job.placement.cell = {24, 24};
//   job.layout = *parseLayout("pages-lsb");
//   job.text = "中文";
//   job.writing.style = output::Style::Sdcc;
//   Expected<GlyphsOutput> output = runGlyphsJob(job);

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/expected.h"
#include "core/hinting.h"
#include "core/layout.h"
#include "engine/glyph_arrays.h"
#include "engine/glyph_source.h"
#include "output/style.h"

namespace dotmold {

class PatchSet;

// What the placed glyphs are written as.
enum class GlyphsFormat {
    Arrays,  // one array a character, in the writing's style
    Gfx,     // an Adafruit GFX font (GFXfont, GFXglyph, the bitmap)
};

struct GlyphsWriting {
    GlyphsFormat format = GlyphsFormat::Arrays;
    output::Style style = output::kDefaultStyle;
    // The names' prefix, file-local data, the header the source includes
    // (empty: the source declares its names itself), a GBK source.
    output::RenderOptions render;
    // Also write a header, for the styles that have one, with the include
    // guard of this name ("glyphs.h").
    std::optional<std::string> header;
};

struct GlyphsJob {
    std::string font;  // a --font choice; empty for the default fonts
    Hinting hinting = Hinting::Auto;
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
    GlyphsWriting writing;
};

// What a front end hears while a job runs, both optional. `progress` is told
// how many of the characters have been drawn; `cancelled` is asked between
// characters, and once it answers true the job stops and fails with
// kCancelled.
struct JobCallbacks {
    std::function<void(int done, int total)> progress;
    std::function<bool()> cancelled;
};
inline constexpr const char* kCancelled = "cancelled";

// The source text of the glyphs, and the header when the writing asks for one.
struct GlyphsText {
    std::string source;
    std::optional<std::string> header;
};

struct GlyphsOutput {
    GlyphArrays arrays;  // the placed glyphs, fixes applied
    GlyphsText text;
    std::vector<std::string> warnings;  // one line each, for standard error
};

// Fails with the message a user reads: the text is not UTF-8 or holds no
// characters, the font cannot be opened, a character is missing (with
// MissingGlyphs::Error), the glyphs do not suit the format.
Expected<GlyphsOutput> runGlyphsJob(const GlyphsJob& job, const JobCallbacks& callbacks = {});

// Writes placed glyphs as `writing` says: the last step of runGlyphsJob, and
// what a front end calls again after it has edited the glyphs' pixels.
Expected<GlyphsText> writeGlyphs(const GlyphArrays& arrays, const GlyphsWriting& writing);

// The characters of a text, each once, in order, without CR and LF.
std::vector<char32_t> distinctCharacters(const std::vector<char32_t>& characters);

}  // namespace dotmold
