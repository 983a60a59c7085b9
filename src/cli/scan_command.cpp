/*
 * Lists the characters that C and C++ sources use, in code order, as a line of text or as a table
 * with codes and places. The parser fills the option fields, and run() turns them into scan
 * options and a code kind, then passes the operands through three steps: collecting files,
 * scanning them and sorting what was found. Each step can fail and ends the command with its
 * message. The text is built whole and converted if needed before it is written, so a failure
 * prints no partial list.
 */
#include "cli/scan_command.h"

#include <CLI/CLI.hpp>

#include <cstdio>

#include "cli/exit_status.h"
#include "cli/usage.h"
#include "core/code_kind.h"
#include "core/counted.h"
#include "core/text_encoding.h"
#include "scan/character_order.h"
#include "scan/source_files.h"

namespace dotmold {

namespace {

// Gives the code as --list shows it: U+4E2D for Unicode, 0xB0A1 for a two-byte code, 0x41 for a
// one-byte one. Four digits are a minimum, so a code point above U+FFFF takes five or six, and 16
// bytes hold even eight digits with the prefix.
std::string codeText(std::uint32_t code, CodeKind kind) {
    char buffer[16];
    // GB2312 and GBK codes below 0x100 are one byte.
    std::snprintf(buffer, sizeof buffer,
                  kind == CodeKind::Unicode ? "U+%04X" : (code < 0x100 ? "0x%02X" : "0x%04X"),
                  static_cast<unsigned>(code));
    return buffer;
}

class ScanCommandImpl final : public Command {
  public:
    std::string helpFooter() const override {
        return "Code order: GB2312/GBK code order (ASCII by its one byte first, then first byte,\n"
               "then second) for --codes gb2312 or gbk, code point order for unicode. Without\n"
               "--codes: gbk order for GBK sources, unicode order for UTF-8 sources.\n\n"
               "Example:\n"
               "  dotmold-cli scan --non-ascii --source-encoding gbk src > chars.txt\n"
               "  dotmold-cli --input-file chars.txt single > glyphs.c\n";
    }

    void addOptions(CLI::App& app) override {
        app.description(
            "Print the distinct characters inside the string and character literals of C and\n"
            "C++ sources, printable ASCII (the space too) and everything above it, on one line\n"
            "in code order: a text file for --input-file.\n"
            "A folder is searched recursively for .c .h .cpp .hpp .cc .cxx .hh .hxx .ino files;\n"
            "a file named is read whatever its name. Comments are skipped; line splices,\n"
            "escapes, prefixed (u8, u, U, L) and raw literals are read as a compiler reads them.");
        // The parser keeps references to the fields bound here and fills them while parsing, so
        // this object must stay alive and in place until then.
        app.add_option("--source-encoding", sourceEncoding_,
                       "utf-8 (default) or gbk: how the source files are encoded")
            ->type_name("ENC");
        app.add_option("--codes", codes_, "gb2312, gbk or unicode: the order to print in")
            ->type_name("KIND");
        app.add_flag("--all-text", allText_,
                     "every character of the files, comments and names too");
        app.add_flag("--non-ascii", nonAscii_,
                     "only the characters above ASCII (what scan printed before it took ASCII)");
        app.add_flag("--list", list_,
                     "one line a character: the character, its code and where it is first used\n"
                     "(FILE:LINE:COLUMN)");
    }

    int run(CommandRun& run) override {
        if (run.operands.empty()) {
            return commandUsageError(run.err, ScanCommand::kInfo,
                                     "give the source files or folders to scan");
        }
        ScanOptions options;
        options.allText = allText_;
        // The flag is turned round: scanning takes ASCII unless --non-ascii is given.
        options.ascii = !nonAscii_;
        // An empty string counts as not given, which leaves the default encoding of ScanOptions in
        // force.
        if (!sourceEncoding_.empty()) {
            const std::optional<Encoding> encoding = parseEncodingName(sourceEncoding_);
            if (!encoding) {
                return commandUsageError(
                    run.err, ScanCommand::kInfo,
                    "unknown source encoding '" + sourceEncoding_ + "' (use utf-8 or gbk)");
            }
            options.encoding = *encoding;
        }
        // Must come after the source encoding is settled, as the default order follows it: GBK
        // sources sort by GBK code, others by code point. An explicit --codes then overrides it,
        // so UTF-8 sources can be listed in GB2312 order.
        CodeKind kind = options.encoding == Encoding::Gbk ? CodeKind::Gbk : CodeKind::Unicode;
        if (!codes_.empty()) {
            const std::optional<CodeKind> given = parseCodeKind(codes_);
            if (!given) {
                return commandUsageError(
                    run.err, ScanCommand::kInfo,
                    "unknown codes '" + codes_ + "' (use gb2312, gbk or unicode)");
            }
            kind = *given;
        }
        std::vector<std::filesystem::path> paths(run.operands.begin(), run.operands.end());
        const Expected<std::vector<std::filesystem::path>> files = collectSourceFiles(paths);
        if (!files) return commandFailure(run.err, files.message());
        const Expected<std::vector<FoundCharacter>> found = scanSourceFiles(*files, options);
        if (!found) return commandFailure(run.err, found.message());
        // Sorting also looks up each character's code in the chosen kind, and a failure there ends
        // the command instead of dropping characters from the list.
        const Expected<std::vector<CodedCharacter>> sorted = sortByCode(*found, kind);
        if (!sorted) return commandFailure(run.err, sorted.message());

        std::string text;
        for (const CodedCharacter& coded : *sorted) {
            if (list_) {
                // One line reads like "中 0xD6D0 src/main.c:12:8", with the code in the kind that
                // the list is sorted by.
                text += coded.character.text + " " + codeText(coded.code, kind) + " " +
                        describeLocation(coded.character.firstSeen) + "\n";
            } else {
                text += coded.character.text;
            }
        }
        // The plain form has no line breaks of its own, so one ends it. With nothing found it
        // prints an empty line, while --list prints nothing.
        if (!list_) text += "\n";
        // The output encoding is independent of --codes, which sets only the order and the codes
        // shown. One character without a GBK form fails the whole list.
        if (run.global.outputEncoding == Encoding::Gbk) {
            const Conversion converted = utf8ToCp936(text);
            if (converted.failedAt) {
                return commandFailure(run.err,
                                      "a character found has no GBK form for --encoding gbk");
            }
            text = converted.text;
        }
        run.out << text;
        // The count goes to standard error, so that a redirected list holds the characters alone
        // and can serve as an input file.
        run.err << "dotmold-cli scan: " << counted(sorted->size(), "character") << " in "
                << counted(files->size(), "file") << "\n";
        // Flushed before the stream is tested, so that a write that fails late still changes the
        // exit status.
        run.out.flush();
        return run.out ? kExitSuccess : kExitFailure;
    }

  private:
    std::string sourceEncoding_;
    std::string codes_;
    bool allText_ = false;
    bool nonAscii_ = false;
    bool list_ = false;
};

}  // namespace

std::unique_ptr<Command> ScanCommand::make() { return std::make_unique<ScanCommandImpl>(); }

}  // namespace dotmold
