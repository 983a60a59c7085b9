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
#include "engine/grey_levels.h"
#include "jobs/cancelled.h"
#include "output/lvgl_font.h"
#include "output/style.h"

namespace dotmold {

class PatchSet;

// What the glyphs are written as: arrays of glyphs placed in their cells, or
// a whole proportional font (the font's own advances, bearings and line,
// nothing cut off).
enum class GlyphsFormat {
    Arrays,  // one array a character, in the writing's style
    Gfx,     // an Adafruit GFX font (GFXfont, GFXglyph, the bitmap)
    U8g2,    // the font formats of jobs/font_format_output.h
    Lvgl,
    LvglBinary,
    Bdf,
};

// Whether the format is a whole proportional font rather than cells.
bool isFontFormat(GlyphsFormat format);

struct GlyphsWriting {
    GlyphsFormat format = GlyphsFormat::Arrays;
    output::Style style = output::kDefaultStyle;
    // The names' prefix, file-local data, the header the source includes
    // (empty: the source declares its names itself), a GBK source. For u8g2
    // and LVGL the prefix is the font's C name (empty: made from the family
    // and size).
    output::RenderOptions render;
    // Also write a header, for the styles that have one, with the include
    // guard of this name ("glyphs.h").
    std::optional<std::string> header;
    int bpp = 1;  // bits a pixel of LVGL fonts: 1, 2, 4 or 8
    output::LvglVersion lvgl = output::LvglVersion::V9;
    output::LvglCompression lvglCompression = output::LvglCompression::None;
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

// The source text of the glyphs, and the header when the writing asks for one.
struct GlyphsText {
    std::string source;
    std::optional<std::string> header;
};

struct GlyphsOutput {
    // The placed glyphs, fixes applied; none for a font format, whose glyphs
    // are drawn once, as the font draws them, and never placed in cells.
    GlyphArrays arrays;
    GlyphsText text;
    std::vector<std::string> warnings;  // one line each, for standard error
    // The em the arrays' glyphs were drawn at: the cell's height, or less
    // when Overflow::Fit drew the font smaller (a warning says so).
    int em = 0;
    // A binary LVGL font whose bitmap passes 1 MB: LVGL loads it only with
    // LV_FONT_FMT_TXT_LARGE, which the file itself cannot say.
    bool lvglNeedsLarge = false;
};

// Fails with the message a user reads: the text is not UTF-8 or holds no
// characters, the font cannot be opened, a character is missing (with
// MissingGlyphs::Error), the glyphs do not suit the format.
Expected<GlyphsOutput> runGlyphsJob(const GlyphsJob& job, const JobCallbacks& callbacks = {});

// Writes placed glyphs as arrays in `writing`'s style: the last step of
// runGlyphsJob for arrays, and what a front end calls again after it has
// edited the glyphs' pixels. A font format is written by runGlyphsJob alone.
Expected<GlyphsText> writeGlyphs(const GlyphArrays& arrays, const GlyphsWriting& writing);

// How arrays of `bpp` grey levels are packed in the layout: row by row, the
// first pixel in the high bits (rows-msb) or the low bits (rows-lsb); a
// failure naming the layouts for another layout or bpp.
Expected<GreyRowPacking> greyArraysPacking(const Layout& layout, int bpp);

// The characters of a text, each once, in order, without CR and LF.
std::vector<char32_t> distinctCharacters(const std::vector<char32_t>& characters);

}  // namespace dotmold
