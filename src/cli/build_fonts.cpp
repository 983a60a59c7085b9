/*
 * Opens the fonts a project names and turns each output's characters into finished font text or
 * bytes. The maker from projectFontMaker reads the output's patch file, opens its font and then
 * branches: arrays go to glyphArrays, GFX fonts to gfxFont, and the other formats through
 * renderBitmapFont and writeFontFormat. On each path glyphs are drawn with missing ones left
 * blank, fixes are applied, and a glyph still missing after that becomes a failure. Failures carry
 * a project key or a character, so that the build can point at the cause.
 */
#include "cli/build_fonts.h"

#include <algorithm>

#include "core/files.h"
#include "engine/glyph_source.h"
#include "engine/grey_levels.h"
#include "engine/hzk_image_source.h"
#include "fonts/font_source.h"
#include "jobs/font_format_output.h"
#include "jobs/glyphs_job.h"
#include "output/gfx_font.h"
#include "output/lvgl_font.h"
#include "patch/apply_patches.h"
#include "patch/patch_file.h"
#include "patch/proportional_fixes.h"

namespace dotmold {

namespace {

// The output's pixel fixes, from its patch file in the project's folder;
// none without one.
Expected<PatchSet> outputPatches(const ProjectOutput& output,
                                 const std::filesystem::path& projectDirectory) {
    // An empty set stands for no patch file, so the callers apply fixes without asking whether
    // there are any.
    if (output.patch.empty()) return PatchSet();
    Expected<PatchSet> read = readPatchFile((projectDirectory / output.patch).string());
    if (!read) return read.status();
    return read;
}

FontMakerFailure failureAt(std::string key, std::string message) {
    // The key may be empty when the failure is tied to a character instead, as gfxFont does for a
    // code out of range.
    FontMakerFailure failure;
    failure.key = std::move(key);
    failure.message = std::move(message);
    return failure;
}

// A character the font lacks: the project points at its use and names the
// output's font key (a project has no --missing).
FontMakerFailure lackedBy(const GlyphSource& source, char32_t character) {
    FontMakerFailure failure;
    failure.character = character;
    failure.lacking = true;
    failure.source = source.name();
    return failure;
}

// What a maker's step failed with, at the key whose value it depends on.
template <typename T>
MadeFont failedAt(std::string key, const Expected<T>& failed) {
    return failureAt(std::move(key), failed.message());
}

// A GFX font holds one range of codes: the character the range cannot
// reach from the lowest one, if any.
std::optional<char32_t> beyondGfxRange(const std::vector<char32_t>& characters) {
    // This also guards the dereferences below, since minmax_element gives the end iterator for an
    // empty list.
    if (characters.empty()) return std::nullopt;
    const auto [low, high] = std::minmax_element(characters.begin(), characters.end());
    // The span counts both ends and the gaps between them: 'A' (65) with U+4E2D (20013) needs
    // 20013 - 65 + 1 = 19949 codes, though two characters are used. The highest character is the
    // one reported, so after it is taken out another may be named in turn.
    if (*high > 0xFFFF || static_cast<std::size_t>(*high - *low) + 1 > output::kMostGfxCodes) {
        return *high;
    }
    return std::nullopt;
}

MadeFont gfxFont(const ProjectOutput& output, GlyphSource& source, const PatchSet& patches,
                 const std::vector<char32_t>& characters, std::vector<std::string>& warnings) {
    // The range is tested before anything is drawn, as it depends on the characters alone and not
    // on the font.
    if (const std::optional<char32_t> beyond = beyondGfxRange(characters)) {
        FontMakerFailure failure = failureAt(
            "", "a GFX font holds at most " + std::to_string(output::kMostGfxCodes) +
                    " consecutive codes, none above U+FFFF, and this character lies beyond them, "
                    "counted from " +
                    characterLabel(*std::min_element(characters.begin(), characters.end())) +
                    "; take it out, or choose format = \"u8g2\" or \"lvgl\", which hold any "
                    "codes");
        failure.character = beyond;
        return failure;
    }
    Expected<ProportionalFont> drawn = renderProportional(source, characters, MissingGlyphs::Blank);
    if (!drawn) return failedAt("font", drawn);
    // Fixes are kept for the font as the output names it, as for its arrays;
    // a fix draws a glyph the font lacks.
    ProportionalFixes fixes(&patches, output.font, output.size, source);
    applyPatches(fixes, drawn->glyphs);
    // Looked at after the fixes, because a fix can fill a glyph the font lacks; testing earlier
    // would refuse characters that the patch file draws.
    for (const ProportionalGlyph& glyph : drawn->glyphs) {
        if (glyph.missing) return lackedBy(source, glyph.character);
    }
    // Notes are passed on once no glyph is missing, so an output refused above adds none from its
    // drawing.
    for (std::string& warning : drawn->warnings) warnings.push_back(std::move(warning));
    const Expected<output::GfxFont> gfx = output::buildGfxFont(*drawn);
    if (!gfx) return failedAt("size", gfx);
    output::RenderOptions render;
    return output::renderGfxFont(*gfx, output.name, render);
}

// The characters' arrays as `glyphs` writes them: placed in the output's
// cell and layout, fixes applied, in its style, named after the output.
MadeFont glyphArrays(const ProjectOutput& output, GlyphSource& source, const PatchSet& patches,
                     const std::vector<char32_t>& characters, std::vector<std::string>& warnings) {
    // Refused at the 'extra' key, the place in the project where characters can be added without
    // touching the sources.
    if (characters.empty()) {
        return failureAt("extra",
                         "no characters to draw: the sources use none and 'extra' gives none");
    }
    Placement placement{output.size};
    placement.halfwidth = output.halfwidth ? HalfWidth::Auto : HalfWidth::Off;
    placement.overflow = output.overflow;
    // In grey levels the grey glyphs are placed as the one-bit ones would be.
    std::optional<GreyRowPacking> packing;
    // Declared outside the branch because `drawing` refers to it and greyCellLevels reads it after
    // placement; it has to live as long as both uses.
    std::optional<GreyInkSource> grey;
    if (output.bpp > 1) {
        // Asked before drawing, so a layout that cannot hold this many bits a pixel is reported at
        // the bpp key without any glyph being placed.
        Expected<GreyRowPacking> packed = greyArraysPacking(output.layout, output.bpp);
        if (!packed) return failedAt("bpp", packed);
        packing = *packed;
        grey.emplace(source, output.bpp, output.size.height);
    }
    // placeText sees one kind of source either way: the grey wrapper when bpp is above 1, else the
    // font itself.
    GlyphSource& drawing = grey ? static_cast<GlyphSource&>(*grey) : source;
    Expected<GlyphRun> run = placeText(drawing, characters, placement, MissingGlyphs::Blank);
    if (!run) return failedAt("font", run);
    // Under Overflow::Fit, lost ink is a failure that lists the cut characters together; under
    // Overflow::Clip the run goes on with the cut glyphs. The test comes before the fixes, so a
    // fix for a cut glyph does not lift the failure.
    if (output.overflow == Overflow::Fit && !run->cut.empty()) {
        FontMakerFailure failure;
        failure.cut = run->cut;
        failure.source = run->source;
        return failure;
    }
    // A fix draws a glyph the font lacks.
    applyPatches(patches, output.font, placement, run->glyphs);
    // The failure names the font through `source` and not `drawing`, so the message is the same
    // with and without grey levels.
    for (const PlacedGlyph& glyph : run->glyphs) {
        if (glyph.missing) return lackedBy(source, glyph.character);
    }
    for (std::string& warning : run->warnings) warnings.push_back(std::move(warning));
    GlyphsWriting writing;
    // A style that does not parse falls back to the default one instead of failing here.
    writing.style = output::parseStyle(output.style).value_or(output::kDefaultStyle);
    // An output named "menu" gets array names that start with "menu_".
    writing.render.prefix = output.name + "_";
    GlyphArrays arrays{{}, output.layout, output.size};
    // The levels are worked out from the placed run, so this must stay ahead of the move below
    // that empties the run's glyphs.
    if (grey) {
        arrays.grey = packing;
        arrays.levels = greyCellLevels(*grey, *run);
    }
    arrays.glyphs = std::move(run->glyphs);
    Expected<GlyphsText> text = writeGlyphs(arrays, writing);
    if (!text) return failedAt("size", text);
    return std::move(text->source);
}

FontFormat fontFormatOf(OutputFormat format) {
    // Arrays and GFX outputs do not reach this switch, since projectFontMaker returns for them
    // earlier; the default therefore serves BDF.
    switch (format) {
        case OutputFormat::U8g2:
            return FontFormat::U8g2;
        case OutputFormat::Lvgl:
            return FontFormat::Lvgl;
        case OutputFormat::LvglBinary:
            return FontFormat::LvglBinary;
        default:
            return FontFormat::Bdf;
    }
}

// The Hzk16 font file with the 8x16 ASCII font file beside it for ASCII: 96
// glyphs from the space, 16 row bytes each, bit 7 the leftmost pixel, 8
// pixels wide on the Hzk16 glyphs' baseline (the cell's bottom edge).
class Hzk16WithAscii final : public GlyphSource {
  public:
    Hzk16WithAscii(std::unique_ptr<GlyphSource> hzk, std::shared_ptr<const std::string> ascii)
        : hzk_(std::move(hzk)), ascii_(std::move(ascii)) {}

    std::optional<Ink> ink(char32_t character) override {
        if (!isAscii(character)) return hzk_->ink(character);
        return inkOf(asciiDrawing(character), 0, 0, kAsciiWidth);
    }

    std::optional<FontGlyph> glyph(char32_t character) override {
        if (!isAscii(character)) return hzk_->glyph(character);
        // The bearing is counted up from the cell's bottom edge: ink whose top row is 2 gets 16 -
        // 2 = 14. A character without ink, such as an empty space record, returns early with its 8
        // pixel advance and no drawing, so text still moves on.
        const Ink drawn = inkOf(asciiDrawing(character), 0, 0, kAsciiWidth);
        FontGlyph glyph;
        glyph.advance = kAsciiWidth;
        if (drawn.pixels.height() == 0) return glyph;
        glyph.bearingX = drawn.left;
        glyph.bearingY = kAsciiHeight - drawn.top;
        glyph.ink = drawn.pixels;
        return glyph;
    }

    // Metrics, family and the parallel drawing answer come from the Hzk16 source, also when ASCII
    // is present.
    FontMetrics metrics() const override { return hzk_->metrics(); }
    std::string family() const override { return hzk_->family(); }
    // As a subset output names it.
    std::string name() const override { return "the Hzk16 font file"; }
    bool copiesDrawInParallel() const override { return hzk_->copiesDrawInParallel(); }

    Expected<std::unique_ptr<GlyphSource>> copy() const override {
        // The Hzk16 source is copied, while the ASCII bytes are shared between the copies. They
        // are const, so copies can read them at the same time without a lock.
        Expected<std::unique_ptr<GlyphSource>> hzk = hzk_->copy();
        if (!hzk) return hzk;
        return std::unique_ptr<GlyphSource>(new Hzk16WithAscii(std::move(*hzk), ascii_));
    }

  private:
    static constexpr int kAsciiWidth = 8;
    static constexpr int kAsciiHeight = 16;

    bool isAscii(char32_t character) const {
        // Without an ASCII file this is false for every character, which sends ASCII to the Hzk16
        // source and keeps asciiDrawing from using a null pointer. 0x7F is left out although the
        // file has a record for it.
        return ascii_ && character >= 0x20 && character < 0x7F;
    }

    PixelGrid asciiDrawing(char32_t character) const {
        PixelGrid pixels(kAsciiWidth, kAsciiHeight);
        // '0' is 0x30, so its record starts at (48 - 32) * 16 = 256. isAscii must have accepted
        // the character first.
        const std::size_t record = (static_cast<std::size_t>(character) - 0x20) * kAsciiHeight;
        for (int y = 0; y < kAsciiHeight; ++y) {
            const auto row = static_cast<unsigned char>((*ascii_)[record + y]);
            // Column 0 takes bit 7 and column 7 takes bit 0, so a row byte of 0x81 sets the two
            // outer pixels.
            for (int x = 0; x < kAsciiWidth; ++x) pixels.set(x, y, ((row >> (7 - x)) & 1) != 0);
        }
        return pixels;
    }

    std::unique_ptr<GlyphSource> hzk_;
    std::shared_ptr<const std::string> ascii_;  // null: no ASCII file, no ASCII glyphs
};

// The Hzk16 font file of the application directory, with its 8x16 ASCII font
// file when there is one.
Expected<std::unique_ptr<GlyphSource>> openHzk16(const std::filesystem::path& directory) {
    Expected<std::unique_ptr<GlyphSource>> hzk =
        openHzkImage(applicationFilePath(directory, kHzk16FileName), CellSize{16, 16});
    if (!hzk) return hzk;
    const std::string asciiFile = applicationFilePath(directory, kAscii8x16FileName);
    std::error_code error;
    // With an error code given, exists does not throw, and a path that cannot be examined counts
    // as no file. A file that exists but cannot be read or has the wrong size is a failure below,
    // not a silent loss of ASCII.
    if (!std::filesystem::exists(asciiFile, error)) {
        return std::unique_ptr<GlyphSource>(new Hzk16WithAscii(std::move(*hzk), nullptr));
    }
    Expected<std::string> read = readFileWithin(asciiFile, kFontLimit);
    if (!read) return read.status();
    if (read->size() != kAscii8x16Size) {
        return Expected<std::unique_ptr<GlyphSource>>::failure(
            "the 8x16 ASCII font file " + asciiFile + " holds " + std::to_string(read->size()) +
            " bytes, not " + std::to_string(kAscii8x16Size));
    }
    return std::unique_ptr<GlyphSource>(
        new Hzk16WithAscii(std::move(*hzk), std::make_shared<const std::string>(std::move(*read))));
}

}  // namespace

Expected<std::unique_ptr<GlyphSource>> openProjectFont(
    const std::string& font, CellSize size, Hinting hinting, const std::filesystem::path& directory,
    const std::filesystem::path& projectDirectory) {
    if (font == "hzk16") {
        if (size != CellSize{16, 16}) {
            return Expected<std::unique_ptr<GlyphSource>>::failure(
                "the Hzk16 font file holds 16x16 glyphs, not " + cellSizeName(size) +
                " (name another font)");
        }
        return openHzk16(directory);
    }
    std::error_code error;
    // Joining with an absolute path gives that path alone, so a font outside the project's folder
    // can be named in full.
    const std::filesystem::path file = projectDirectory / font;
    if (!font.empty() && std::filesystem::is_regular_file(file, error)) {
        // An Hzk image is opened without the hinting, which applies to outline fonts. A name that
        // is no regular file falls through to the last line unchanged.
        return namesHzkImage(file.string()) ? openHzkImage(file.string(), size)
                                            : openGlyphSource(file.string(), size, hinting);
    }
    return openGlyphSource(font, size, hinting);
}

FontMaker projectFontMaker(const std::filesystem::path& directory,
                           const std::filesystem::path& projectDirectory,
                           std::optional<Hinting> hinting,
                           std::shared_ptr<std::vector<std::string>> warnings) {
    // Captured by value because the maker is called after this function has returned; the caller
    // keeps its own pointer to the same list of warnings.
    return [directory, projectDirectory, hinting, warnings](
               const ProjectOutput& output, const std::vector<char32_t>& characters) -> MadeFont {
        const Hinting used = hinting.value_or(output.hinting);
        // Read before the font is opened, so when both are bad the patch key is the one reported.
        const Expected<PatchSet> patches = outputPatches(output, projectDirectory);
        if (!patches) return failedAt("patch", patches);
        Expected<std::unique_ptr<GlyphSource>> source =
            openProjectFont(output.font, output.size, used, directory, projectDirectory);
        if (!source) return failedAt("font", source);
        if (output.format == OutputFormat::Arrays) {
            return glyphArrays(output, **source, *patches, characters, *warnings);
        }
        if (output.format == OutputFormat::Gfx) {
            return gfxFont(output, **source, *patches, characters, *warnings);
        }
        FontFormatRequest request;
        request.font = output.font;
        // The cell's height sets the size the font is drawn at, and its width is passed on as the
        // cell width.
        request.pixelSize = output.size.height;
        request.cellWidth = output.size.width;
        request.characters = characters;
        request.bpp = output.bpp;
        request.hinting = used;
        // A glyph the font lacks (and no fix draws) is found below, to be
        // pointed at where it is used.
        request.missing = MissingGlyphs::Blank;
        ProportionalFixes fixes(&*patches, output.font, output.size, **source);
        std::vector<std::string> notes;
        Expected<output::BitmapFont> drawn = renderBitmapFont(**source, request, fixes, notes);
        if (!drawn) return failedAt("font", drawn);
        // The characters asked for are looked up in the drawn font, and the first one without a
        // glyph ends the output.
        for (char32_t character : characters) {
            if (!drawn->find(character)) return lackedBy(**source, character);
        }
        for (std::string& note : notes) warnings->push_back(std::move(note));
        // Any value other than the two spelled here means no compression.
        const output::LvglCompression compression =
            output.compress == "rle"                ? output::LvglCompression::Rle
            : output.compress == "rle-no-prefilter" ? output::LvglCompression::RleNoPrefilter
                                                    : output::LvglCompression::None;
        FontFormatOptions options;
        options.name = output.name;
        // 8 selects LVGL 8, and any other number selects LVGL 9.
        options.lvgl = output.lvgl == 8 ? output::LvglVersion::V8 : output::LvglVersion::V9;
        options.lvglCompression = compression;
        bool needsLarge = false;
        // The writer reports back through this pointer, so the flag has to be a local that
        // outlives the call to writeFontFormat.
        options.lvglNeedsLarge = &needsLarge;
        Expected<std::string> written =
            writeFontFormat(*drawn, fontFormatOf(output.format), options);
        if (!written) return failedAt("size", written);
        // The note is given for the binary format alone; the other formats ignore the flag here.
        if (output.format == OutputFormat::LvglBinary && needsLarge) {
            warnings->push_back("output '" + output.name +
                                "': the font's bitmap passes 1 MB: LVGL loads it only with "
                                "LV_FONT_FMT_TXT_LARGE set to 1 in lv_conf.h");
        }
        return std::move(*written);
    };
}

}  // namespace dotmold
