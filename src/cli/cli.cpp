#include "cli/cli.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <optional>
#include <sstream>

#include "cli/exit_status.h"
#include "cli/order_option.h"
#include "cli/paths.h"
#include "cli/tool_commands.h"
#include "core/memory_text_boxes.h"
#include "core/text_encoding.h"
#include "core/workspace.h"
#include "generators/ascii_8x12_table.h"
#include "generators/ascii_8x16_table.h"
#include "generators/numbered_glyph.h"
#include "generators/single_char_arrays.h"
#include "generators/structure_table.h"
#include "library/chinese_library.h"

namespace dotmold {

namespace {

constexpr const char* kProgram = "dotmold-cli";

struct Subcommand {
    const char* name;
    const char* argument;  // nullptr when the command takes no TEXT
    const char* help;
    std::function<void(const CommandContext&)> run;
};

const std::vector<Subcommand>& subcommands() {
    static const std::vector<Subcommand> table = {
        {"single", "TEXT", "one 32-byte array per Chinese character (汉字单字取模)",
         generateSingleCharArrays},
        {"struct", "TEXT", "a typFNT_GB16 glyph structure table (汉字结构取模)",
         generateStructureTable},
        {"numbered", "N", "glyph N of the numbered glyph file, column and row scan (字符取模)",
         generateNumberedGlyph},
        {"ascii12", nullptr, "the 8x12 ASCII table ASC_MSK (ASCII取模8x12)",
         generateAscii8x12Table},
        {"ascii16", nullptr, "the 8x16 ASCII table ASC_MSK (ASCII取模8x16)",
         generateAscii8x16Table},
        {"library", nullptr, "the whole 16x16 font as one image file (生成中文字库)",
         generateChineseLibrary},
    };
    return table;
}

// An option click replayed on the workspace before the press.
using Click = std::function<void()>;

enum class Encoding { Utf8, Gbk };

struct Invocation {
    std::vector<Click> clicks;
    std::optional<std::filesystem::path> directory;
    std::optional<std::string> inputFile;
    Encoding outputEncoding = Encoding::Utf8;
    Encoding inputEncoding = Encoding::Utf8;
    std::string command;
    std::vector<std::string> positional;
    std::vector<std::string> commandTail;  // everything after "fonts", "show" or "decode"
    std::optional<std::string> order;
    bool scanOrReverseGiven = false;
    bool help = false;
    bool version = false;
};

struct UsageError {
    std::string problem;
};

std::string usageLine() {
    return std::string("Usage: ") + kProgram + " [OPTIONS] COMMAND [TEXT]\n";
}

std::string helpText() {
    std::ostringstream text;
    text << usageLine()
         << "Turn Chinese characters and ASCII glyphs into dot-matrix glyph bytes as C source\n"
            "and binary font images, exactly as the dotmold window does.\n\n"
            "Commands:\n";
    for (const Subcommand& command : subcommands()) {
        std::string head = std::string(command.name) +
                           (command.argument ? std::string(" ") + command.argument : "");
        head.resize(std::max<std::size_t>(head.size() + 2, 16), ' ');
        text << "  " << head << command.help << "\n";
    }
    text << "  fonts           build the four font data files (see 'dotmold-cli fonts --help')\n"
            "  show TEXT       draw glyphs as the font files hold them (see 'show --help')\n"
            "  decode [FILE]   draw glyph bytes as a display shows them (see 'decode --help')\n\n"
            "Options (replayed as clicks on the window's options, in the order given):\n"
            "  --horizontal         横向取模: horizontal scan (the start-up state)\n"
            "  --vertical           纵向取模: vertical scan\n"
            "  --byte-reverse       字节倒序 ticked\n"
            "  --no-byte-reverse    字节倒序 ticked and cleared again (suffix becomes one space)\n"
            "  --bin                生成bin文件 ticked: the ASCII tables also write image files\n";
    text << kOrderOptionHelp;
    text << "  --dir DIR            application directory: font files are read from it and\n"
            "                       images written to it (default: this program's directory;\n"
            "                       for an installed program, $XDG_DATA_HOME/dotmold)\n"
            "  --input-file FILE    read TEXT from FILE (one final line break is dropped)\n"
            "  --input-encoding ENC utf-8 (default) or gbk, for --input-file\n"
            "  --encoding ENC       utf-8 (default) or gbk, for standard output and error\n"
            "  --help               show this help and exit\n"
            "  --version            show the version and exit\n\n";
    text << kControllerOrdersHelp;
    text << "Standard output receives the text of the result box (CR LF line breaks, no\n"
            "added newline), standard error the lines added to the status box. On a bad\n"
            "input or a failure the message goes to standard error and the exit status is 1;\n"
            "a usage error gives exit status 2.\n\n"
            "Example:\n"
            "  dotmold-cli --vertical --byte-reverse single 中文 > glyphs.c\n";
    return text.str();
}

std::string versionText() {
    return std::string(kProgram) + " (dotmold) " + DOTMOLD_VERSION +
           "\nLicense MIT: the MIT License.\n"
           "This is free software: you are free to change and redistribute it.\n"
           "There is NO WARRANTY, to the extent permitted by law.\n";
}

Encoding parseEncoding(const std::string& option, const std::string& value) {
    std::string lower = value;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (lower == "utf-8" || lower == "utf8") return Encoding::Utf8;
    if (lower == "gbk" || lower == "cp936" || lower == "gb2312") return Encoding::Gbk;
    throw UsageError{"unknown encoding '" + value + "' for " + option + " (use utf-8 or gbk)"};
}

const Subcommand* findSubcommand(const std::string& name) {
    for (const Subcommand& command : subcommands()) {
        if (name == command.name) return &command;
    }
    return nullptr;
}

std::size_t editDistance(const std::string& a, const std::string& b) {
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] != b[j - 1])});
            diagonal = above;
        }
    }
    return row[b.size()];
}

std::string unknownCommand(const std::string& name) {
    std::string problem = "unknown command '" + name + "'";
    std::vector<std::string> names;
    for (const Subcommand& command : subcommands()) names.emplace_back(command.name);
    names.emplace_back("fonts");
    names.emplace_back("show");
    names.emplace_back("decode");
    for (const std::string& candidate : names) {
        if (editDistance(name, candidate) <= 2)
            return problem + "; did you mean '" + candidate + "'?";
    }
    return problem;
}

Invocation parseArguments(const std::vector<std::string>& arguments) {
    Invocation invocation;
    bool onlyPositional = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (invocation.command == "fonts" || invocation.command == "show" ||
            invocation.command == "decode") {
            invocation.commandTail.push_back(argument);
            continue;
        }
        // No option begins with a digit, so "-1" and "-.5" are glyph numbers.
        const bool looksNegative =
            argument.size() > 1 && argument[0] == '-' &&
            (std::isdigit(static_cast<unsigned char>(argument[1])) || argument[1] == '.');
        const bool isOption =
            !onlyPositional && argument.size() > 1 && argument[0] == '-' && !looksNegative;
        if (!isOption) {
            if (invocation.command.empty()) {
                invocation.command = argument;
            } else {
                invocation.positional.push_back(argument);
            }
            continue;
        }
        auto value = [&](const std::string& option) -> std::string {
            if (i + 1 >= arguments.size()) throw UsageError{"option " + option + " needs a value"};
            return arguments[++i];
        };
        std::string option = argument;
        std::optional<std::string> inlineValue;
        if (const auto equals = argument.find('=');
            argument.rfind("--", 0) == 0 && equals != std::string::npos) {
            option = argument.substr(0, equals);
            inlineValue = argument.substr(equals + 1);
        }
        auto optionValue = [&]() { return inlineValue ? *inlineValue : value(option); };
        if (option == "--") {
            onlyPositional = true;
        } else if (option == "--help" || option == "-h") {
            invocation.help = true;
            return invocation;  // as GNU programs do: what follows is not looked at
        } else if (option == "--version") {
            invocation.version = true;
            return invocation;
        } else if (option == "--horizontal") {
            invocation.scanOrReverseGiven = true;
            invocation.clicks.push_back([] { setScanMode(true); });
        } else if (option == "--vertical") {
            invocation.scanOrReverseGiven = true;
            invocation.clicks.push_back([] { setScanMode(false); });
        } else if (option == "--byte-reverse") {
            invocation.scanOrReverseGiven = true;
            invocation.clicks.push_back([] { setByteReverse(true); });
        } else if (option == "--no-byte-reverse") {
            invocation.scanOrReverseGiven = true;
            invocation.clicks.push_back([] {
                setByteReverse(true);
                setByteReverse(false);
            });
        } else if (option == "--order") {
            invocation.order = optionValue();
        } else if (option == "--bin") {
            invocation.clicks.push_back([] { setWriteBin(true); });
        } else if (option == "--dir") {
            invocation.directory = optionValue();
            if (invocation.directory->empty()) throw UsageError{"option --dir needs a directory"};
        } else if (option == "--input-file") {
            invocation.inputFile = optionValue();
        } else if (option == "--encoding") {
            invocation.outputEncoding = parseEncoding(option, optionValue());
        } else if (option == "--input-encoding") {
            invocation.inputEncoding = parseEncoding(option, optionValue());
        } else {
            throw UsageError{"unknown option '" + argument + "'"};
        }
    }
    return invocation;
}

// Where a conversion failed, as a message names it.
std::string invalidInput(const std::string& where, const char* encoding, std::size_t offset) {
    return where + " is not valid " + encoding + ": invalid byte at offset " +
           std::to_string(offset);
}

// Reads TEXT from the arguments or the input file, as UTF-8 with CR LF line breaks.
// Returns nothing and reports on err when it cannot.
std::optional<std::string> readInputText(const Invocation& invocation, std::string& problem) {
    std::string raw;
    std::string where;
    Encoding encoding = Encoding::Utf8;
    std::size_t skipped = 0;  // bytes dropped from the start of the file
    if (invocation.inputFile) {
        std::ifstream file(*invocation.inputFile, std::ios::binary);
        const int openError = errno;
        std::error_code error;
        if (!file || std::filesystem::is_directory(*invocation.inputFile, error)) {
            problem = "cannot read input file " + *invocation.inputFile + ": " +
                      std::strerror(file ? EISDIR : openError);
            return std::nullopt;
        }
        raw.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        if (file.bad()) {
            problem = "cannot read input file " + *invocation.inputFile;
            return std::nullopt;
        }
        where = "input file " + *invocation.inputFile;
        encoding = invocation.inputEncoding;
        // Editors on Windows begin UTF-8 files with a byte order mark; it is no
        // character. Offsets in messages still count from the start of the file.
        if (encoding == Encoding::Utf8 && raw.starts_with("\xEF\xBB\xBF")) {
            raw.erase(0, 3);
            skipped = 3;
        }
        // A text file's final line break ends the file, not the text.
        if (raw.ends_with("\r\n")) {
            raw.resize(raw.size() - 2);
        } else if (raw.ends_with("\n")) {
            raw.pop_back();
        }
    } else {
        raw = invocation.positional.empty() ? std::string() : invocation.positional.front();
        where = "TEXT";
    }
    if (encoding == Encoding::Gbk) {
        Conversion converted = cp936ToUtf8(raw);
        if (converted.failedAt) {
            problem = invalidInput(where, "GBK", *converted.failedAt);
            return std::nullopt;
        }
        raw = std::move(converted.text);
    } else if (auto bad = firstInvalidUtf8(raw)) {
        problem = invalidInput(where, "UTF-8", skipped + *bad);
        return std::nullopt;
    }
    return toCrLf(raw);
}

// Encodes a text for standard output or error.
// Takes the text by value so that a box's text is moved, not copied, on its way out.
std::optional<std::string> encodeOutput(std::string text, Encoding encoding, std::string& problem) {
    if (encoding == Encoding::Utf8) return text;
    Conversion converted = utf8ToCp936(text);
    if (converted.failedAt) {
        problem = "the output cannot be written in GBK: the character at byte offset " +
                  std::to_string(*converted.failedAt) + " has no code in code page 936";
        return std::nullopt;
    }
    return converted.text;
}

void reportFailure(std::ostream& err, const std::string& message, Encoding encoding) {
    std::string ignored;
    const std::optional<std::string> encoded = encodeOutput(message, encoding, ignored);
    err << (encoded ? *encoded : message) << "\n";
}

int usageError(std::ostream& err, const std::string& problem) {
    err << kProgram << ": " << problem << "\n"
        << usageLine() << "Try '" << kProgram << " --help' for more information.\n";
    return kExitUsage;
}

int press(const Subcommand& command, const Invocation& invocation, std::ostream& out,
          std::ostream& err, const std::filesystem::path& directory) {
    std::string text2;
    if (command.argument) {
        std::string problem;
        std::optional<std::string> text = readInputText(invocation, problem);
        if (!text) {
            reportFailure(err, problem, invocation.outputEncoding);
            return kExitFailure;
        }
        text2 = std::move(*text);
    }

    // Status lines show the application directory: find out before the press,
    // which may write a file, whether they can be written in GBK at all.
    if (invocation.outputEncoding == Encoding::Gbk && utf8ToCp936(directory.string()).failedAt) {
        reportFailure(err,
                      "the application directory " + directory.string() +
                          " cannot be written in GBK: its name has a character outside code page "
                          "936; use --encoding utf-8",
                      Encoding::Utf8);
        return kExitFailure;
    }

    // A fresh process: the window's Load, then the option clicks in order.
    workspace() = Workspace{};
    initWorkspace();
    for (const Click& click : invocation.clicks) click();

    MemoryTextBoxes boxes(text2);
    command.run(CommandContext{boxes, boxes, directory});

    if (!boxes.messages().empty()) {
        for (const std::string& message : boxes.messages()) {
            reportFailure(err, message, invocation.outputEncoding);
        }
        return kExitFailure;
    }
    std::string problem;
    const std::optional<std::string> text3 =
        encodeOutput(boxes.readText(Box::Text3), invocation.outputEncoding, problem);
    const std::optional<std::string> text4 =
        encodeOutput(boxes.readText(Box::Text4), invocation.outputEncoding, problem);
    if (!text3 || !text4) {
        reportFailure(err, problem, Encoding::Utf8);
        return kExitFailure;
    }
    out << *text3;
    err << *text4;
    out.flush();
    if (!out) {
        err << kProgram << ": cannot write standard output\n";
        return kExitFailure;
    }
    return kExitSuccess;
}

int dispatch(const Invocation& invocation, std::ostream& out, std::ostream& err,
             const DirectoryDefault& defaultDirectory) {
    if (invocation.help || invocation.version) {
        const std::string text = invocation.help ? helpText() : versionText();
        std::string ignored;
        out << encodeOutput(text, invocation.outputEncoding, ignored).value_or(text);
        out.flush();
        if (out) return kExitSuccess;
        err << kProgram << ": cannot write standard output\n";
        return kExitFailure;
    }
    std::string directoryProblem;
    const std::optional<std::filesystem::path> absolute = absoluteDirectory(
        invocation.directory ? *invocation.directory : defaultDirectory(), directoryProblem);
    if (!absolute) {
        reportFailure(err, directoryProblem, invocation.outputEncoding);
        return kExitFailure;
    }
    const std::filesystem::path& directory = *absolute;
    if (isToolCommand(invocation.command)) {
        std::vector<std::string> tail = invocation.commandTail;
        if (invocation.command == "decode" && invocation.order) {
            tail.insert(tail.begin(), {"--order", *invocation.order});
        }
        return runToolCommand(invocation.command, tail, out, err, directory);
    }
    if (invocation.command.empty()) return usageError(err, "no command given");
    const Subcommand* command = findSubcommand(invocation.command);
    if (!command) return usageError(err, unknownCommand(invocation.command));

    const std::size_t expected = command->argument && !invocation.inputFile ? 1 : 0;
    if (invocation.inputFile && !command->argument) {
        return usageError(err, std::string("'") + command->name + "' takes no input");
    }
    const std::string name = std::string("'") + command->name + "'";
    if (invocation.positional.size() < expected) {
        return usageError(err, name + " needs " + command->argument + " (or --input-file FILE)");
    }
    if (invocation.positional.size() > expected) {
        if (!command->argument) return usageError(err, name + " takes no TEXT");
        return usageError(err, name + " takes one " + command->argument +
                                   (invocation.inputFile ? ", and none besides --input-file"
                                                         : "; quote a TEXT with spaces"));
    }
    Invocation ordered = invocation;
    if (invocation.order) {
        if (invocation.scanOrReverseGiven) {
            return usageError(err, kOrderConflict);
        }
        std::string problem;
        std::optional<Click> clicks = orderClicks(command->name, *invocation.order, problem);
        if (!clicks) return usageError(err, problem);
        ordered.clicks.insert(ordered.clicks.begin(), *clicks);
    }
    return press(*command, ordered, out, err, directory);
}

}  // namespace

int runCli(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err,
           const DirectoryDefault& defaultDirectory) {
    try {
        return dispatch(parseArguments(arguments), out, err, defaultDirectory);
    } catch (const UsageError& error) {
        return usageError(err, error.problem);
    }
}

int runCli(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err,
           const std::filesystem::path& defaultDirectory) {
    return runCli(arguments, out, err, DirectoryDefault([&] { return defaultDirectory; }));
}

}  // namespace dotmold
