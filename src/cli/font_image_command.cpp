/*
 * Turns the font-image options into a CharsetImageJob, has renderCharsetImage draw the whole set
 * in memory, writes the bytes to one file and describes the result. addOptions must run before
 * parsing and run after it, because makeJob reads both the parsed texts and the option pointers
 * kept beside them. Bad options, stray operands and an empty file name are turned away before
 * rendering starts. Progress and notes go to the error stream, the closing summary to the output
 * stream.
 */
#include "cli/font_image_command.h"

#include <unistd.h>
#include <CLI/CLI.hpp>

#include <filesystem>
#include <iostream>

#include "cli/common_options.h"
#include "cli/exit_status.h"
#include "cli/layout_options.h"
#include "cli/output_text.h"
#include "cli/usage.h"
#include "core/counted.h"
#include "core/files.h"
#include "fonts/charset_image.h"

namespace dotmold {

namespace {

// A 24x24 GBK image gets gbk-24x24.bin, the form the --output help promises. The cast to unsigned
// char is needed because std::tolower is undefined for negative char values.
std::string defaultOutput(Charset charset, CellSize cell) {
    std::string name(charsetName(charset));
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return name + "-" + cellSizeName(cell) + ".bin";
}

// A line on a terminal that counts the glyphs done, rewritten in place.
std::function<void(std::size_t, std::size_t)> terminalProgress(std::ostream& err) {
    // An empty function means no progress is shown. Both tests are needed: isatty looks only at
    // descriptor 2, so err must also share the buffer of std::cerr, or a captured stream would
    // receive the carriage returns.
    if (err.rdbuf() != std::cerr.rdbuf() || !isatty(STDERR_FILENO)) return {};
    // The stream is captured by reference and so must outlive the returned function.
    return [&err](std::size_t done, std::size_t total) {
        // The last call, with done equal to total, goes back to the first column and erases the
        // line, so that the notes that follow start on an empty one.
        err << "\r" << kProgramName << " font-image: " << done << " of " << total << " glyphs"
            << (done == total ? "\r\x1b[K" : "") << std::flush;
    };
}

class FontImageCommandImpl final : public Command {
  public:
    std::string helpFooter() const override {
        return layoutsHelp() +
               "\nExamples:\n"
               "  dotmold-cli font-image --charset gbk --size 24 --display SSD1306\n"
               "  dotmold-cli font-image --size 12 --output hzk12.bin\n";
    }

    void addOptions(CLI::App& app) override {
        app.description(
            "Write every glyph of a character set, in its slot order, as one image file:\n"
            "GB2312 in 94 x 94 zone/position order, GBK in 126 x 190 order (first byte\n"
            "0x81-0xFE, second 0x40-0xFE without 0x7F). Slots without a character and\n"
            "characters the font lacks are blank. Prints the file written and the address\n"
            "rule of its glyphs. Glyphs are placed as 'glyphs --help' says.");
        addValueOption(app, "--charset", charsetText_, "SET", "gb2312 (default) or gbk");
        addFontOption(app, font_);
        size_ = addValueOption(app, "--size", sizeText_, "WxH",
                               "the glyph size, WxH or N, 5x7 to 64x64 (default 16x16)");
        // The layout and hinting sets take the app in their constructors, so they can only be made
        // here; both pointers are null until then.
        layout_ = std::make_unique<LayoutOptionSet>(app);
        offset_ = addValueOption(app, "--offset", offsetText_, "X,Y",
                                 "move the ink X columns right and Y rows down");
        output_ = addValueOption(app, "--output", outputText_, "FILE",
                                 "the image file (default gb2312-WxH.bin or gbk-WxH.bin\n"
                                 "in the current directory), replaced whole");
        overflow_ = addValueOption(app, "--overflow", overflowText_, "fit|clip",
                                   "ink that leaves the cell: fit (default) places the\n"
                                   "whole set so none is cut (the baseline moved, a glyph\n"
                                   "moved on its own, or the font drawn smaller), else\n"
                                   "fails naming the characters; clip cuts it off");
        hinting_ = std::make_unique<HintingOption>(app);
        jobs_ = addValueOption(app, "--jobs", jobsText_, "N",
                               "render on N threads (default: one a core; one for a bitmap "
                               "font, whose glyphs cost less to draw than to share)");
    }

    int run(CommandRun& run) override {
        // Options are checked before operands, so when both are wrong the message is about the
        // option.
        Expected<CharsetImageJob> job = makeJob(run);
        if (!job) return commandUsageError(run.err, FontImageCommand::kInfo, job.message());
        if (!run.operands.empty()) {
            return commandUsageError(run.err, FontImageCommand::kInfo,
                                     "unexpected argument '" + run.operands.front() + "'");
        }
        // The count, not an empty text, tells whether --output was given: left out, it gets the
        // default name, while an explicit empty value reaches the check below and is refused. The
        // default needs the charset and cell of the finished job, so this follows makeJob.
        const std::string path =
            output_->count() > 0 ? outputText_ : defaultOutput(job->charset, job->placement.cell);
        if (path.empty()) {
            return commandUsageError(run.err, FontImageCommand::kInfo, "--output needs a file");
        }
        job->progress = terminalProgress(run.err);
        Expected<CharsetImage> image = renderCharsetImage(*job);
        if (!image) return commandFailure(run.err, image.message());
        // Reached only with a complete image, so a failed rendering leaves an earlier file at this
        // path as it was.
        if (Status written = writeFileAtomically(path, image->bytes); !written.ok()) {
            return commandFailure(run.err, written.message());
        }
        // The notes wait until the write has succeeded, since one of them speaks of what stays
        // blank in the file.
        report(*image, path, run);
        return writeResult(run.out, run.err, summary(*image, *job, path));
    }

  private:
    // Starts from the defaults of CharsetImageJob and overwrites what the user gave, stopping at
    // the first bad option. The caller turns a failure into a usage error.
    Expected<CharsetImageJob> makeJob(const CommandRun& run) const {
        CharsetImageJob job;
        // Passed on as typed, so a font that cannot be used comes to light in renderCharsetImage
        // and ends as a failure, not as a usage error.
        job.font = font_;
        // No option pointer is kept for --charset, so an empty text stands for "not given" and
        // leaves the job its default set.
        if (!charsetText_.empty()) {
            Expected<Charset> charset = parseCharset(charsetText_);
            if (!charset) return charset.status();
            job.charset = *charset;
        }
        if (size_->count() > 0) {
            Expected<CellSize> cell = cellSizeOption(sizeText_);
            if (!cell) return cell.status();
            job.placement.cell = *cell;
        }
        Expected<Layout> layout = layout_->value(run.global);
        if (!layout) return layout.status();
        job.layout = *layout;
        if (offset_->count() > 0) {
            // The offset is written straight into the placement, which already holds the cell
            // chosen above.
            if (Status parsed = parseOffsetOption(offsetText_, job.placement); !parsed.ok()) {
                return parsed;
            }
        }
        // Set here so that fit is this command's default whatever Placement starts with, as the
        // help says.
        job.placement.overflow = Overflow::Fit;
        if (overflow_->count() > 0) {
            const std::optional<Overflow> overflow = parseOverflow(overflowText_);
            if (!overflow) {
                return Expected<CharsetImageJob>::failure("--overflow takes fit or clip, not '" +
                                                          overflowText_ + "'");
            }
            job.placement.overflow = *overflow;
        }
        Expected<Hinting> hinting = hinting_->value();
        if (!hinting) return hinting.status();
        job.hinting = *hinting;
        if (jobs_->count() > 0) {
            const std::string digits = jobsText_;
            // The tests run in this order because std::stoi throws on text without a number. The
            // digit test also refuses "+4" and " 4", which std::stoi would accept, and three
            // digits at most keep the value within 999. So "8" passes, "0" fails the last test and
            // "1000" fails on its length.
            if (digits.empty() || digits.size() > 3 ||
                digits.find_first_not_of("0123456789") != std::string::npos ||
                std::stoi(digits) < 1) {
                return Expected<CharsetImageJob>::failure(
                    "--jobs takes a number of threads from 1 up, not '" + jobsText_ + "'");
            }
            job.threads = static_cast<unsigned>(std::stoi(digits));
        }
        return job;
    }

    static void report(const CharsetImage& image, const std::string& path, CommandRun& run) {
        for (const std::string& warning : image.warnings) {
            reportLine(run.err, std::string(kProgramName) + " font-image: note: " + warning,
                       run.global.outputEncoding);
        }
        // The verb follows the missing count, not the total: 1 missing gives "has", 2 give "have".
        if (image.missing > 0) {
            reportLine(run.err,
                       std::string(kProgramName) +
                           " font-image: note: " + std::to_string(image.missing) + " of the " +
                           std::to_string(image.characters) + " characters " +
                           (image.missing == 1 ? "has" : "have") + " no glyph in " + image.source +
                           " and stay blank in " + path,
                       run.global.outputEncoding);
        }
        // Going by the --overflow help, fit cuts nothing, so this note belongs to runs with clip.
        if (image.clipped > 0) {
            reportLine(run.err,
                       std::string(kProgramName) + " font-image: note: the ink of " +
                           counted(image.clipped, "glyph") +
                           " reaches outside the cell and was cut off; --offset X,Y "
                           "moves it",
                       run.global.outputEncoding);
        }
    }

    static std::string summary(const CharsetImage& image, const CharsetImageJob& job,
                               const std::string& path) {
        // With an error_code, a path that cannot be made absolute does not throw; the summary then
        // shows it as typed, as the file is already written. For GB2312 at 16x16, 94 x 94 slots
        // make 8836 glyphs of 32 bytes, 282752 bytes in all.
        std::error_code error;
        const std::filesystem::path absolute = std::filesystem::absolute(path, error);
        return "wrote " + (error ? path : absolute.string()) + ": " + std::to_string(image.slots) +
               " " + std::string(charsetName(job.charset)) + " glyphs of " +
               std::to_string(image.glyphBytes) + " bytes (" + std::to_string(image.bytes.size()) +
               " bytes), " + cellSizeName(job.placement.cell) + " in " + layoutName(job.layout) +
               " from " + image.source + "\n" + addressRule(job.charset, image.glyphBytes) + "\n";
    }

    std::string charsetText_;
    std::string font_;
    std::string sizeText_;
    std::string offsetText_;
    std::string overflowText_;
    // The option pointers belong to the CLI::App passed to addOptions, so that app must live until
    // run has asked them for their counts.
    CLI::Option* overflow_ = nullptr;
    std::string outputText_;
    std::string jobsText_;
    CLI::Option* size_ = nullptr;
    CLI::Option* offset_ = nullptr;
    CLI::Option* output_ = nullptr;
    CLI::Option* jobs_ = nullptr;
    std::unique_ptr<LayoutOptionSet> layout_;
    std::unique_ptr<HintingOption> hinting_;
};

}  // namespace

std::unique_ptr<Command> FontImageCommand::make() {
    return std::make_unique<FontImageCommandImpl>();
}

}  // namespace dotmold
