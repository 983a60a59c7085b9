#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/output_options.h"
#include "core/expected.h"
#include "core/hinting.h"
#include "core/status.h"
#include "core/text_encoding.h"

namespace CLI {
class App;
class Option;
}  // namespace CLI

namespace dotmold {

// Options that several commands share, each declared by one helper on a
// command's CLI11 parser and read back, checked, after parsing. A helper
// object holds what the parser writes into, so it stays where it was made.

// An option taking one value (the last one given counts), named `valueName` in help.
CLI::Option* addValueOption(CLI::App& app, const std::string& name, std::string& value,
                            const std::string& valueName, const std::string& description);

// --font F, taken as glyphs takes it, by the commands that make a font's image or strike.
CLI::Option* addFontOption(CLI::App& app, std::string& font);

// --bpp N of the commands that draw grey levels: 1, 2, 4 or 8.
Expected<int> parseBppOption(const std::string& text);

// parseEncodingName's names; the failure names the option.
Expected<Encoding> parseEncoding(std::string_view option, std::string_view value);

// --dir DIR: the application directory.
class DirectoryOption {
  public:
    DirectoryOption(CLI::App& app, const std::string& description);
    DirectoryOption(const DirectoryOption&) = delete;
    DirectoryOption& operator=(const DirectoryOption&) = delete;

    bool given() const;
    // The directory named; a failure when it is empty.
    Expected<std::filesystem::path> value() const;

  private:
    std::string value_;
    CLI::Option* option_;
};

// An encoding option such as --encoding ENC or --input-encoding ENC.
class EncodingOption {
  public:
    EncodingOption(CLI::App& app, const std::string& name, const std::string& description);
    EncodingOption(const EncodingOption&) = delete;
    EncodingOption& operator=(const EncodingOption&) = delete;

    bool given() const;
    Expected<Encoding> value() const;

  private:
    std::string name_;
    std::string value_;
    CLI::Option* option_;
};

// --hinting auto|native|light|none: how outlines are fitted to the pixels.
class HintingOption {
  public:
    explicit HintingOption(CLI::App& app);
    HintingOption(const HintingOption&) = delete;
    HintingOption& operator=(const HintingOption&) = delete;

    bool given() const;
    // The choice given, Hinting::Auto when none was; a failure naming the
    // option for another word.
    Expected<Hinting> value() const;

  private:
    std::string value_;
    CLI::Option* option_;
};

// --input-file FILE: TEXT read from a file.
class InputFileOption {
  public:
    explicit InputFileOption(CLI::App& app);
    InputFileOption(const InputFileOption&) = delete;
    InputFileOption& operator=(const InputFileOption&) = delete;

    bool given() const;
    const std::string& value() const { return value_; }

  private:
    std::string value_;
    CLI::Option* option_;
};

struct Workspace;

// An option click replayed on the workspace before the press.
using Click = std::function<void(Workspace&)>;

// What the options before a command, and a press's options, say.
struct GlobalOptions {
    std::vector<Click> clicks;        // in the order given
    bool scanOrReverseGiven = false;  // --horizontal, --vertical or a byte-reverse option
    std::optional<std::string> order;
    std::optional<std::filesystem::path> directory;
    std::optional<std::string> inputFile;
    Encoding inputEncoding = Encoding::Utf8;
    bool inputEncodingGiven = false;  // it means something only with --input-file
    Encoding outputEncoding = Encoding::Utf8;
    OutputOptions output;
};

// The options of dotmold-cli itself, which a press also takes after its name:
// the option clicks, --order, --dir, --input-file, --input-encoding, --encoding,
// and the output options (--style, --name, --static, --header, --ascii-names).
class GlobalOptionSet {
  public:
    explicit GlobalOptionSet(CLI::App& app);
    GlobalOptionSet(const GlobalOptionSet&) = delete;
    GlobalOptionSet& operator=(const GlobalOptionSet&) = delete;

    // After parsing: adds what was given to `options`, the clicks after those
    // already there; an option given here replaces its earlier value.
    [[nodiscard]] Status collect(GlobalOptions& options) const;

  private:
    const CLI::App& app_;
    bool clickFlagsAdded_;  // first, so that help lists them first
    std::string order_;
    CLI::Option* orderOption_;
    DirectoryOption directory_;
    InputFileOption inputFile_;
    EncodingOption inputEncoding_;
    EncodingOption outputEncoding_;
    OutputOptionSet output_;
};

}  // namespace dotmold
