/*
 * Runs one button press as a command. The options given after the command's name are merged into a
 * copy of the program's, then checked along with the operands, and a mistake there is a usage
 * error before any work starts. The press itself reads its text, replays the option clicks on a
 * new workspace, lets the generator fill in-memory boxes and, for another style, replaces their
 * text. Everything is encoded before the header file or the streams are written, so a character
 * that cannot be encoded leaves no partial output.
 */
#include "cli/press.h"

#include <CLI/CLI.hpp>

#include "cli/exit_status.h"
#include "cli/input_text.h"
#include "cli/order_option.h"
#include "cli/output_options.h"
#include "cli/output_text.h"
#include "cli/paths.h"
#include "cli/usage.h"
#include "core/files.h"
#include "core/memory_text_boxes.h"
#include "core/text_encoding.h"
#include "generators/command_context.h"
#include "generators/workspace.h"

namespace dotmold {

namespace {

class PressCommand final : public Command {
  public:
    // Keeps a reference, so the spec must outlive the command.
    explicit PressCommand(const PressSpec& spec) : spec_(spec) {}

    void addOptions(CLI::App& app) override {
        app.description(std::string(spec_.info.summary));
        options_ = std::make_unique<GlobalOptionSet>(app);
    }

    int run(CommandRun& run) override {
        // A copy, because the options collected below and the order click change it, while
        // run.global stays as the program parsed it.
        GlobalOptions options = run.global;
        // With nothing after the command's name it has no parser (see Command).
        if (options_) {
            if (Status collected = options_->collect(options); !collected.ok()) {
                return programUsageError(run.err, collected.message());
            }
        }
        if (Status checked = checkOperands(options, run.operands); !checked.ok()) {
            return programUsageError(run.err, checked.message());
        }
        if (Status suited = checkOutputOptions(spec_.info, options.output); !suited.ok()) {
            return programUsageError(run.err, suited.message());
        }
        if (options.order) {
            if (options.scanOrReverseGiven) return programUsageError(run.err, kOrderConflict);
            Expected<Click> clicks =
                orderClicks(spec_.command, std::string(spec_.info.name), *options.order);
            if (!clicks) return programUsageError(run.err, clicks.message());
            // The order click goes in front of those already collected: clicks A, B become order,
            // A, B. Options clicked later thus act on a workspace whose order is already set.
            options.clicks.insert(options.clicks.begin(), *clicks);
        }
        const Expected<std::filesystem::path> directory =
            chosenDirectory(options.directory, run.defaultDirectory);
        if (!directory) return fail(run, directory.message(), options.outputEncoding);
        return press(run, options, *directory);
    }

  private:
    // The operand text in the command's info doubles as the switch: empty means that the press
    // takes no TEXT and no --input-file.
    bool readsText() const { return !spec_.info.operands.empty(); }

    Status checkOperands(const GlobalOptions& options,
                         const std::vector<std::string>& operands) const {
        const std::string name = "'" + std::string(spec_.info.name) + "'";
        if (options.inputFile && !readsText()) return Status::failure(name + " takes no input");
        if (options.inputEncodingGiven && !options.inputFile) {
            return Status::failure(
                "--input-encoding is the encoding of --input-file FILE, and no --input-file is "
                "given; TEXT on the command line is always UTF-8");
        }
        // One operand is expected only when the press reads text and no file supplies it. With
        // --input-file the count is 0, so a TEXT beside the file is refused below instead of being
        // ignored.
        const std::size_t expected = readsText() && !options.inputFile ? 1 : 0;
        if (operands.size() < expected) {
            return Status::failure(name + " needs " + std::string(spec_.info.operands) +
                                   " (or --input-file FILE)");
        }
        if (operands.size() > expected) {
            if (!readsText()) return Status::failure(name + " takes no TEXT");
            return Status::failure(name + " takes one " + std::string(spec_.info.operands) +
                                   (options.inputFile ? ", and none besides --input-file"
                                                      : "; quote a TEXT with spaces"));
        }
        return Status::success();
    }

    // The header in the output's encoding, written whole and atomically.
    static Status writeHeader(const std::string& path, const std::string& text, Encoding encoding) {
        const Expected<std::string> encoded = encodeOutput(text, encoding);
        if (!encoded) return encoded.status();
        return writeFileAtomically(
            path,
            std::span(reinterpret_cast<const std::uint8_t*>(encoded->data()), encoded->size()));
    }

    static int fail(CommandRun& run, const std::string& message, Encoding encoding) {
        reportLine(run.err, message, encoding);
        return kExitFailure;
    }

    int press(CommandRun& run, const GlobalOptions& options,
              const std::filesystem::path& directory) const {
        // Stays empty for a press that reads no text. It is used twice, for the boxes and again
        // for the styled output, so it must not be moved into the boxes.
        std::string text2;
        if (readsText()) {
            Expected<std::string> text =
                readInputText({options.inputFile, options.inputEncoding,
                               run.operands.empty() ? std::string() : run.operands.front()});
            if (!text) return fail(run, text.message(), options.outputEncoding);
            text2 = std::move(*text);
        }
        // Status lines show the application directory: find out before the press,
        // which may write a file, whether they can be written in GBK at all.
        if (options.outputEncoding == Encoding::Gbk && utf8ToCp936(directory.string()).failedAt) {
            // Reported in UTF-8 whatever the output encoding, since the path named in the message
            // is what GBK cannot hold.
            return fail(run,
                        "the application directory " + directory.string() +
                            " cannot be written in GBK: its name has a character outside code "
                            "page 936; use --encoding utf-8",
                        Encoding::Utf8);
        }

        // A fresh process: the window's Load, then the option clicks in order.
        Workspace workspace;
        initWorkspace(workspace);
        // Order matters: each click changes the same workspace, so a later one can override an
        // earlier one.
        for (const Click& click : options.clicks) click(workspace);

        // One object serves as both sets of boxes in the context, so what the generator writes can
        // be read back from it here.
        MemoryTextBoxes boxes(text2);
        spec_.generate(
            CommandContext{boxes, boxes, directory, workspace, options.output.imageNaming()});

        // The generator returns nothing, so a message in the boxes is the sign that the press
        // failed. They are checked before the styled step, which relies on a press that succeeded.
        if (!boxes.messages().empty()) {
            for (const std::string& message : boxes.messages()) {
                reportLine(run.err, message, options.outputEncoding);
            }
            return kExitFailure;
        }
        // Two layers: the outer Expected says whether rendering failed, the inner optional whether
        // there is a styled text at all. A press without a styled function gets success with an
        // empty optional, and its boxes keep the generator's text.
        const Expected<std::optional<StyledOutput>> styled =
            spec_.styled ? spec_.styled(workspace, options.output, text2, directory,
                                        options.outputEncoding == Encoding::Gbk)
                         : Expected<std::optional<StyledOutput>>(std::optional<StyledOutput>());
        if (!styled) return fail(run, styled.message(), options.outputEncoding);
        if (*styled) {
            boxes.replaceText(Box::Result, (*styled)->result);
            if ((*styled)->status) boxes.replaceText(Box::Status, *(*styled)->status);
        }
        // Taken only after the styled texts have been put in, as taking moves the text out of its
        // box.
        Expected<std::string> resultText =
            encodeOutput(boxes.takeText(Box::Result), options.outputEncoding);
        Expected<std::string> statusText =
            encodeOutput(boxes.takeText(Box::Status), options.outputEncoding);
        // Both conversions are tested before anything is written. When both fail, the status
        // text's message is the one shown.
        if (!resultText || !statusText) {
            return fail(run, (!statusText ? statusText : resultText).message(), Encoding::Utf8);
        }
        if (*styled && (*styled)->header) {
            // Dereferences headerFile unchecked: a styled function may return a header only when
            // --header was given. Written before the source is printed, so a header that fails
            // leaves standard output empty.
            if (Status written = writeHeader(*options.output.headerFile, *(*styled)->header,
                                             options.outputEncoding);
                !written.ok()) {
                return fail(run, written.message(), options.outputEncoding);
            }
        }
        run.out << *resultText;
        run.err << *statusText;
        // The result is already in the stream. The empty text is passed for the flush and the
        // check, which turn a failed write into exit status 1.
        return writeResult(run.out, run.err, "");
    }

    const PressSpec& spec_;
    // Null until addOptions runs, which run() takes to mean that no options followed the command's
    // name.
    std::unique_ptr<GlobalOptionSet> options_;
};

}  // namespace

std::unique_ptr<Command> makePressCommand(const PressSpec& spec) {
    return std::make_unique<PressCommand>(spec);
}

}  // namespace dotmold
