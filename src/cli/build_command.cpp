/*
 * Builds the subset fonts of a project file, or checks the ones on disk. A run settles the
 * application directory and the hinting, reads the project, checks the output paths, scans the
 * sources and hands the characters found to buildProject. That call gets two callbacks:
 * engineGlyphs, which draws glyphs and caches opened fonts, and projectFontMaker, which makes
 * whole fonts. Both append notes to one shared list, printed once the build returns. The result
 * then goes either to write, which refuses an output over budget, or to report, which compares and
 * lists without writing.
 */
#include "cli/build_command.h"

#include <CLI/CLI.hpp>

#include <cstdio>

#include <map>
#include <optional>
#include <tuple>
#include "cli/build_fonts.h"
#include "cli/common_options.h"
#include "cli/exit_status.h"
#include "cli/paths.h"
#include "cli/usage.h"

#include "core/code_kind.h"
#include "core/counted.h"
#include "core/files.h"
#include "core/text_encoding.h"
#include "engine/glyph_source.h"
#include "engine/hzk_image_source.h"
#include "fonts/font_coverage.h"
#include "fonts/font_source.h"
#include "project/project_build.h"

namespace dotmold {

namespace {

// The ASCII glyphs that go with the Hzk16 font file: the 8x16 ASCII font file of
// the application directory, 96 glyphs from the space, 16 row bytes each, bit 7
// the leftmost pixel. Read once, when an output first asks for ASCII.
class Hzk16Ascii {
  public:
    explicit Hzk16Ascii(std::filesystem::path directory) : directory_(std::move(directory)) {}

    // An 8x16 glyph, or in the middle of a 16x16 cell unless `halfwidth`.
    Expected<PixelGrid> glyph(char32_t character, bool halfwidth) {
        // The bytes are stored after both the read and the size test succeed, so a failure leaves
        // this empty and the next ASCII glyph tries the file again.
        if (!bytes_) {
            Expected<std::string> read =
                readFileWithin(applicationFilePath(directory_, kAscii8x16FileName), kFontLimit);
            if (!read) return read.status();
            // The exact size is what lets the loop below index a record without a bounds test of
            // its own.
            if (read->size() != kAscii8x16Size) {
                return Expected<PixelGrid>::failure(
                    "the 8x16 ASCII font file " + std::string(kAscii8x16FileName) + " holds " +
                    std::to_string(read->size()) + " bytes, not " + std::to_string(kAscii8x16Size));
            }
            bytes_ = std::move(*read);
        }
        // Eight columns centred in sixteen leave four free on each side, so the glyph fills
        // columns 4 to 11 of the full cell.
        const int left = halfwidth ? 0 : 4;
        PixelGrid pixels(halfwidth ? 8 : 16, 16);
        // 'A' is 0x41, so its record starts at (65 - 32) * 16 = 528 and ends at byte 543. A
        // character below the space would wrap this unsigned subtraction, so callers must filter
        // the range first, as engineGlyphs does.
        const std::size_t record = (static_cast<std::size_t>(character) - 0x20) * 16;
        for (int y = 0; y < 16; ++y) {
            const auto row = static_cast<unsigned char>((*bytes_)[record + y]);
            for (int x = 0; x < 8; ++x) pixels.set(left + x, y, ((row >> (7 - x)) & 1) != 0);
        }
        return pixels;
    }

  private:
    std::filesystem::path directory_;
    std::optional<std::string> bytes_;
};

// Glyphs through the engine: "hzk16" is the Hzk16 font file of the application
// directory, with the 8x16 ASCII font file for ASCII; a font file is found from
// the project's folder; anything else is a font name for fontconfig, and no
// name the default font of glyphs. `hinting`, when given, is every output's.
// Each font, size and hinting is opened once. The notes of a run (a font drawn
// smaller to fit, ink cut off under overflow = "clip") go to `warnings`.
GlyphProvider engineGlyphs(const std::filesystem::path& directory,
                           const std::filesystem::path& projectDirectory,
                           std::optional<Hinting> hinting,
                           std::shared_ptr<std::vector<std::string>> warnings) {
    using Key = std::tuple<std::string, int, int, Hinting>;
    // The cache and the ASCII reader are held by shared pointers because the lambda outlives this
    // function; copies of it go on using the same opened fonts.
    auto sources = std::make_shared<std::map<Key, std::unique_ptr<GlyphSource>>>();
    auto ascii = std::make_shared<Hzk16Ascii>(directory);
    GlyphProvider provider;
    provider.glyphs = [directory, projectDirectory, hinting, sources, ascii, warnings](
                          const std::string& font, const Placement& placement,
                          Hinting outputHinting,
                          const std::vector<char32_t>& characters) -> Expected<GlyphRun> {
        const CellSize size = placement.cell;
        const Hinting used = hinting.value_or(outputHinting);
        // The key holds the hinting in effect, not the output's own. Two outputs that differ just
        // in hinting therefore share one opened font when the command line overrides both.
        const Key key{font, size.width, size.height, used};
        auto found = sources->find(key);
        if (found == sources->end()) {
            Expected<std::unique_ptr<GlyphSource>> opened =
                openProjectFont(font, size, used, directory, projectDirectory);
            // A font that fails to open is not entered in the cache, so a later request for the
            // same key opens it again.
            if (!opened) return opened.status();
            found = sources->emplace(key, std::move(*opened)).first;
        }
        Expected<GlyphRun> run =
            placeText(*found->second, characters, placement, MissingGlyphs::Blank);
        if (!run) return run;
        // Here placeText has already run on the Hzk16 source alone, so whatever it gave for ASCII
        // is replaced, and `missing` is cleared to keep the glyph from counting as lacking. 0x7F
        // is left as placed although the ASCII file has a record for it. The grid is 8 pixels wide
        // under HalfWidth::Auto and 16 otherwise.
        if (font == "hzk16") {
            run->source = "the Hzk16 font file";
            for (PlacedGlyph& glyph : run->glyphs) {
                if (glyph.character < 0x20 || glyph.character >= 0x7F) continue;
                Expected<PixelGrid> pixels =
                    ascii->glyph(glyph.character, placement.halfwidth == HalfWidth::Auto);
                if (!pixels) return pixels.status();
                glyph.pixels = std::move(*pixels);
                glyph.missing = false;
            }
        }
        for (std::string& warning : run->warnings) {
            // rfind from position 0 can match at the start alone, so this drops notes that begin
            // with the phrase and keeps one that has it further on. Such a note may no longer
            // hold, since the loop above can have filled in the ASCII glyph it names.
            if (warning.rfind("no glyph for ", 0) != 0) warnings->push_back(std::move(warning));
        }
        if (placement.overflow == Overflow::Clip) {
            for (char32_t character : run->cut) {
                warnings->push_back(found->second->name() + ": the glyph of " +
                                    characterLabel(character) + " is larger than " +
                                    cellSizeName(size) + " and was cut");
            }
        }
        return run;
    };
    provider.fontWith = installedFontWith;
    return provider;
}

std::string describeUse(const FoundCharacter& character) {
    // At least four hex digits are printed and more when needed: U+0041, U+4E2D, U+1F600. Even
    // eight digits with "U+" and the ending null take 11 bytes, so nothing is cut short.
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(character.codePoint));
    return character.text + " (" + code + "), first used at " +
           describeLocation(character.firstSeen);
}

class BuildCommandImpl final : public Command {
  public:
    std::string helpFooter() const override {
        return "With --check nothing is written: the exit status is 1, listing each file that is\n"
               "missing or stale and each character the sources use that no output on disk\n"
               "holds; 0 when all is up to date. An output over its budget is exit status 1.\n\n"
               "Example (a firmware's CI):\n"
               "  dotmold-cli build --check\n";
    }

    void addOptions(CLI::App& app) override {
        app.description(
            "Build the subset fonts a project file describes: scan its sources, render every\n"
            "character they use for each output, and write the C sources, headers and images,\n"
            "all or none. Prints a line for each output: characters, bytes a glyph, total\n"
            "bytes (glyph records and code table) and the budget left.");
        app.add_option("--project", project_, "the project file (default: ./dotmold.toml)")
            ->type_name("FILE");
        app.add_flag("--check", check_, "write nothing; exit 1 when an output is not up to date");
        app.add_flag("--allow-outside", allowOutside_,
                     "let outputs be written outside the project's folder");
        // These two options register themselves on the parser they are given, so they cannot exist
        // before this call.
        directory_ = std::make_unique<DirectoryOption>(
            app, "the application directory, for font = \"hzk16\" (the Hzk16 font file)");
        hinting_ = std::make_unique<HintingOption>(app);
    }

    int run(CommandRun& run) override {
        if (!run.operands.empty()) {
            return commandUsageError(run.err, BuildCommand::kInfo,
                                     "unexpected argument '" + run.operands.front() + "'");
        }
        // The command's own directory option wins over the one given before the command name. A
        // bad value of it is a usage error, while a directory that cannot be settled at all is a
        // failure.
        std::optional<std::filesystem::path> named = run.global.directory;
        if (directory_->given()) {
            Expected<std::filesystem::path> own = directory_->value();
            if (!own) return commandUsageError(run.err, BuildCommand::kInfo, own.message());
            named = *own;
        }
        const Expected<std::filesystem::path> chosen = chosenDirectory(named, run.defaultDirectory);
        if (!chosen) return commandFailure(run.err, chosen.message());
        const std::filesystem::path& directory = *chosen;
        // The value is read and validated whether or not the option was given. It is passed on as
        // an override below just when it was given; otherwise each output keeps the hinting the
        // project file sets.
        const Expected<Hinting> hinting = hinting_->value();
        if (!hinting) return commandUsageError(run.err, BuildCommand::kInfo, hinting.message());
        const Expected<Project> project =
            readProjectFile(project_.empty() ? std::filesystem::path(kProjectFileName)
                                             : std::filesystem::path(project_));
        if (!project) return commandFailure(run.err, project.message());
        // Tested before the scan and the drawing, so a project with a refused output path stops
        // before that work starts.
        if (Status paths = checkOutputPaths(*project, allowOutside_); !paths.ok()) {
            return commandFailure(run.err, paths.message());
        }
        Expected<std::vector<FoundCharacter>> used = scanProject(*project);
        if (!used) return commandFailure(run.err, used.message());
        auto warnings = std::make_shared<std::vector<std::string>>();
        const Expected<Build> build = buildProject(
            *project, std::move(*used),
            engineGlyphs(directory, project->directory,
                         hinting_->given() ? std::optional(*hinting) : std::nullopt, warnings),
            projectFontMaker(directory, project->directory,
                             hinting_->given() ? std::optional(*hinting) : std::nullopt, warnings));
        // Printed before the build's result is tested, so the notes collected up to a failure are
        // shown as well, ahead of its message.
        for (const std::string& warning : *warnings)
            run.err << "dotmold-cli: note: " << warning << "\n";
        if (!build) return commandFailure(run.err, build.message());
        return check_ ? report(*build, run) : write(*build, run);
    }

  private:
    static int write(const Build& build, CommandRun& run) {
        // The budgets are tested before writeBuild is called, so one output over its budget keeps
        // all of them from being written.
        const std::vector<std::string> over = budgetProblems(build);
        for (const std::string& problem : over) run.err << "dotmold-cli: " << problem << "\n";
        if (!over.empty()) {
            run.err << "dotmold-cli: nothing written\n";
            return kExitFailure;
        }
        if (Status written = writeBuild(build); !written.ok()) {
            return commandFailure(run.err, written.message());
        }
        run.out << buildSummary(build);
        run.out.flush();
        // Flushing first brings a late write error to light: a summary that could not be printed
        // gives a failing status even though the files are already written.
        return run.out ? kExitSuccess : kExitFailure;
    }

    static int report(const Build& build, CommandRun& run) {
        // The findings go to standard output, one a line, so that they can be piped, while the
        // closing verdict on a bad result goes to standard error.
        const BuildCheck check = checkBuild(build);
        const std::vector<std::string> over = budgetProblems(build);
        for (const std::string& file : check.missing) run.out << "missing: " << file << "\n";
        for (const std::string& file : check.stale) run.out << "stale: " << file << "\n";
        for (const FoundCharacter& character : check.uncovered) {
            run.out << "not covered: " << describeUse(character) << "\n";
        }
        for (const std::string& problem : over) run.out << "over budget: " << problem << "\n";
        const bool fine = check.upToDate() && over.empty();
        if (fine) {
            run.out << "up to date: " << counted(build.outputs.size(), "output") << ", "
                    << counted(build.characters.size(), "character") << "\n";
        } else {
            run.err << "dotmold-cli: the subset fonts are not up to date (run dotmold-cli build)\n";
        }
        run.out.flush();
        // The stream is tested too, so an up to date project still fails when the report could not
        // be written out.
        return fine && run.out ? kExitSuccess : kExitFailure;
    }

    std::string project_;
    bool check_ = false;
    bool allowOutside_ = false;
    // Both are null until addOptions has run, and run() uses them without a test, so addOptions
    // must come first.
    std::unique_ptr<DirectoryOption> directory_;
    std::unique_ptr<HintingOption> hinting_;
};

}  // namespace

std::unique_ptr<Command> BuildCommand::make() { return std::make_unique<BuildCommandImpl>(); }

}  // namespace dotmold
