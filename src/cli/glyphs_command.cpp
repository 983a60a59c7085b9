/*
 * Turns the text given to the glyphs subcommand into C arrays, an Adafruit GFX font or a u8g2,
 * LVGL or BDF font. The options are bound to members that the CLI11 parse fills, so addOptions has
 * to come before run, which reads those members and dereferences the option objects made there.
 * run builds a GlyphsJob from the options and the text, settles the output options, then splits:
 * font formats take a path of their own, while arrays and GFX fonts stay in run. Both paths hand
 * the job to runGlyphsJob and print its warnings before they write the result.
 */
#include "cli/glyphs_command.h"

#include <CLI/CLI.hpp>

#include "cli/common_options.h"
#include "cli/exit_status.h"
#include "cli/input_text.h"
#include "cli/layout_options.h"
#include "cli/output_options.h"
#include "cli/output_text.h"
#include "cli/usage.h"
#include "core/files.h"
#include "engine/glyph_source.h"
#include "engine/grey_levels.h"
#include "jobs/font_format_output.h"
#include "jobs/glyphs_job.h"
#include "output/lvgl_font.h"
#include "patch/patch_file.h"

namespace dotmold {

namespace {

class GlyphsCommandImpl final : public Command {
  public:
    std::string helpFooter() const override {
        return layoutsHelp() +
               "\nExamples:\n"
               "  dotmold-cli glyphs --size 12 --display SSD1306 中文\n"
               "  dotmold-cli glyphs --font \"WenQuanYi Zen Hei\" --size 24 --art 中\n"
               "  dotmold-cli glyphs --font Hzk16.fnb --order column-lsb 中\n";
    }

    // CLI11 writes to the strings bound here while it parses, so this object has to stay in place
    // until parsing is over. An option that is not given leaves its string empty and its count()
    // at 0, and the methods below test count() to see whether there is a value to check. The help
    // lists options in the order they are registered, so moving a line here moves it in the help
    // too.
    void addOptions(CLI::App& app) override {
        app.description(
            "Write one C array per character of TEXT (each character once, in order), with a\n"
            "comment naming the character, its code, the size and the layout. Glyphs come\n"
            "from any installed font or font file (TTF, OTF, TTC, PCF, BDF) or an HZK image.\n"
            "Placement: the font's em is the cell's height (a bitmap font needs a strike of\n"
            "that size); the ink is centred across the cell; all glyphs share one baseline,\n"
            "placed so that the ink of the ideographs 国中永是 is centred in the cell (a font\n"
            "without them: its line centred when it fits, else the baseline round(0.12 x\n"
            "height) rows above the bottom), then moved as little as lets the ink of the\n"
            "whole text fit. Narrow characters (ASCII) get half-width cells (8x16 beside\n"
            "16x16), one too wide for it the whole cell. Where the ink cannot fit, a\n"
            "scalable font is drawn smaller until it does; else the command fails naming\n"
            "the characters (--overflow clip cuts them off with a warning instead).");
        addValueOption(app, "--font", font_, "F",
                       "a fontconfig name (\"WenQuanYi Zen Hei\"), a font file,\n"
                       "or an HZK image (hzk:FILE, or a file named *.fnb, *.hzk\n"
                       "or hzk*). Default: WenQuanYi Bitmap Song where it has\n"
                       "the size, else WenQuanYi Zen Hei");
        size_ = addValueOption(app, "--size", sizeText_, "WxH",
                               "the cell, WxH or N for NxN, from 5x7 to 64x64\n"
                               "(default 16x16)");
        // The option sets register their own options when they are constructed, so the place of
        // this line among the others also sets where the layout options stand in the help.
        layout_ = std::make_unique<LayoutOptionSet>(app);
        proportional_ = app.add_flag("--proportional")
                            ->description(
                                "trim each glyph to its ink and one blank column\n"
                                "after it; write the tables gm_width[] and gm_offset[]");
        offset_ = addValueOption(app, "--offset", offsetText_, "X,Y",
                                 "move the ink X columns right and Y rows down");
        halfwidth_ = addValueOption(app, "--halfwidth", halfwidthText_, "auto|off",
                                    "auto (default): narrow characters (ASCII, East Asian\n"
                                    "Width narrow or half-width) in half-width cells, 8x16\n"
                                    "beside 16x16; off: every character in the whole cell");
        overflow_ = addValueOption(app, "--overflow", overflowText_, "fit|clip",
                                   "ink that leaves the cell: fit (default) moves the\n"
                                   "baseline or draws the font smaller so none is cut,\n"
                                   "else fails naming the characters; clip cuts it off\n"
                                   "with a warning");
        missing_ = addValueOption(app, "--missing", missingText_, "error|blank",
                                  "a character the font lacks: an error (default), or\n"
                                  "a blank glyph and a line on standard error");
        hinting_ = std::make_unique<HintingOption>(app);
        art_ = app.add_flag("--art")->description("draw each glyph in comments above its bytes");
        format_ = addValueOption(app, "--format", formatText_, "FORMAT",
                                 "arrays (default): one array a character, in --style;\n"
                                 "gfx: an Adafruit GFX font (GFXfont, GFXglyph, the\n"
                                 "bitmap), best with --proportional; --name and --static\n"
                                 "apply, the codes must lie in one range of 256;\n"
                                 "u8g2: a u8g2 font for u8g2_SetFont (C source);\n"
                                 "lvgl: an LVGL C font (lv_font_t, see --lvgl);\n"
                                 "lvgl-bin: an LVGL binary font for lv_font_load;\n"
                                 "bdf: a BDF 2.1 font. The font formats are\n"
                                 "proportional with the font's own metrics, at an em of\n"
                                 "the --size height; --name names the font");
        lvgl_ = addValueOption(app, "--lvgl", lvglText_, "8|9",
                               "the LVGL version of --format lvgl (default 9)");
        lvglCompress_ =
            addValueOption(app, "--lvgl-compress", lvglCompressText_, "none|rle|rle-no-prefilter",
                           "the bitmaps of --format lvgl and lvgl-bin at --bpp 2, 4\n"
                           "or 8: none (default, raw), rle (run-length coded, each\n"
                           "row XORed with the one above, as lv_font_conv writes\n"
                           "them), rle-no-prefilter (run-length coded as they are)");
        bpp_ = addValueOption(app, "--bpp", bppText_, "N",
                              "bits a pixel: 1 (default), or 2, 4 or 8 grey levels\n"
                              "(the font's coverage) for the arrays, packed row by row\n"
                              "(--layout rows-msb, the first pixel in the high bits, or\n"
                              "rows-lsb), and for --format lvgl and lvgl-bin");
        fontFile_ = addValueOption(app, "--output", fontFileText_, "FILE",
                                   "write the font of --format u8g2, lvgl, lvgl-bin or bdf\n"
                                   "to FILE, whole and atomically, instead of standard output");
        output_ = std::make_unique<OutputOptionSet>(app, true);
        patch_ = addValueOption(app, "--patch", patchFile_, "FILE",
                                "apply the pixel fixes of a patch file (as the\n"
                                "workbench writes it) kept for --font at --size");
        inputFile_ = std::make_unique<InputFileOption>(app);
        inputEncoding_ = std::make_unique<EncodingOption>(
            app, "--input-encoding", "utf-8 (default) or gbk, for --input-file");
    }

    // Trouble with the options or the input text ends in commandUsageError; trouble with the patch
    // file, the drawing or the writing ends in commandFailure. The checks run in a fixed order, so
    // of several mistakes the first one met is reported.
    int run(CommandRun& run) override {
        Expected<GlyphsJob> job = makeJob(run);
        if (!job) return commandUsageError(run.err, GlyphsCommand::kInfo, job.message());
        // Starts as an empty set so that it holds a value before --patch is looked at. The job
        // gets a pointer to the set inside this local, not a copy, so the variable has to stay
        // alive and in place until runGlyphsJob has returned, on the font path as well.
        Expected<PatchSet> patches = PatchSet();
        if (patch_->count() > 0) {
            patches = readPatchFile(patchFile_);
            if (!patches) return commandFailure(run.err, patches.message());
            job->patches = &patches.value();
        }
        // Has to come before the branches on the format. It refuses an unknown --format name, so
        // afterwards a name that parseFontFormat does not know can only be arrays, gfx or no
        // option at all.
        Expected<OutputOptions> shape = outputOptions(run);
        if (!shape) return commandUsageError(run.err, GlyphsCommand::kInfo, shape.message());
        // Null unless --display names a grey display. Such a display fixes the depth and the pixel
        // order of the arrays, so the combination with a GFX font or a font format is refused
        // before either path starts.
        const GreyDisplay* greyDisplay = findGreyDisplay(layout_->displayName());
        if (greyDisplay && (gfx() || parseFontFormat(formatText_))) {
            return commandUsageError(run.err, GlyphsCommand::kInfo,
                                     std::string("--display ") + greyDisplay->name +
                                         " is a grey display for the arrays (--bpp " +
                                         std::to_string(greyDisplay->packing.bpp) +
                                         "); a font format takes no --display");
        }
        // The font path ends the run here. It does not go through writingOf or encodeOutput, since
        // the format itself decides what the result looks like.
        if (const std::optional<FontFormat> format = parseFontFormat(formatText_)) {
            return runFontFormat(run, *job, *shape, *format);
        }
        // Reached by arrays and GFX fonts alone. Their source goes to standard output, so a file
        // named with --output is refused instead of being dropped silently.
        if (fontFile_->count() > 0) {
            return commandUsageError(run.err, GlyphsCommand::kInfo,
                                     "--output writes the font of --format u8g2, lvgl, lvgl-bin "
                                     "or bdf; arrays and GFX fonts go to standard output");
        }
        const Encoding encoding = run.global.outputEncoding;
        // Replaces the whole writing part of the job, so it has to stay ahead of the lines below
        // that set the bits a pixel; after them it would wipe out their value.
        job->writing = writingOf(*shape, encoding);
        if (greyDisplay) {
            job->writing.bpp = greyDisplay->packing.bpp;
            // The display decides the depth and --bpp may only repeat it: for a display packed at
            // 4 bits, --bpp 4 passes and --bpp 2 is refused. The option's text is compared, not a
            // parsed number.
            if (bpp_->count() > 0 && bppText_ != std::to_string(greyDisplay->packing.bpp)) {
                return commandUsageError(run.err, GlyphsCommand::kInfo,
                                         std::string("the ") + greyDisplay->name + " takes " +
                                             std::to_string(greyDisplay->packing.bpp) +
                                             " bits a pixel, not --bpp " + bppText_);
            }
        } else if (bpp_->count() > 0) {
            Expected<int> bpp = parseBppOption(bppText_);
            if (!bpp) return commandUsageError(run.err, GlyphsCommand::kInfo, bpp.message());
            // An explicit --bpp 1 is accepted with a GFX font because it states what the format is
            // anyway.
            if (gfx() && *bpp != 1) {
                return commandUsageError(run.err, GlyphsCommand::kInfo,
                                         "an Adafruit GFX font is one bit a pixel: --format gfx "
                                         "takes no --bpp " +
                                             bppText_);
            }
            // Asks only whether the chosen layout can carry grey pixels at this depth. The packing
            // that comes back is not kept; the job receives the layout and the depth separately.
            if (*bpp > 1 && !gfx()) {
                const Expected<GreyRowPacking> packing = greyArraysPacking(job->layout, *bpp);
                if (!packing) {
                    return commandUsageError(run.err, GlyphsCommand::kInfo, packing.message());
                }
            }
            job->writing.bpp = *bpp;
        }
        // A GFX font is proportional and whole; its cells are only previewed.
        if (gfx() && overflow_->count() == 0) job->placement.overflow = Overflow::Clip;
        Expected<GlyphsOutput> output = runGlyphsJob(*job);
        if (!output) return commandFailure(run.err, output.message());
        // Warnings go to standard error and do not change the exit status, so standard output
        // holds nothing but the source and can be redirected to a file.
        for (const std::string& warning : output->warnings) {
            reportLine(run.err, std::string(kProgramName) + ": warning: " + warning, encoding);
        }
        // The source and the header are both converted before either is written. A conversion that
        // fails therefore stops the command with no header file left behind and nothing on
        // standard output.
        Expected<std::string> text = encodeOutput(std::move(output->text.source), encoding);
        if (!text) return commandFailure(run.err, text.message());
        if (output->text.header && shape->headerFile) {
            Expected<std::string> header = encodeOutput(std::move(*output->text.header), encoding);
            if (!header) return commandFailure(run.err, header.message());
            // The header is written before the source is printed, so that a header that cannot be
            // written does not leave the user with a source that includes it.
            const Status written = writeFileAtomically(
                *shape->headerFile,
                std::span(reinterpret_cast<const std::uint8_t*>(header->data()), header->size()));
            if (!written.ok()) return commandFailure(run.err, written.message());
        }
        return writeResult(run.out, run.err, *text);
    }

  private:
    bool gfx() const { return format_->count() > 0 && formatText_ == "gfx"; }

    // Starts from the global output options and lays the command's own over them. The order of the
    // steps matters: the format name is checked before any rule that depends on it, font formats
    // leave before the style rules, and a GFX font has its style set before checkOutputOptions
    // sees it.
    Expected<OutputOptions> outputOptions(const CommandRun& run) const {
        OutputOptions options = run.global.output;
        if (Status collected = output_->collect(options); !collected.ok()) return collected;
        if (format_->count() > 0 && formatText_ != "arrays" && formatText_ != "gfx" &&
            !parseFontFormat(formatText_)) {
            return Expected<OutputOptions>::failure(
                "--format takes arrays, gfx, u8g2, lvgl, lvgl-bin or bdf, not '" + formatText_ +
                "'");
        }
        if (parseFontFormat(formatText_)) return options;
        if (gfx()) {
            // An Arduino style passes because it is what gets set below anyway. The default style
            // passes too, since this comparison cannot tell it from no --style at all. Another
            // style is refused rather than replaced without a word.
            if (options.style != output::kDefaultStyle && options.style != output::Style::Arduino) {
                return Expected<OutputOptions>::failure(
                    "--format gfx writes an Adafruit GFX font for Arduino: it takes no --style " +
                    std::string(output::styleName(options.style)));
            }
            if (options.headerFile) {
                return Expected<OutputOptions>::failure(
                    "--format gfx writes a file to include (with --static) or to compile as it "
                    "is: it has no --header");
            }
            options.style = output::Style::Arduino;  // what its --name and --static mean
        }
        // Runs last so that it judges the style that will be used: for --format gfx that is
        // Arduino, not the default the user left in place.
        if (Status suited = checkOutputOptions(GlyphsCommand::kInfo, options, true); !suited.ok())
            return suited;
        return options;
    }

    // A whole font of the text's characters in one of the font formats.
    int runFontFormat(CommandRun& run, GlyphsJob& job, const OutputOptions& shape,
                      FontFormat format) const {
        // The list of characters is not used further. The call is made so that text which cannot
        // be turned into code points is reported as a usage error, and not later as a failure of
        // the job.
        const Expected<std::vector<char32_t>> characters = codePoints(job.text);
        if (!characters)
            return commandUsageError(run.err, GlyphsCommand::kInfo, characters.message());
        job.writing.format = glyphsFormatOf(format);
        // Of the output options only the prefix and the file-local flag are carried over. The job
        // is the caller's own, completed in place here, and run does not touch it again after this
        // call.
        job.writing.render.prefix = shape.prefix;
        job.writing.render.fileLocal = shape.fileLocal;
        // The text has to be exactly 8 or 9. Without the option, the version already in the job's
        // writing options stays.
        if (lvgl_->count() > 0) {
            if (lvglText_ != "8" && lvglText_ != "9") {
                return commandUsageError(run.err, GlyphsCommand::kInfo,
                                         "--lvgl takes 8 or 9, not '" + lvglText_ + "'");
            }
            job.writing.lvgl = lvglText_ == "8" ? output::LvglVersion::V8 : output::LvglVersion::V9;
        }
        if (lvglCompress_->count() > 0) {
            const std::optional<output::LvglCompression> compression =
                lvglCompressionOf(lvglCompressText_);
            // The name is checked before the format, so a misspelt name is reported as such
            // whatever the format. A valid name, none included, is then refused for u8g2 and bdf.
            if (!compression) {
                return commandUsageError(run.err, GlyphsCommand::kInfo,
                                         "--lvgl-compress takes none, rle or rle-no-prefilter, "
                                         "not '" +
                                             lvglCompressText_ + "'");
            }
            if (format != FontFormat::Lvgl && format != FontFormat::LvglBinary) {
                return commandUsageError(run.err, GlyphsCommand::kInfo,
                                         "--lvgl-compress is for --format lvgl and lvgl-bin");
            }
            job.writing.lvglCompression = *compression;
        }
        // Unlike the arrays in run, no check against the layout is made here; the depth goes to
        // the job with the format.
        if (bpp_->count() > 0) {
            Expected<int> bpp = parseBppOption(bppText_);
            if (!bpp) return commandUsageError(run.err, GlyphsCommand::kInfo, bpp.message());
            job.writing.bpp = *bpp;
        }
        Expected<GlyphsOutput> output = runGlyphsJob(job);
        if (!output) return commandFailure(run.err, output.message());
        for (const std::string& warning : output->warnings) {
            reportLine(run.err, std::string(kProgramName) + ": warning: " + warning,
                       run.global.outputEncoding);
        }
        // These bytes go out as they are, without encodeOutput: lvgl-bin is binary data, and
        // recoding it as text would damage it. The output encoding serves the warnings alone on
        // this path.
        const std::string& bytes = output->text.source;
        // A note and not a failure: the font is still written and the exit status stays the same.
        // It goes to standard error, which keeps it out of a font sent to standard output.
        if (output->lvglNeedsLarge) {
            run.err << kProgramName
                    << ": note: the font's bitmap passes 1 MB: LVGL loads it only with "
                       "LV_FONT_FMT_TXT_LARGE set to 1 in lv_conf.h\n";
        }
        // Without --output the font goes to standard output. With it, the file gets the string's
        // full size in bytes, so zero bytes inside a binary font do not cut it short.
        if (fontFile_->count() == 0) return writeResult(run.out, run.err, bytes);
        const Status written = writeFileAtomically(
            fontFileText_,
            std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
        if (!written.ok()) return commandFailure(run.err, written.message());
        return kExitSuccess;
    }

    // An unknown name gives an empty result, which runFontFormat turns into a usage error that
    // lists the accepted names.
    static std::optional<output::LvglCompression> lvglCompressionOf(const std::string& name) {
        if (name == "none") return output::LvglCompression::None;
        if (name == "rle") return output::LvglCompression::Rle;
        if (name == "rle-no-prefilter") return output::LvglCompression::RleNoPrefilter;
        return std::nullopt;
    }

    static GlyphsFormat glyphsFormatOf(FontFormat format) {
        // There is no default case, so that a compiler can warn when a new font format is not
        // handled here. The return after the switch covers a value outside the listed ones, which
        // C++ allows an enum to hold.
        switch (format) {
            case FontFormat::U8g2:
                return GlyphsFormat::U8g2;
            case FontFormat::Lvgl:
                return GlyphsFormat::Lvgl;
            case FontFormat::LvglBinary:
                return GlyphsFormat::LvglBinary;
            case FontFormat::Bdf:
                return GlyphsFormat::Bdf;
        }
        return GlyphsFormat::Bdf;
    }

    // Used for arrays and GFX fonts. The bits a pixel are not set here, because they can depend on
    // the display; run adds them afterwards.
    GlyphsWriting writingOf(const OutputOptions& shape, Encoding encoding) const {
        GlyphsWriting writing;
        writing.format = gfx() ? GlyphsFormat::Gfx : GlyphsFormat::Arrays;
        writing.style = shape.style;
        // The second argument is true just for arrays written in GBK. For a GFX font it is false
        // whatever the output encoding is.
        writing.render = renderOptions(shape, !gfx() && encoding == Encoding::Gbk);
        // The source carries what includeName makes of the path, while run writes the header to
        // the full path kept in the output options.
        if (shape.headerFile) writing.header = includeName(*shape.headerFile);
        return writing;
    }

    // Returns the first error it meets. The text is read last, so a wrong option is reported
    // without the input file being opened. The writing options and the patches are left for run to
    // fill in.
    Expected<GlyphsJob> makeJob(const CommandRun& run) const {
        GlyphsJob job;
        job.font = font_;
        // Starting values that --halfwidth and --overflow replace further down. For a GFX font
        // without --overflow, run later changes the overflow rule to clip.
        job.placement.halfwidth = HalfWidth::Auto;
        job.placement.overflow = Overflow::Fit;
        if (size_->count() > 0) {
            Expected<CellSize> size = cellSizeOption(sizeText_);
            if (!size) return size.status();
            job.placement.cell = *size;
        }
        if (const GreyDisplay* grey = findGreyDisplay(layout_->displayName())) {
            // This branch does not ask layout_ for its value, as the display's packing takes the
            // place of a layout, so the rule of at most one layout choice is checked by itself.
            if (Status one = layout_->atMostOne(); !one.ok()) return one;
            job.layout = Layout{};  // rows, 8-bit: the grey packing's
            // At 4 bits a pixel, most significant first puts the first pixel of a byte in bits 7
            // to 4, and least significant first puts it in bits 3 to 0.
            job.layout.bitOrder = grey->packing.lowFirst ? BitOrder::LsbFirst : BitOrder::MsbFirst;
        } else {
            Expected<Layout> layout = layout_->value(run.global);
            if (!layout) return layout.status();
            job.layout = *layout;
        }
        job.placement.proportional = proportional_->count() > 0;
        if (offset_->count() > 0) {
            if (Status parsed = parseOffsetOption(offsetText_, job.placement); !parsed.ok()) {
                return parsed;
            }
            // A shift to the side would be lost when the glyph is trimmed to its ink, so it is
            // refused and the message offers the vertical part: --offset 3,-1 gets the advice to
            // give 0,-1. An offset whose X is 0 passes.
            if (job.placement.proportional && job.placement.offsetX != 0) {
                return Expected<GlyphsJob>::failure(
                    "--proportional trims each glyph to its ink, so --offset can move it only "
                    "up or down: give 0," +
                    std::to_string(job.placement.offsetY));
            }
        }
        if (halfwidth_->count() > 0) {
            const std::optional<HalfWidth> halfwidth = parseHalfWidth(halfwidthText_);
            if (!halfwidth) {
                return Expected<GlyphsJob>::failure("--halfwidth takes auto or off, not '" +
                                                    halfwidthText_ + "'");
            }
            job.placement.halfwidth = *halfwidth;
        }
        if (overflow_->count() > 0) {
            const std::optional<Overflow> overflow = parseOverflow(overflowText_);
            if (!overflow) {
                return Expected<GlyphsJob>::failure("--overflow takes fit or clip, not '" +
                                                    overflowText_ + "'");
            }
            job.placement.overflow = *overflow;
        }
        if (missing_->count() > 0) {
            if (missingText_ != "error" && missingText_ != "blank") {
                return Expected<GlyphsJob>::failure("--missing takes error or blank, not '" +
                                                    missingText_ + "'");
            }
            job.missing = missingText_ == "blank" ? MissingGlyphs::Blank : MissingGlyphs::Error;
        }
        Expected<Hinting> hinting = hinting_->value();
        if (!hinting) return hinting.status();
        job.hinting = *hinting;
        job.art = art_->count() > 0;
        // Font names are compared with nothing here; an empty one is enough to refuse, since the
        // fixes in a patch file are kept under the name given with --font.
        if (patch_->count() > 0 && font_.empty()) {
            return Expected<GlyphsJob>::failure(
                "--patch needs --font: fixes are kept for a font as it is named");
        }
        Expected<std::string> text = inputText(run);
        if (!text) return text.status();
        job.text = std::move(*text);
        return job;
    }

    Expected<std::string> inputText(const CommandRun& run) const {
        TextSource source;
        // The command's own --input-file wins over the global input file, and --input-encoding
        // wins over the global encoding in the same way. The encoding option is read even when the
        // text comes from the command line, so a wrong name is refused there too.
        if (inputFile_->given()) {
            source.file = inputFile_->value();
        } else if (run.global.inputFile) {
            source.file = run.global.inputFile;
        }
        source.fileEncoding = run.global.inputEncoding;
        if (inputEncoding_->given()) {
            Expected<Encoding> encoding = inputEncoding_->value();
            if (!encoding) return encoding.status();
            source.fileEncoding = *encoding;
        }
        // source.file holds either the command's file or the global one, so TEXT beside either of
        // them is refused.
        if (source.file && !run.operands.empty()) {
            return Expected<std::string>::failure("give TEXT or --input-file, not both");
        }
        if (!source.file) {
            // Exactly one operand that is not empty is needed. Two words typed without quotes
            // arrive as two operands and get the hint to quote them; no operand, or an empty one,
            // gets the message that TEXT is needed.
            if (run.operands.size() != 1 || run.operands.front().empty()) {
                return Expected<std::string>::failure(
                    run.operands.size() > 1 ? "glyphs takes one TEXT (quote it if it has spaces)"
                                            : "glyphs needs TEXT");
            }
            source.argument = run.operands.front();
        }
        return readInputText(source);
    }

    // Empty means that no font was named and the default applies. makeJob relies on this to refuse
    // --patch without --font, so the member must not be given a default name here.
    std::string font_;
    std::string sizeText_;
    std::string offsetText_;
    std::string missingText_;
    std::string patchFile_;
    // The CLI::App owns the options behind these pointers. They are null until addOptions has run
    // and stay valid as long as the app does.
    CLI::Option* size_ = nullptr;
    CLI::Option* patch_ = nullptr;
    CLI::Option* proportional_ = nullptr;
    CLI::Option* offset_ = nullptr;
    std::string halfwidthText_;
    CLI::Option* halfwidth_ = nullptr;
    std::string overflowText_;
    CLI::Option* overflow_ = nullptr;
    CLI::Option* missing_ = nullptr;
    CLI::Option* art_ = nullptr;
    std::string formatText_;
    CLI::Option* format_ = nullptr;
    std::string lvglText_;
    CLI::Option* lvgl_ = nullptr;
    std::string lvglCompressText_;
    CLI::Option* lvglCompress_ = nullptr;
    std::string bppText_;
    CLI::Option* bpp_ = nullptr;
    std::string fontFileText_;
    CLI::Option* fontFile_ = nullptr;
    // Created in addOptions and dereferenced in run and its helpers without a null check.
    std::unique_ptr<OutputOptionSet> output_;
    std::unique_ptr<LayoutOptionSet> layout_;
    std::unique_ptr<InputFileOption> inputFile_;
    std::unique_ptr<EncodingOption> inputEncoding_;
    std::unique_ptr<HintingOption> hinting_;
};

}  // namespace

// The class sits in the unnamed namespace, so callers can reach it only through the Command
// interface returned here.
std::unique_ptr<Command> GlyphsCommand::make() { return std::make_unique<GlyphsCommandImpl>(); }

}  // namespace dotmold
