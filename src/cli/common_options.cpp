/*
 * Turns the words of shared options into checked values. Each helper binds a string to an option
 * on a CLI11 parser; parsing fills the string, and only then do given() and value() mean anything.
 * Encodings, hinting and bits a pixel stay text until they are read back, so a bad word becomes a
 * failure with its own message. GlobalOptionSet joins these helpers with the click flags, and its
 * collect merges what was given into a GlobalOptions that may already hold earlier choices.
 */
#include "cli/common_options.h"

#include <CLI/CLI.hpp>

#include "generators/workspace.h"

namespace dotmold {

// The parser keeps a reference to `value`, so the string must outlive parsing. TakeLast lets an
// option be repeated: after `--dir a --dir b` the value is b, where CLI11 would by default reject
// the repeat.
CLI::Option* addValueOption(CLI::App& app, const std::string& name, std::string& value,
                            const std::string& valueName, const std::string& description) {
    return app.add_option(name, value, description)
        ->type_name(valueName)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
}

CLI::Option* addFontOption(CLI::App& app, std::string& font) {
    return addValueOption(app, "--font", font, "F",
                          "the font, as glyphs takes it (default: WenQuanYi Bitmap\n"
                          "Song where it has the size, else WenQuanYi Zen Hei)");
}

namespace {

struct ClickFlag {
    const char* name;
    const char* description;
    // Copied by collect into scanOrReverseGiven, so a new flag that sets the scan mode or byte
    // order needs true here.
    bool scanOrReverse;
    void (*click)(Workspace&);
};

// Each name is spelled with its dashes because clickFlag compares it with what CLI11's get_name
// returns. The order here is the order in which the flags are declared.
const ClickFlag kClickFlags[] = {
    {"--horizontal", "横向取模: horizontal scan (the start-up state)", true,
     [](Workspace& ws) { setScanMode(ws, true); }},
    {"--vertical", "纵向取模: vertical scan", true, [](Workspace& ws) { setScanMode(ws, false); }},
    {"--byte-reverse", "字节倒序 ticked", true, [](Workspace& ws) { setByteReverse(ws, true); }},
    {"--no-byte-reverse", "字节倒序 ticked and cleared again (suffix becomes one space)", true,
     [](Workspace& ws) {
         // Both calls are needed: ticking and clearing again leaves a different suffix from never
         // having ticked, as the description says.
         setByteReverse(ws, true);
         setByteReverse(ws, false);
     }},
    {"--bin", "生成bin文件 ticked: the ASCII tables also write image files", false,
     [](Workspace& ws) { setWriteBin(ws, true); }},
};

// Returns true in every case; the result only gives GlobalOptionSet's initializer list a member to
// set at the point where the flags must be declared.
bool addClickFlags(CLI::App& app) {
    for (const ClickFlag& flag : kClickFlags)
        app.add_flag(flag.name)->description(flag.description);
    return true;
}

// Null for an option that is no click, such as --order, which lets collect pass over it.
const ClickFlag* clickFlag(const std::string& name) {
    for (const ClickFlag& flag : kClickFlags) {
        if (name == flag.name) return &flag;
    }
    return nullptr;
}

}  // namespace

// Compares whole strings, so "08" or "4x" is refused, and stoi below sees one digit and cannot
// throw.
Expected<int> parseBppOption(const std::string& text) {
    if (text != "1" && text != "2" && text != "4" && text != "8") {
        return Expected<int>::failure("--bpp takes 1, 2, 4 or 8, not '" + text + "'");
    }
    return std::stoi(text);
}

Expected<Encoding> parseEncoding(std::string_view option, std::string_view value) {
    if (const std::optional<Encoding> encoding = parseEncodingName(value)) return *encoding;
    return Expected<Encoding>::failure("unknown encoding '" + std::string(value) + "' for " +
                                       std::string(option) + " (use utf-8 or gbk)");
}

DirectoryOption::DirectoryOption(CLI::App& app, const std::string& description)
    : option_(addValueOption(app, "--dir", value_, "DIR", description)) {}

bool DirectoryOption::given() const { return option_->count() > 0; }

// An option that was not given also leaves value_ empty and fails here, so callers ask given()
// first.
Expected<std::filesystem::path> DirectoryOption::value() const {
    if (value_.empty())
        return Expected<std::filesystem::path>::failure("option --dir needs a directory");
    return std::filesystem::path(value_);
}

// Keeps its own copy of the name because value() needs it for the failure message after parsing.
EncodingOption::EncodingOption(CLI::App& app, const std::string& name,
                               const std::string& description)
    : name_(name), option_(addValueOption(app, name, value_, "ENC", description)) {}

bool EncodingOption::given() const { return option_->count() > 0; }

// Has no default of its own, unlike HintingOption::value, so it is called only when given() is
// true.
Expected<Encoding> EncodingOption::value() const { return parseEncoding(name_, value_); }

HintingOption::HintingOption(CLI::App& app)
    : option_(addValueOption(app, "--hinting", value_, "auto|native|light|none",
                             "how outlines are fitted to the pixels: auto (default):\n"
                             "each horizontal stroke on rows of its own; native: the\n"
                             "font's own hinting (the earlier default); light:\n"
                             "FreeType's light autohinter; none: not fitted. A\n"
                             "bitmap strike of the size is drawn as it is")) {}

bool HintingOption::given() const { return option_->count() > 0; }

Expected<Hinting> HintingOption::value() const {
    if (!given()) return Hinting::Auto;
    const std::optional<Hinting> hinting = parseHinting(value_);
    if (!hinting) {
        return Expected<Hinting>::failure("--hinting takes " + std::string(kHintingChoices) +
                                          ", not '" + value_ + "'");
    }
    return *hinting;
}

InputFileOption::InputFileOption(CLI::App& app)
    : option_(addValueOption(app, "--input-file", value_, "FILE",
                             "read TEXT from FILE (one final line break is dropped)")) {}

bool InputFileOption::given() const { return option_->count() > 0; }

// Members are initialized in the order the class declares them, and each initializer declares its
// options on the parser, so reordering the members reorders the options too.
GlobalOptionSet::GlobalOptionSet(CLI::App& app)
    : app_(app),
      clickFlagsAdded_(addClickFlags(app)),
      orderOption_(addValueOption(app, "--order", order_, "ORDER",
                                  "choose the options that make the command emit ORDER:\n"
                                  "row-msb, row-lsb, column-lsb or column-msb (not with\n"
                                  "--horizontal, --vertical or the byte-reverse options;\n"
                                  "'numbered' always writes column-lsb, so only that is taken)")),
      directory_(app,
                 "application directory: font files are read from it and\n"
                 "images written to it (default: this program's directory;\n"
                 "for an installed program, $XDG_DATA_HOME/dotmold, by\n"
                 "default ~/.local/share/dotmold)"),
      inputFile_(app),
      inputEncoding_(app, "--input-encoding",
                     "utf-8 (default) or gbk: the encoding of --input-file\n"
                     "(only with it; TEXT on the command line is UTF-8)"),
      outputEncoding_(app, "--encoding", "utf-8 (default) or gbk, for standard output and error"),
      output_(app) {}

Status GlobalOptionSet::collect(GlobalOptions& options) const {
    // parse_order has an entry for each occurrence, so `--vertical --horizontal` appends two
    // clicks in that order and the replay ends in horizontal scan.
    for (const CLI::Option* given : app_.parse_order()) {
        if (const ClickFlag* flag = clickFlag(given->get_name())) {
            options.clicks.push_back(flag->click);
            // Or-ed rather than assigned, so a flag collected earlier, before the command name, is
            // not forgotten.
            options.scanOrReverseGiven = options.scanOrReverseGiven || flag->scanOrReverse;
        }
    }
    // Written only when given, which keeps a value from an earlier collect. The same holds for the
    // options below.
    if (orderOption_->count() > 0) options.order = order_;
    if (directory_.given()) {
        Expected<std::filesystem::path> directory = directory_.value();
        if (!directory) return directory.status();
        options.directory = *directory;
    }
    if (inputFile_.given()) options.inputFile = inputFile_.value();
    options.inputEncodingGiven = options.inputEncodingGiven || inputEncoding_.given();
    // Both encodings take the same path. A bad one returns at once, with the clicks, order and
    // directory already stored in `options`, so a caller must not go on with them after a failure.
    for (const auto& [option, target] : {std::pair{&inputEncoding_, &options.inputEncoding},
                                         std::pair{&outputEncoding_, &options.outputEncoding}}) {
        if (!option->given()) continue;
        const Expected<Encoding> encoding = option->value();
        if (!encoding) return encoding.status();
        *target = *encoding;
    }
    return output_.collect(options.output);
}

}  // namespace dotmold
