#include "cli/fonts_command.h"

#include <optional>
#include <system_error>

#include "cli/exit_status.h"
#include "cli/paths.h"
#include "core/files.h"
#include "fontdata/font_builder.h"
#include "fontdata/numbered_glyphs.h"

namespace dotmold {

namespace {

constexpr const char* kPrefix = "dotmold-cli fonts: ";

struct FontsInvocation {
    FontChoices fonts;
    std::optional<std::filesystem::path> directory;
    bool help = false;
};

struct FontsUsageError {
    std::string problem;
};

const char* kUsage =
    "Usage: dotmold-cli fonts [--dir DIR] [--hzk16-font F] [--ascii16-font F]\n"
    "                         [--ascii12-font F] [--numbered-font F]\n";

std::string helpText() {
    return std::string(kUsage) +
           "Render the four font data files from installed fonts into DIR (default: the\n"
           "directory of dotmold-cli), replacing any that are there, and print the path of\n"
           "each file written.\n\n"
           "Options (F is a fontconfig name such as \"Unifont:pixelsize=16\" or a font file):\n"
           "  --dir DIR          where the files go\n"
           "  --hzk16-font F     16x16 GB2312 glyphs for " +
           kHzk16FileName + "\n                     (default \"" + kDefaultHzk16Font +
           "\")\n"
           "  --ascii16-font F   8x16 ASCII glyphs for " +
           kAscii8x16FileName + "\n                     (default \"" + kDefaultAscii16Font +
           "\")\n"
           "  --ascii12-font F   8x12 ASCII glyphs for " +
           kAscii8x12FileName + "\n                     (default \"" + kDefaultAscii12Font +
           "\")\n"
           "  --numbered-font F  8x16 numbered glyphs for " +
           kNumberedGlyphFileName + "\n                     (default \"" + kDefaultNumberedFont +
           "\")\n"
           "  --help             show this help and exit\n\n"
           "The numbered glyphs 0 to 76 are: " +
           std::string(kNumberedGlyphCharacters.substr(0, 62)) + ", space and " +
           std::string(kNumberedGlyphCharacters.substr(63)) + "\n";
}

FontsInvocation parseFontsArguments(const std::vector<std::string>& arguments) {
    FontsInvocation invocation;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        std::string option = arguments[i];
        std::optional<std::string> inlineValue;
        if (const auto equals = option.find('=');
            option.rfind("--", 0) == 0 && equals != std::string::npos) {
            inlineValue = option.substr(equals + 1);
            option.resize(equals);
        }
        auto value = [&]() -> std::string {
            if (inlineValue) return *inlineValue;
            if (i + 1 >= arguments.size()) {
                throw FontsUsageError{"option " + option + " needs a value"};
            }
            return arguments[++i];
        };
        if (option == "--help" || option == "-h") {
            invocation.help = true;
        } else if (option == "--dir") {
            invocation.directory = value();
        } else if (option == "--hzk16-font") {
            invocation.fonts.hzk16 = value();
        } else if (option == "--ascii16-font") {
            invocation.fonts.ascii16 = value();
        } else if (option == "--ascii12-font") {
            invocation.fonts.ascii12 = value();
        } else if (option == "--numbered-font") {
            invocation.fonts.numbered = value();
        } else if (option.size() > 1 && option[0] == '-') {
            throw FontsUsageError{"unknown option '" + arguments[i] + "'"};
        } else {
            throw FontsUsageError{"unexpected argument '" + arguments[i] + "'"};
        }
    }
    return invocation;
}

// A note for each file whose font could not show every character in full.
void reportShortfalls(const std::vector<FontImage>& images, std::ostream& err) {
    for (const FontImage& image : images) {
        if (image.missing > 0) {
            err << kPrefix << "note: " << image.missing << " of the " << image.characters
                << " characters of " << image.fileName << " have no glyph in " << image.fontFile
                << " and stay blank\n";
        }
        if (image.clipped > 0) {
            err << kPrefix << "note: " << image.clipped << " glyphs of " << image.fontFile
                << " are larger than the cells of " << image.fileName << " and were cut\n";
        }
    }
}

}  // namespace

int runFontsCommand(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err,
                    const std::filesystem::path& defaultDirectory) {
    FontsInvocation invocation;
    try {
        invocation = parseFontsArguments(arguments);
    } catch (const FontsUsageError& error) {
        err << kPrefix << error.problem << "\n"
            << kUsage << "Try 'dotmold-cli fonts --help' for more information.\n";
        return kExitUsage;
    }
    if (invocation.help) {
        out << helpText();
        return kExitSuccess;
    }
    std::string directoryProblem;
    const std::optional<std::filesystem::path> absolute =
        absoluteDirectory(invocation.directory.value_or(defaultDirectory), directoryProblem);
    if (!absolute) {
        err << kPrefix << directoryProblem << "\n";
        return kExitFailure;
    }
    const std::filesystem::path& directory = *absolute;

    std::error_code error;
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
    if (Status rendered = renderFontImages(invocation.fonts, images); !rendered.ok()) {
        err << kPrefix << rendered.message() << "\n";
        return kExitFailure;
    }
    reportShortfalls(images, err);
    std::vector<std::string> written;
    const Status saved = writeFontImages(images, directory, written);
    for (const std::string& path : written) out << path << "\n";
    out.flush();
    if (!saved.ok()) {
        err << kPrefix << saved.message() << "\n";
        return kExitFailure;
    }
    return out ? kExitSuccess : kExitFailure;
}

}  // namespace dotmold
