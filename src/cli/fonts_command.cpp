/*
 * Builds the font data files from installed fonts: run settles the target directory, then build
 * checks it, renders the images in memory, notes their gaps and writes them. The font choices in
 * fonts_ link the two halves, filled by option parsing and read by renderFontImages. Paths of
 * written files go to the output stream, notes and errors to the error stream. Rendering ends
 * before writing begins, so a font that fails to render leaves the directory unchanged.
 */
#include "cli/fonts_command.h"

#include <CLI/CLI.hpp>

#include <optional>
#include <system_error>

#include "cli/exit_status.h"
#include "cli/paths.h"
#include "cli/usage.h"
#include "core/counted.h"
#include "core/files.h"
#include "fontdata/font_builder.h"
#include "fontdata/numbered_glyphs.h"

namespace dotmold {

namespace {

constexpr const char* kPrefix = "dotmold-cli fonts: ";

// A note for each file whose font could not show every character in full.
void reportShortfalls(const std::vector<FontImage>& images, std::ostream& err) {
    for (const FontImage& image : images) {
        // Missing and clipped glyphs are counted apart, so one file can draw both notes.
        if (image.missing > 0) {
            err << kPrefix << "note: " << image.missing << " of the " << image.characters
                << " characters of " << image.fileName << (image.missing == 1 ? " has" : " have")
                << " no glyph in " << image.fontFile << " and stay blank\n";
        }
        if (image.clipped > 0) {
            // One flag keeps both verbs in step: "1 glyph ... is larger ... and was cut", but "3
            // glyphs ... are larger ... and were cut".
            const bool one = image.clipped == 1;
            err << kPrefix << "note: " << counted(image.clipped, "glyph") << " of "
                << image.fontFile << (one ? " is" : " are") << " larger than the cells of "
                << image.fileName << (one ? " and was cut\n" : " and were cut\n");
        }
    }
}

std::string fontsFooter() {
    // Position 62 holds the space, which would be invisible in the list, so it is spelt out as a
    // word between positions 0 to 61 and those from 63 on. A change to the order of the characters
    // must be matched here.
    return "The numbered glyphs 0 to 76 are: " +
           std::string(kNumberedGlyphCharacters.substr(0, 62)) + ", space and " +
           std::string(kNumberedGlyphCharacters.substr(63)) + "\n";
}

std::string fontDescription(const char* pixels, const char* fileName, const char* fallback) {
    // The fallback is help text only; without the option, the font used is the one FontChoices
    // starts with.
    return std::string(pixels) + " glyphs for " + fileName + "\n(default \"" + fallback + "\")";
}

class FontsCommandImpl final : public Command {
  public:
    std::string helpFooter() const override { return fontsFooter(); }

    void addOptions(CLI::App& app) override {
        app.description(
            "Render the four font data files from installed fonts into DIR (default: the\n"
            "directory of dotmold-cli; for an installed dotmold-cli, $XDG_DATA_HOME/dotmold,\n"
            "by default ~/.local/share/dotmold), replacing any that are there (a link to an\n"
            "installed font is replaced, the installed font stays), and print the path of\n"
            "each file written. F is a fontconfig name such as \"Unifont:pixelsize=16\" or a\n"
            "font file.");
        directory_ = std::make_unique<DirectoryOption>(app, "where the files go");
        addFont(app, "--hzk16-font", fonts_.hzk16,
                fontDescription("16x16 GB2312", kHzk16FileName, kDefaultHzk16Font));
        addFont(app, "--ascii16-font", fonts_.ascii16,
                fontDescription("8x16 ASCII", kAscii8x16FileName, kDefaultAscii16Font));
        addFont(app, "--ascii12-font", fonts_.ascii12,
                fontDescription("8x12 ASCII", kAscii8x12FileName, kDefaultAscii12Font));
        addFont(app, "--numbered-font", fonts_.numbered,
                fontDescription("8x16 numbered", kNumberedGlyphFileName, kDefaultNumberedFont));
    }

    int run(CommandRun& run) override {
        if (!run.operands.empty()) {
            return commandUsageError(run.err, FontsCommand::kInfo,
                                     "unexpected argument '" + run.operands.front() + "'");
        }
        // The command's own directory option wins over the global one. If it is given but bad, the
        // run ends there and does not fall back to the global value.
        std::optional<std::filesystem::path> named = run.global.directory;
        if (directory_->given()) {
            Expected<std::filesystem::path> own = directory_->value();
            if (!own) return commandUsageError(run.err, FontsCommand::kInfo, own.message());
            named = *own;
        }
        const Expected<std::filesystem::path> directory =
            chosenDirectory(named, run.defaultDirectory);
        // Unlike a bad option value, which is a usage error, having no usable directory counts as
        // a failure with status 1.
        if (!directory) {
            run.err << kPrefix << directory.message() << "\n";
            return kExitFailure;
        }
        return build(*directory, run.out, run.err);
    }

  private:
    static void addFont(CLI::App& app, const std::string& name, std::string& font,
                        const std::string& description) {
        // The option writes into font by reference, so the fields of fonts_ must stay in place
        // until parsing is done. With TakeLast a repeated option replaces the earlier value, where
        // CLI11 would otherwise report an error.
        app.add_option(name, font, description)
            ->type_name("F")
            ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    }

    int build(const std::filesystem::path& directory, std::ostream& out, std::ostream& err) const {
        std::error_code error;
        // The directory must already exist, as it is not created here; a link to one passes,
        // because is_directory follows links. The second lookup only picks the reason shown: "not
        // a directory" when something else has that name, "no such file" when nothing has.
        if (!std::filesystem::is_directory(directory, error)) {
            const std::error_code reason =
                std::filesystem::exists(directory, error)
                    ? std::make_error_code(std::errc::not_a_directory)
                    : std::make_error_code(std::errc::no_such_file_or_directory);
            err << kPrefix << "cannot write the font data files into " << directory.string() << ": "
                << reason.message() << "\n";
            return kExitFailure;
        }
        std::vector<FontImage> images;
        if (Status rendered = renderFontImages(fonts_, images); !rendered.ok()) {
            err << kPrefix << rendered.message() << "\n";
            return kExitFailure;
        }
        // Printed before writing, so the notes appear even if the files cannot be saved.
        reportShortfalls(images, err);
        std::vector<std::string> written;
        const Status saved = writeFontImages(images, directory, written);
        // Whatever paths were recorded are printed before the status is looked at, so that a
        // failure partway still shows which files were written.
        for (const std::string& path : written) out << path << "\n";
        // Buffered output may report an error only once it is flushed, so the flush must precede
        // the test of out below. A full disk behind a redirect then gives status 1.
        out.flush();
        if (!saved.ok()) {
            err << kPrefix << saved.message() << "\n";
            return kExitFailure;
        }
        return out ? kExitSuccess : kExitFailure;
    }

    FontChoices fonts_;
    std::unique_ptr<DirectoryOption> directory_;
};

}  // namespace

std::unique_ptr<Command> FontsCommand::make() { return std::make_unique<FontsCommandImpl>(); }

}  // namespace dotmold
