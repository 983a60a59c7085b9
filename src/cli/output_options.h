#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "core/expected.h"
#include "core/status.h"
#include "core/text_boxes.h"
#include "generators/command_context.h"
#include "output/source_model.h"
#include "output/style.h"

namespace CLI {
class App;
class Option;
}  // namespace CLI

namespace dotmold {

struct Workspace;

// What shapes the source and the image names a generating command writes:
// --style, --name, --static, --header FILE and --ascii-names.
struct OutputOptions {
    output::Style style = output::kDefaultStyle;
    std::string prefix;
    bool fileLocal = false;
    std::optional<std::string> headerFile;
    bool asciiNames = false;

    ImageNaming imageNaming() const {
        return asciiNames ? ImageNaming::Ascii : ImageNaming::Window;
    }
};

// The one helper that declares these options on a parser (the program's and
// every press's) and reads them back after parsing.
class OutputOptionSet {
  public:
    // `keilNames`: the command puts --name before keil names too (glyphs).
    explicit OutputOptionSet(CLI::App& app, bool keilNames = false);
    OutputOptionSet(const OutputOptionSet&) = delete;
    OutputOptionSet& operator=(const OutputOptionSet&) = delete;

    // Adds what was given to `options`, replacing earlier values; a failure
    // for an unknown style.
    [[nodiscard]] Status collect(OutputOptions& options) const;

  private:
    std::string style_;
    CLI::Option* styleOption_;
    std::string prefix_;
    CLI::Option* prefixOption_;
    CLI::Option* staticFlag_;
    std::string header_;
    CLI::Option* headerOption_;
    CLI::Option* asciiNamesFlag_;
};

// What the keil structure table's Index holds, and how to get the GB2312 code into it.
extern const char* const kStructIndexHelp;

struct CommandInfo;

// Whether these options suit the command; a failure names the usage problem.
// With `keilNames` the keil style takes --name (glyph arrays, whose keil
// text is no window's).
Status checkOutputOptions(const CommandInfo& command, const OutputOptions& options,
                          bool keilNames = false);

// What the command writes in a style other than keil, after its press has
// succeeded with the same settings and input.
struct StyledOutput {
    std::string result;                 // replaces the result box's text
    std::optional<std::string> status;  // replaces the status lines, when the style has its own
    std::optional<std::string> header;  // the text for --header FILE
};

// The name an #include gives the header: its file name, for a source beside it.
std::string includeName(const std::string& headerFile);

// What the options ask of a renderer (the header included when one is given).
output::RenderOptions renderOptions(const OutputOptions& options, bool gbkSource);

// A model in a style other than keil, and its header when --header is given.
Expected<StyledOutput> renderStyled(const output::SourceModel& model, const OutputOptions& options,
                                    bool gbkSource);

// The styled texts of a press, after it has succeeded with the same settings
// and input; nothing for keil. One for each press that writes C source.
using StyledOutputFunction = Expected<std::optional<StyledOutput>> (*)(
    Workspace& ws, const OutputOptions& options, const std::string& text,
    const std::filesystem::path& directory, bool gbkSource);

Expected<std::optional<StyledOutput>> styledSingleCharArrays(Workspace& ws,
                                                             const OutputOptions& options,
                                                             const std::string& text,
                                                             const std::filesystem::path& directory,
                                                             bool gbkSource);
Expected<std::optional<StyledOutput>> styledStructureTable(Workspace& ws,
                                                           const OutputOptions& options,
                                                           const std::string& text,
                                                           const std::filesystem::path& directory,
                                                           bool gbkSource);
Expected<std::optional<StyledOutput>> styledAscii8x12Table(Workspace& ws,
                                                           const OutputOptions& options,
                                                           const std::string& text,
                                                           const std::filesystem::path& directory,
                                                           bool gbkSource);
Expected<std::optional<StyledOutput>> styledAscii8x16Table(Workspace& ws,
                                                           const OutputOptions& options,
                                                           const std::string& text,
                                                           const std::filesystem::path& directory,
                                                           bool gbkSource);
Expected<std::optional<StyledOutput>> styledNumberedGlyph(Workspace& ws,
                                                          const OutputOptions& options,
                                                          const std::string& text,
                                                          const std::filesystem::path& directory,
                                                          bool gbkSource);

}  // namespace dotmold
