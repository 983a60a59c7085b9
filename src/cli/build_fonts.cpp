#include "cli/build_fonts.h"

#include "engine/glyph_source.h"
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

std::string fontChoice(const std::string& font, const std::filesystem::path& projectDirectory) {
    if (font.empty()) return font;
    std::error_code error;
    const std::filesystem::path file = projectDirectory / font;
    return std::filesystem::is_regular_file(file, error) ? file.string() : font;
}

// The output's pixel fixes, from its patch file in the project's folder;
// none without one.
Expected<PatchSet> outputPatches(const ProjectOutput& output,
                                 const std::filesystem::path& projectDirectory) {
    if (output.patch.empty()) return PatchSet();
    Expected<PatchSet> read = readPatchFile((projectDirectory / output.patch).string());
    if (!read) return Status::failure("output '" + output.name + "': " + read.message());
    return read;
}

// A project has no --missing: the way out is the output's font key, at its
// line, or the key to add to the output's table.
std::string missingGlyphWayOut(const ProjectOutput& output, const std::string& projectFile) {
    const int line = output.lineOf("font");
    if (output.keyLines.contains("font")) {
        return "choose another font for the output (" + projectFile + ":" + std::to_string(line) +
               ": font = \"" + output.font + "\")";
    }
    return "give the output a font that has it (font = \"...\" in its table at " + projectFile +
           ":" + std::to_string(line) + ")";
}

Expected<std::string> gfxFont(const ProjectOutput& output, const std::string& projectFile,
                              GlyphSource& source, const PatchSet& patches,
                              const std::vector<char32_t>& characters,
                              std::vector<std::string>& warnings) {
    Expected<ProportionalFont> drawn = renderProportional(source, characters, MissingGlyphs::Blank);
    if (!drawn) return drawn.status();
    for (const ProportionalGlyph& glyph : drawn->glyphs) {
        if (glyph.missing) {
            return Status::failure(source.name() + " has no glyph of " +
                                   characterLabel(glyph.character) + "; " +
                                   missingGlyphWayOut(output, projectFile));
        }
    }
    // Fixes are kept for the font as the output names it, as for its arrays.
    ProportionalFixes fixes(&patches, output.font, output.size, source);
    applyPatches(fixes, drawn->glyphs);
    for (std::string& warning : drawn->warnings) warnings.push_back(std::move(warning));
    const Expected<output::GfxFont> gfx = output::buildGfxFont(*drawn);
    if (!gfx) return gfx.status();
    output::RenderOptions render;
    return output::renderGfxFont(*gfx, output.name, render);
}

// The characters' arrays as `glyphs` writes them: placed in the output's
// cell and layout, fixes applied, in its style, named after the output.
Expected<std::string> glyphArrays(const ProjectOutput& output, const std::string& projectFile,
                                  GlyphSource& source, const PatchSet& patches,
                                  const std::vector<char32_t>& characters,
                                  std::vector<std::string>& warnings) {
    if (characters.empty()) {
        return Expected<std::string>::failure(
            "no characters to draw: the sources use none and 'extra' gives none");
    }
    Placement placement{output.size};
    placement.halfwidth = output.halfwidth ? HalfWidth::Auto : HalfWidth::Off;
    placement.overflow = output.overflow;
    Expected<GlyphRun> run = placeText(source, characters, placement, MissingGlyphs::Blank);
    if (!run) return run.status();
    for (std::size_t k = 0; k < run->glyphs.size(); ++k) {
        if (run->glyphs[k].missing) {
            return Status::failure(source.name() + " has no glyph of " +
                                   characterLabel(run->glyphs[k].character) + "; " +
                                   missingGlyphWayOut(output, projectFile));
        }
    }
    if (output.overflow == Overflow::Fit && !run->cut.empty()) {
        return Expected<std::string>::failure(
            "the ink of " + characterList(run->cut) + " does not fit the " +
            cellSizeName(output.size) + " cell in " + run->source +
            "; give a larger size, another font, or overflow = \"clip\" in the output to cut "
            "it off");
    }
    applyPatches(patches, output.font, placement, run->glyphs);
    for (std::string& warning : run->warnings) warnings.push_back(std::move(warning));
    GlyphsWriting writing;
    writing.style = output::parseStyle(output.style).value_or(output::kDefaultStyle);
    writing.render.prefix = output.name + "_";
    Expected<GlyphsText> text =
        writeGlyphs(GlyphArrays{std::move(run->glyphs), output.layout, output.size}, writing);
    if (!text) return text.status();
    return std::move(text->source);
}

FontFormat fontFormatOf(OutputFormat format) {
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

}  // namespace

FontMaker projectFontMaker(const std::filesystem::path& projectDirectory,
                           const std::string& projectFile, std::optional<Hinting> hinting,
                           std::shared_ptr<std::vector<std::string>> warnings) {
    return [projectDirectory, projectFile, hinting, warnings](
               const ProjectOutput& output,
               const std::vector<char32_t>& characters) -> Expected<std::string> {
        const std::string font = fontChoice(output.font, projectDirectory);
        const Hinting used = hinting.value_or(output.hinting);
        const Expected<PatchSet> patches = outputPatches(output, projectDirectory);
        if (!patches) return patches.status();
        Expected<std::unique_ptr<GlyphSource>> source = openGlyphSource(font, output.size, used);
        if (!source) return source.status();
        if (output.format == OutputFormat::Arrays) {
            return glyphArrays(output, projectFile, **source, *patches, characters, *warnings);
        }
        if (output.format == OutputFormat::Gfx) {
            return gfxFont(output, projectFile, **source, *patches, characters, *warnings);
        }
        FontFormatRequest request;
        request.font = font;
        request.pixelSize = output.size.height;
        request.cellWidth = output.size.width;
        request.characters = characters;
        request.bpp = output.bpp;
        request.hinting = used;
        request.missingWayOut = missingGlyphWayOut(output, projectFile);
        ProportionalFixes fixes(&*patches, output.font, output.size, **source);
        Expected<output::BitmapFont> drawn = renderBitmapFont(**source, request, fixes, *warnings);
        if (!drawn) return drawn.status();
        if (output.format == OutputFormat::LvglBinary && output::lvglNeedsLarge(*drawn)) {
            warnings->push_back("output '" + output.name +
                                "': the font's bitmap passes 1 MB: LVGL loads it only with "
                                "LV_FONT_FMT_TXT_LARGE set to 1 in lv_conf.h");
        }
        FontFormatOptions options;
        options.name = output.name;
        options.lvgl = output.lvgl == 8 ? output::LvglVersion::V8 : output::LvglVersion::V9;
        return writeFontFormat(*drawn, fontFormatOf(output.format), options);
    };
}

}  // namespace dotmold
