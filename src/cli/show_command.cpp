/*
 * Draws glyphs by one of three routes: from a font file in the chosen directory, from a font run
 * through the glyphs job, or from a subset image. CLI11 fills the members bound in addOptions; run
 * turns them into a ShowRequest, settles the directory and picks the route. A route that succeeds
 * ends by handing its ViewedGlyph list and the request's view options to presentGlyphs. addOptions
 * has to come before run, because the option pointers and the two helper objects are null until
 * then. Mistakes in the arguments go to commandUsageError, while unreadable files and glyphs that
 * cannot be found go to commandFailure.
 */
#include "cli/show_command.h"

#include <CLI/CLI.hpp>

#include <fstream>
#include <iterator>
#include <optional>

#include "cli/common_options.h"
#include "cli/exit_status.h"
#include "cli/layout_options.h"
#include "cli/output_text.h"
#include "cli/paths.h"
#include "cli/usage.h"
#include "cli/view_options.h"
#include "core/character_code.h"
#include "core/files.h"
#include "core/text_encoding.h"
#include "inspect/font_glyphs.h"
#include "inspect/subset_glyphs.h"
#include "jobs/glyphs_job.h"

namespace dotmold {

namespace {

// What makeRequest hands to the three routes. When it succeeds, text is unset for the Numbered
// font and non-empty for the others; numbers is read only for Numbered.
struct ShowRequest {
    FontFile font = FontFile::Hzk16;
    std::optional<std::string> text;
    std::vector<long> numbers;
    ViewOptions view;
};

// The glyphs of the request, or the message for the first that cannot be shown.
Expected<std::vector<ViewedGlyph>> findGlyphs(const ShowRequest& request, const Bytes& font) {
    std::vector<ViewedGlyph> glyphs;
    // Moves a glyph into the list or passes its status back. Both loops return at the first
    // failure, so the glyphs gathered before it are dropped and nothing is drawn for a request
    // that is only partly good.
    auto take = [&glyphs](Expected<ViewedGlyph> glyph) {
        if (!glyph) return glyph.status();
        glyphs.push_back(std::move(*glyph));
        return Status::success();
    };
    if (request.font == FontFile::Numbered) {
        for (long number : request.numbers) {
            if (Status found = take(numberedGlyph(number, font)); !found.ok()) return found;
        }
        return glyphs;
    }
    // Reading text without a test relies on makeRequest, which refuses a missing or empty TEXT for
    // fonts other than Numbered.
    for (const std::string& character : splitCharacters(*request.text)) {
        Status found =
            take(request.font == FontFile::Hzk16 ? hzk16Glyph(character, font)
                                                 : asciiGlyph(character, font, request.font));
        if (!found.ok()) return found;
    }
    return glyphs;
}

// "中  U+4E2D  GBK D6D0  16x16" and, in grey, "  4 bits a pixel".
std::string fontGlyphHeading(const PlacedGlyph& glyph, int bpp) {
    // Control characters below 0x20 and 0x7F would disturb the heading line if written out, so for
    // them the heading starts with the code names.
    const bool printable = glyph.character >= 0x20 && glyph.character != 0x7F;
    std::string heading = printable ? utf8Of(glyph.character) + "  " : std::string();
    heading += codeNames(glyph.character) + "  " + std::to_string(glyph.pixels.width()) + "x" +
               std::to_string(glyph.pixels.height());
    if (bpp > 1) heading += "  " + std::to_string(bpp) + " bits a pixel";
    if (glyph.missing) heading += "  (no glyph in the font: blank)";
    return heading;
}

// The placed glyphs as the viewer draws them, grey levels as their ink.
std::vector<ViewedGlyph> viewedPlacedGlyphs(const GlyphArrays& arrays, int bpp) {
    std::vector<ViewedGlyph> viewed;
    // The highest grey level at this depth, which is drawn as full ink: 3 for 2 bits, 15 for 4 and
    // 255 for 8.
    const int top = (1 << bpp) - 1;
    for (std::size_t k = 0; k < arrays.glyphs.size(); ++k) {
        const PlacedGlyph& glyph = arrays.glyphs[k];
        ViewedGlyph view{fontGlyphHeading(glyph, bpp), glyph.pixels, utf8Of(glyph.character)};
        // For one-bit arrays ink stays empty and only the pixels are passed on. The test of k
        // keeps the lookup inside levels if that list is shorter than glyphs.
        if (arrays.grey && k < arrays.levels.size()) {
            for (std::uint8_t level : arrays.levels[k]) {
                // Scales 0..top to 0..255, and adding top / 2 rounds to the nearest value. With 2
                // bits, top is 3: level 1 gives (255 + 1) / 3 = 85 and level 3 gives (765 + 1) / 3
                // = 255.
                view.ink.push_back(static_cast<std::uint8_t>((level * 255 + top / 2) / top));
            }
        }
        viewed.push_back(std::move(view));
    }
    return viewed;
}

int show(const ShowRequest& request, std::ostream& out, std::ostream& err,
         const std::filesystem::path& directory) {
    // Bad UTF-8 is reported before the font file is opened, and before findGlyphs splits the text
    // into characters. Numbered requests have no text and skip this.
    if (request.text) {
        if (auto bad = firstInvalidUtf8(*request.text)) {
            return commandFailure(
                err, "TEXT is not valid UTF-8: invalid byte at offset " + std::to_string(*bad));
        }
    }
    const FontFileFormat& file = fontFileFormat(request.font);
    Bytes font;
    if (Status read =
            readFilePrefix(applicationFilePath(directory, file.fileName), file.fileSize, font);
        !read.ok()) {
        return commandFailure(err, read.message());
    }
    const Expected<std::vector<ViewedGlyph>> glyphs = findGlyphs(request, font);
    if (!glyphs) return commandFailure(err, glyphs.message());
    return presentGlyphs(*glyphs, request.view, directory, out, err);
}

// CLI11 keeps references to the string members given to it in addOptions and writes them while
// parsing, so the object must stay alive and in place from addOptions until run.
class ShowCommandImpl final : public Command {
  public:
    std::string helpFooter() const override {
        return "Example:\n  dotmold-cli show --png chars.png 中文\n";
    }

    void addOptions(CLI::App& app) override {
        // commandHelp prints this straight after its "Usage: " line. The seven leading spaces are
        // as wide as that prefix, which lines the second form of the command up under the first.
        app.description(
            "       dotmold-cli show [OPTIONS] --numbered N\n"
            "Draw each character's glyph as the font files hold it: one cell a pixel, a\n"
            "ruler of column numbers, rows numbered. TEXT is Chinese, drawn from the Hzk16\n"
            "font file (16x16), unless a font option says otherwise.");
        ascii16_ = app.add_flag("--ascii16")
                       ->description("TEXT is ASCII: glyphs of the 8x16 ASCII font file");
        ascii12_ = app.add_flag("--ascii12")
                       ->description("TEXT is ASCII: glyphs of the 8x12 ASCII font file");
        // An option bound to a vector would otherwise go on taking the arguments after its first
        // value. With extra arguments off, each --numbered takes one value and a repeat appends
        // another.
        numbered_ = app.add_option("--numbered", numbers_,
                                   "glyph N (0 to 76) of the numbered glyph file; may be repeated")
                        ->type_name("N")
                        ->allow_extra_args(false);
        subset_ = app.add_option("--subset", subsetImage_,
                                 "TEXT's glyphs from a subset font image that dotmold-cli build "
                                 "wrote, in its size and layout")
                      ->type_name("FILE");
        font_ = app.add_option("--font", fontText_,
                               "TEXT's glyphs from any font, as glyphs places them in the\n"
                               "cell: a fontconfig name, a font file or an HZK image")
                    ->type_name("F");
        size_ = app.add_option("--size", sizeText_,
                               "the cell of --font, WxH or N for NxN (default 16x16)")
                    ->type_name("WxH");
        bpp_ = app.add_option("--bpp", bppText_,
                              "bits a pixel of --font: 1 (default), or 2, 4 or 8 grey\n"
                              "levels, drawn as grey")
                   ->type_name("N");
        hinting_ = std::make_unique<HintingOption>(app);
        view_ = std::make_unique<ViewOptionSet>(app);
    }

    // Validates the request before anything is opened, then chooses the route. The order of the
    // tests matters: --font is handled first, so the check on --size, --bpp and --hinting is
    // reached only without it and can refuse them for both remaining routes.
    int run(CommandRun& run) override {
        Expected<ShowRequest> request = makeRequest(run.operands);
        if (!request) return commandUsageError(run.err, ShowCommand::kInfo, request.message());
        // A directory given among the view options wins over the global one; defaultDirectory is
        // passed along with whichever of them was set.
        const Expected<std::filesystem::path> directory = chosenDirectory(
            request->view.directory ? request->view.directory : run.global.directory,
            run.defaultDirectory);
        if (!directory) return commandFailure(run.err, directory.message());
        if (font_->count() > 0) return showFont(*request, run.out, run.err, *directory);
        if (size_->count() > 0 || bpp_->count() > 0 || hinting_->given()) {
            return commandUsageError(run.err, ShowCommand::kInfo,
                                     "--size, --bpp and --hinting go with --font: the font files "
                                     "hold one size of bitmaps, one bit a pixel");
        }
        if (subset_->count() > 0) return showSubset(*request, run.out, run.err, *directory);
        return show(*request, run.out, run.err, *directory);
    }

  private:
    // TEXT's glyphs from any font, placed in the cell as glyphs places them.
    int showFont(const ShowRequest& request, std::ostream& out, std::ostream& err,
                 const std::filesystem::path& directory) const {
        // request.font stays Hzk16 unless a font flag changed it, so any other value means that
        // --ascii16, --ascii12 or --numbered was given.
        if (request.font != FontFile::Hzk16 || subset_->count() > 0) {
            return commandUsageError(
                err, ShowCommand::kInfo,
                "--font takes no --ascii16, --ascii12, --numbered or --subset");
        }
        GlyphsJob job;
        job.font = fontText_;
        job.text = request.text.value_or("");
        job.placement.halfwidth = HalfWidth::Auto;
        job.placement.overflow = Overflow::Fit;
        // The option's count decides, not its text: without --size the job keeps its own default
        // cell, while an empty value given by the user still reaches the parser. --bpp below works
        // the same way.
        if (size_->count() > 0) {
            Expected<CellSize> size = cellSizeOption(sizeText_);
            if (!size) return commandUsageError(err, ShowCommand::kInfo, size.message());
            job.placement.cell = *size;
        }
        if (bpp_->count() > 0) {
            Expected<int> bpp = parseBppOption(bppText_);
            if (!bpp) return commandUsageError(err, ShowCommand::kInfo, bpp.message());
            job.writing.bpp = *bpp;
        }
        const Expected<Hinting> hinting = hinting_->value();
        if (!hinting) return commandUsageError(err, ShowCommand::kInfo, hinting.message());
        job.hinting = *hinting;
        Expected<GlyphsOutput> output = runGlyphsJob(job);
        if (!output) return commandFailure(err, output.message());
        // Warnings do not stop the drawing. They go to err ahead of the glyphs, which keeps them
        // out of what is written to out.
        for (const std::string& warning : output->warnings) {
            reportLine(err, std::string(kProgramName) + ": warning: " + warning, Encoding::Utf8);
        }
        // The depth comes from the job that just ran, so the headings and the ink scale match the
        // levels in its arrays.
        return presentGlyphs(viewedPlacedGlyphs(output->arrays, job.writing.bpp), request.view,
                             directory, out, err);
    }

    // Draws TEXT from the image file named by --subset. The path is used as given, not looked up
    // in the directory, which is only passed on to presentGlyphs; the read is bounded by
    // kGlyphBytesLimit.
    int showSubset(const ShowRequest& request, std::ostream& out, std::ostream& err,
                   const std::filesystem::path& directory) const {
        if (request.font != FontFile::Hzk16) {
            return commandUsageError(err, ShowCommand::kInfo,
                                     "--subset takes no --ascii16, --ascii12 or --numbered");
        }
        const Expected<std::string> bytes = readFileWithin(subsetImage_, kGlyphBytesLimit);
        if (!bytes) return commandFailure(err, bytes.message());
        const Bytes image(bytes->begin(), bytes->end());
        DecodeRequest decoding;
        decoding.selections.push_back(GlyphSelection{std::nullopt, request.text.value_or("")});
        const Expected<std::vector<ViewedGlyph>> glyphs =
            decodeSubsetImageGlyphs(image, subsetImage_, decoding);
        if (!glyphs) return commandFailure(err, glyphs.message());
        return presentGlyphs(*glyphs, request.view, directory, out, err);
    }

    // Turns the parsed options and operands into a request, or returns the first usage problem.
    // The TEXT rules hold for --font and --subset too: both keep the default Hzk16 here, so they
    // need a non-empty TEXT.
    Expected<ShowRequest> makeRequest(const std::vector<std::string>& operands) const {
        ShowRequest request;
        Expected<ViewOptions> view = view_->value();
        if (!view) return view.status();
        request.view = std::move(*view);
        // Each comparison adds 0 or 1, so this counts the different flags given, not their
        // repeats: two --numbered options still count as 1, while --ascii16 with --ascii12 gives 2
        // and is refused.
        const int fonts =
            (ascii16_->count() > 0) + (ascii12_->count() > 0) + (numbered_->count() > 0);
        if (fonts > 1)
            return Expected<ShowRequest>::failure(
                "choose one of --ascii16, --ascii12 and --numbered");
        if (ascii16_->count() > 0) request.font = FontFile::Ascii16;
        if (ascii12_->count() > 0) request.font = FontFile::Ascii12;
        if (numbered_->count() > 0) request.font = FontFile::Numbered;
        for (const std::string& number : numbers_) {
            // Nothing here compares the number with the 0 to 76 of the help text; a value that
            // parses goes on to numberedGlyph as it is.
            const std::optional<long> value = parseCount(number, 1'000'000);
            if (!value) {
                return Expected<ShowRequest>::failure("--numbered takes a glyph number, not '" +
                                                      number + "'");
            }
            request.numbers.push_back(*value);
        }
        if (operands.size() > 1) {
            return Expected<ShowRequest>::failure(
                "show takes one TEXT (quote it if it has spaces)");
        }
        if (!operands.empty()) request.text = operands.front();
        if (request.font == FontFile::Numbered && request.text) {
            return Expected<ShowRequest>::failure("show --numbered takes no TEXT");
        }
        // An operand of "" sets text but leaves it empty, and is refused just like a missing
        // operand.
        if (request.font != FontFile::Numbered && (!request.text || request.text->empty())) {
            return Expected<ShowRequest>::failure("show needs TEXT");
        }
        return request;
    }

    // These point at options owned by the CLI::App, so the app must still exist when run asks for
    // their counts. A count above zero is how the code tells a given option from a default.
    CLI::Option* ascii16_ = nullptr;
    CLI::Option* ascii12_ = nullptr;
    CLI::Option* numbered_ = nullptr;
    CLI::Option* subset_ = nullptr;
    CLI::Option* font_ = nullptr;
    CLI::Option* size_ = nullptr;
    CLI::Option* bpp_ = nullptr;
    std::string fontText_;
    std::string sizeText_;
    std::string bppText_;
    std::string subsetImage_;
    // Kept as text so that makeRequest does the parsing and can name the bad value in its own
    // message.
    std::vector<std::string> numbers_;
    std::unique_ptr<HintingOption> hinting_;
    std::unique_ptr<ViewOptionSet> view_;
};

}  // namespace

std::unique_ptr<Command> ShowCommand::make() { return std::make_unique<ShowCommandImpl>(); }

}  // namespace dotmold
