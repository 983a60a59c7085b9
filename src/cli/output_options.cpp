/*
 * Carries the output options from the command line to finished source text. collect() copies what
 * was given over the defaults, checkOutputOptions() refuses what the command or style cannot
 * honour, and the styled functions build a model from the workspace and render it, with a header
 * if one is wanted. The check belongs before rendering, which does not repeat it. In the default
 * style the styled functions return an empty optional, so callers must tell three outcomes apart:
 * a failure, no styled output, and an output.
 */
#include "cli/output_options.h"

#include "cli/command.h"

#include <CLI/CLI.hpp>

#include "generators/ascii_table.h"
#include "generators/command_models.h"

namespace dotmold {

// In GB2312 the example character is the two bytes D6 D0, but in UTF-8 it is the three bytes E4 B8
// AD, so a two-byte Index keeps only the first two of them.
const char* const kStructIndexHelp =
    "The structure table in the keil style initialises Index from the character in\n"
    "quotes, so Index holds the character's GB2312 code only in GBK source: in the\n"
    "default UTF-8 output it holds the first two UTF-8 bytes (中 gives E4 B8), and\n"
    "firmware looking a character up by its code finds nothing. Use --encoding gbk,\n"
    "or any other --style, which writes the code as hex bytes.\n\n";

// CLI11 writes the values into this object's strings during parsing, so the object must stay alive
// and in place until then. With TakeLast a repeated option is no error: --style c --style sdcc
// gives sdcc. keilNames only picks the help text for --name here; checkOutputOptions applies the
// rule behind it.
OutputOptionSet::OutputOptionSet(CLI::App& app, bool keilNames)
    : styleOption_(
          app.add_option("--style", style_,
                         "how the source is spelled (single, struct, numbered,\n"
                         "ascii12, ascii16, image, glyphs): keil (default: the window's text,\n"
                         "UBYTE code arrays), sdcc (__code const unsigned char),\n"
                         "c (<stdint.h>, const uint8_t with external linkage, also\n"
                         "in C++), arduino (PROGMEM on AVR, plain const elsewhere),\n"
                         "a51 (labels and DB lines) or python (bytes literals);\n"
                         "in every style but keil the structure table's Index holds\n"
                         "the GB2312 code as hex bytes, right in any source encoding")
              ->type_name("STYLE")
              ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast)),
      prefixOption_(app.add_option("--name", prefix_,
                                   keilNames
                                       ? "put PREFIX before every name the file defines: gm0\n"
                                         "becomes PREFIXgm0, and so do gm_width and\n"
                                         "gm_offset, in every style"
                                       : "put PREFIX before every name the file defines: gm0\n"
                                         "becomes PREFIXgm0, and so do GB_16, typFNT_GB16 and\n"
                                         "ASC_MSK (not with keil)")
                        ->type_name("PREFIX")
                        ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast)),
      staticFlag_(
          app.add_flag("--static")->description("file-local data: static in C, no PUBLIC in a51")),
      headerOption_(app.add_option("--header", header_,
                                   "also write FILE with the extern declarations behind an\n"
                                   "include guard; the source includes it by its file name\n"
                                   "(sdcc, c, arduino)")
                        ->type_name("FILE")
                        ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast)),
      asciiNamesFlag_(app.add_flag("--ascii-names")
                          ->description("name image files by their order, hzk16_column-msb.bin,\n"
                                        "ascii8x16_row-msb.bin, so that objcopy -I binary gives\n"
                                        "each a symbol of its own (library, ascii12, ascii16)")) {}

// Options that were not given leave their fields as they were, so values already in `options` act
// as defaults. The style is handled first because it alone can fail, and a failure therefore
// leaves `options` unchanged.
Status OutputOptionSet::collect(OutputOptions& options) const {
    if (styleOption_->count() > 0) {
        const std::optional<output::Style> style = output::parseStyle(style_);
        if (!style) {
            return Status::failure("unknown style '" + style_ + "' for --style (use " +
                                   std::string(output::styleNames()) + ")");
        }
        options.style = *style;
    }
    if (prefixOption_->count() > 0) options.prefix = prefix_;
    if (staticFlag_->count() > 0) options.fileLocal = true;
    if (headerOption_->count() > 0) options.headerFile = header_;
    if (asciiNamesFlag_->count() > 0) options.asciiNames = true;
    return Status::success();
}

namespace {

std::string quoted(const std::string& name) { return "'" + name + "'"; }

}  // namespace

// Keeps only the last path component: build/inc/font.h gives font.h, so the compiler must be able
// to find the header by that name. A path ending in a slash, such as out/, gives an empty string.
std::string includeName(const std::string& headerFile) {
    return std::filesystem::path(headerFile).filename().string();
}

// The checks run from the command's abilities to the style's and then to single values, and the
// first one that fails supplies the message.
Status checkOutputOptions(const CommandInfo& command, const OutputOptions& options,
                          bool keilNames) {
    using output::Style;
    const std::string commandName(command.name);
    // This compares values, not whether an option was typed, so an explicit default style passes
    // even for a command that writes no source.
    const bool shaped = options.style != output::kDefaultStyle || !options.prefix.empty() ||
                        options.fileLocal || options.headerFile;
    if (shaped && !command.writesSource) {
        return Status::failure(quoted(commandName) +
                               " writes no source: --style, --name, --static and --header are "
                               "for the commands that write C source (see dotmold-cli --help)");
    }
    if (options.asciiNames && !command.writesImages) {
        return Status::failure(quoted(commandName) +
                               " writes no image: --ascii-names is for the commands that write "
                               "image files (see dotmold-cli --help)");
    }
    // With keilNames a prefix passes in a style that takes no names, while --static and --header
    // are still refused there. Without keilNames all three are refused.
    if (!output::styleTakesNames(options.style) &&
        ((!keilNames && !options.prefix.empty()) || options.fileLocal || options.headerFile)) {
        return Status::failure(
            std::string(keilNames ? "--static and --header" : "--name, --static and --header") +
            " need --style sdcc, c, arduino, a51 or python: "
            "the keil text stays as the window writes it");
    }
    // An unused --name reaches this test too, as an empty prefix, so isValidPrefix has to accept
    // the empty string.
    if (!output::isValidPrefix(options.prefix)) {
        return Status::failure("--name " + options.prefix +
                               ": a name prefix is letters, digits and '_', not a digit first");
    }
    if (options.fileLocal && options.style == Style::Python) {
        return Status::failure(std::string("--static has no meaning for --style python"));
    }
    if (options.headerFile && !output::styleHasHeader(options.style)) {
        return Status::failure("--header needs --style sdcc, c or arduino, not " +
                               std::string(output::styleName(options.style)));
    }
    // A static array has internal linkage, so an extern declaration in another source file would
    // find no definition at link time.
    if (options.headerFile && options.fileLocal) {
        return Status::failure(
            std::string("--header declares the data for other files; --static hides it"));
    }
    // The source includes the header by its file name, so a path without one, such as out/, would
    // leave nothing to include.
    if (options.headerFile && includeName(*options.headerFile).empty()) {
        return Status::failure("--header " + *options.headerFile + ": name a file");
    }
    return Status::success();
}

// The style is not part of the result and goes to the renderers separately. headerInclude stays at
// its default unless a header was asked for.
output::RenderOptions renderOptions(const OutputOptions& options, bool gbkSource) {
    output::RenderOptions render;
    render.prefix = options.prefix;
    render.fileLocal = options.fileLocal;
    render.gbkSource = gbkSource;
    if (options.headerFile) render.headerInclude = includeName(*options.headerFile);
    return render;
}

namespace {

// Source and header are rendered from the same model and options, so their names agree. If the
// header fails, the finished source is dropped with it and the caller gets only the failure. The
// render options are a parameter so that styledNumberedGlyph can reuse them for its status copy.
Expected<StyledOutput> rendered(const output::SourceModel& model, const OutputOptions& options,
                                const output::RenderOptions& render) {
    StyledOutput styled;
    Expected<std::string> source = output::renderSource(model, options.style, render);
    if (!source) return source.status();
    styled.result = std::move(*source);
    if (options.headerFile) {
        Expected<std::string> header = output::renderHeader(model, options.style, render);
        if (!header) return header.status();
        styled.header = std::move(*header);
    }
    return styled;
}

}  // namespace

// For a caller that already has a model. Unlike the styled functions below, it does not test for
// the default style and hands any style on to the renderer.
Expected<StyledOutput> renderStyled(const output::SourceModel& model, const OutputOptions& options,
                                    bool gbkSource) {
    return rendered(model, options, renderOptions(options, gbkSource));
}

namespace {

// Takes the model still wrapped, so that its failure is passed on here and each caller stays a
// single line. On success the optional is always filled, which sets it apart from the empty one
// for the default style.
Expected<std::optional<StyledOutput>> styledModel(const Expected<output::SourceModel>& model,
                                                  const OutputOptions& options, bool gbkSource) {
    if (!model) return model.status();
    Expected<StyledOutput> styled = renderStyled(*model, options, gbkSource);
    if (!styled) return styled.status();
    return std::optional<StyledOutput>(std::move(*styled));
}

}  // namespace

Expected<std::optional<StyledOutput>> styledSingleCharArrays(Workspace& ws,
                                                             const OutputOptions& options,
                                                             const std::string& text,
                                                             const std::filesystem::path& directory,
                                                             bool gbkSource) {
    // Tested before the model is built, so the default style does no work on the workspace here.
    if (options.style == output::kDefaultStyle) return std::optional<StyledOutput>();
    return styledModel(singleCharArraysModel(ws, text, directory), options, gbkSource);
}

Expected<std::optional<StyledOutput>> styledStructureTable(Workspace& ws,
                                                           const OutputOptions& options,
                                                           const std::string& text,
                                                           const std::filesystem::path& directory,
                                                           bool gbkSource) {
    if (options.style == output::kDefaultStyle) return std::optional<StyledOutput>();
    return styledModel(structureTableModel(ws, text, directory), options, gbkSource);
}

// The text parameter is unnamed because this table does not depend on it; it stays so that the
// signature matches the other styled functions.
Expected<std::optional<StyledOutput>> styledAscii8x12Table(Workspace& ws,
                                                           const OutputOptions& options,
                                                           const std::string&,
                                                           const std::filesystem::path& directory,
                                                           bool gbkSource) {
    if (options.style == output::kDefaultStyle) return std::optional<StyledOutput>();
    return styledModel(asciiTableModel(ws, kAscii8x12Layout, directory), options, gbkSource);
}

// Differs from the 8x12 table only in the layout handed to asciiTableModel.
Expected<std::optional<StyledOutput>> styledAscii8x16Table(Workspace& ws,
                                                           const OutputOptions& options,
                                                           const std::string&,
                                                           const std::filesystem::path& directory,
                                                           bool gbkSource) {
    if (options.style == output::kDefaultStyle) return std::optional<StyledOutput>();
    return styledModel(asciiTableModel(ws, kAscii8x16Layout, directory), options, gbkSource);
}

// Does not go through styledModel because one call yields two models: the result, and the copy for
// the status lines. Both must render, so a failure in the status copy discards the result as well.
Expected<std::optional<StyledOutput>> styledNumberedGlyph(Workspace& ws,
                                                          const OutputOptions& options,
                                                          const std::string& text,
                                                          const std::filesystem::path& directory,
                                                          bool gbkSource) {
    if (options.style == output::kDefaultStyle) return std::optional<StyledOutput>();
    const output::RenderOptions render = renderOptions(options, gbkSource);
    const Expected<NumberedGlyphModels> models = numberedGlyphModels(ws, text, directory);
    if (!models) return models.status();
    Expected<StyledOutput> styled = rendered(models->result, options, render);
    if (!styled) return styled.status();
    // The status lines keep the row-scan copy, in the same style, without a header.
    output::RenderOptions statusRender = render;
    // The header was rendered from models->result alone, so the status copy must not include it.
    // Clearing the name in a copy leaves the options used for the result as they were.
    statusRender.headerInclude.clear();
    Expected<std::string> status =
        output::renderSource(models->status, options.style, statusRender);
    if (!status) return status.status();
    styled->status = std::move(*status);
    return std::optional<StyledOutput>(std::move(*styled));
}

}  // namespace dotmold
