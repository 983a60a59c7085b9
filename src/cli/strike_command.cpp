/*
 * Cuts a font at one pixel size down to chosen characters and writes them as a strike file. run
 * checks the arguments, expands the charset list into a sorted set, asks the opened glyph source
 * for each character, then encodes and writes what it found. The output file is touched only after
 * all of those steps have succeeded. Characters without a glyph are counted for a note on the
 * error stream and become a failure only when no glyph is found at all.
 */
#include "cli/strike_command.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <filesystem>
#include <set>
#include <span>

#include "cli/common_options.h"
#include "cli/output_text.h"
#include "cli/usage.h"
#include "core/counted.h"
#include "core/files.h"
#include "engine/strike_file.h"
#include "fonts/charset_image.h"
#include "fonts/font_source.h"

namespace dotmold {

namespace {

// The characters of a --charset list ("ascii,gb2312"), ascending.
Expected<std::set<char32_t>> charactersOf(const std::string& list) {
    using Result = Expected<std::set<char32_t>>;
    // A set, because the charsets may overlap or be named twice: each character is kept once, and
    // the later count of missing ones stays right.
    std::set<char32_t> characters;
    std::size_t start = 0;
    // The <= gives the part after the last comma its turn even when it is empty, so "ascii," also
    // looks up an empty name. For "ascii,gbk", 9 long, start goes 0, 6, 10 and the loop ends.
    while (start <= list.size()) {
        const std::size_t comma = std::min(list.find(',', start), list.size());
        const std::string name = list.substr(start, comma - start);
        start = comma + 1;
        if (name == "ascii") {
            for (char32_t character = 0x20; character <= 0x7E; ++character) {
                characters.insert(character);
            }
            continue;
        }
        const Expected<Charset> charset = parseCharset(name);
        if (!charset) {
            return Result::failure("--charset takes ascii, gb2312 or gbk, joined by commas, not '" +
                                   name + "'");
        }
        const Expected<std::vector<std::optional<char32_t>>> slots = charsetCharacters(*charset);
        if (!slots) return slots.status();
        // Slots that hold no character are skipped.
        for (const std::optional<char32_t>& character : *slots) {
            if (character) characters.insert(*character);
        }
    }
    return characters;
}

class StrikeCommandImpl final : public Command {
  public:
    std::string helpFooter() const override {
        return "\nExamples:\n"
               "  dotmold-cli strike --font /usr/share/fonts/X11/misc/wenquanyi_12pt.pcf \\\n"
               "      --size 16 --output wenquanyi-16.strike\n"
               "  dotmold-cli strike --size 12 --charset ascii --output ascii-12.strike\n";
    }

    void addOptions(CLI::App& app) override {
        app.description(
            "Write the glyphs of a font at one size, for the characters of the sets\n"
            "named, as a strike file: a compact bitmap form that --font takes wherever\n"
            "a font file goes (a file named *.strike), drawn and placed as the font\n"
            "itself. Characters the font lacks are left out. A scalable font is drawn\n"
            "at the size as glyphs draws it, its advances in whole pixels.");
        addFontOption(app, font_);
        addValueOption(app, "--size", sizeText_, "N", "the em in pixels, 5 to 64 (required)");
        addValueOption(app, "--charset", charsetText_, "LIST",
                       "the characters kept: ascii (U+0020..U+007E), gb2312,\n"
                       "gbk, joined by commas (default ascii,gb2312)");
        addValueOption(app, "--output", outputText_, "FILE", "the strike file, replaced whole");
    }

    int run(CommandRun& run) override {
        const CommandInfo& info = StrikeCommand::kInfo;
        if (!run.operands.empty()) {
            return commandUsageError(run.err, info,
                                     "unexpected argument '" + run.operands.front() + "'");
        }
        if (outputText_.empty()) return commandUsageError(run.err, info, "--output needs a file");
        // Only one or two digits reach std::stoi, so it cannot throw. Anything else becomes 0,
        // which the range check below refuses: "16" gives 16, while "100", "-5" and a missing
        // --size give 0.
        const int size = sizeText_.size() <= 2 &&
                                 sizeText_.find_first_not_of("0123456789") == std::string::npos &&
                                 !sizeText_.empty()
                             ? std::stoi(sizeText_)
                             : 0;
        if (size < 5 || size > 64) {
            return commandUsageError(
                run.err, info, "--size takes an em of 5 to 64 pixels, not '" + sizeText_ + "'");
        }
        const Expected<std::set<char32_t>> characters = charactersOf(charsetText_);
        if (!characters) return commandUsageError(run.err, info, characters.message());
        Expected<std::unique_ptr<GlyphSource>> source =
            openGlyphSource(font_, CellSize{size, size});
        if (!source) return commandFailure(run.err, source.message());
        StrikeFile strike;
        strike.family = (*source)->family();
        strike.em = size;
        strike.metrics = (*source)->metrics();
        // The set is walked in ascending order, so strike.glyphs ends up sorted by character. A
        // character the source has no glyph for is simply not added.
        for (char32_t character : *characters) {
            std::optional<FontGlyph> glyph = (*source)->glyph(character);
            if (glyph) strike.glyphs.push_back(StrikeGlyph{character, std::move(*glyph)});
        }
        // Tested before encoding and writing, so a font with none of the characters leaves an
        // existing output file as it was.
        if (strike.glyphs.empty()) {
            return commandFailure(run.err, (*source)->name() + " has none of the characters of " +
                                               charsetText_ + "; name other sets or another font");
        }
        const Expected<std::string> bytes = encodeStrikeFile(strike);
        if (!bytes) return commandFailure(run.err, (*source)->name() + ": " + bytes.message());
        // The span only views the characters of bytes as unsigned bytes, without copying, so bytes
        // has to outlive the call.
        if (Status written = writeFileAtomically(
                outputText_,
                std::span(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()));
            !written.ok()) {
            return commandFailure(run.err, written.message());
        }
        // Each wanted character added one glyph or none, so the difference is the number left out:
        // 95 ASCII characters with 90 glyphs leave 5.
        const std::size_t missing = characters->size() - strike.glyphs.size();
        if (missing > 0) {
            reportLine(run.err,
                       std::string(kProgramName) + " strike: note: " +
                           counted(missing, "character") + " of " + charsetText_ + " " +
                           (missing == 1 ? "has" : "have") + " no glyph in " + (*source)->name() +
                           " and " + (missing == 1 ? "is" : "are") + " left out",
                       run.global.outputEncoding);
        }
        // The file is already written here, so failing to resolve its path must not fail the
        // command. This overload reports through error instead of throwing, and the message then
        // shows the path as it was typed.
        std::error_code error;
        const std::filesystem::path absolute = std::filesystem::absolute(outputText_, error);
        return writeResult(run.out, run.err,
                           "wrote " + (error ? outputText_ : absolute.string()) + ": " +
                               counted(strike.glyphs.size(), "glyph") + " of " +
                               std::to_string(size) + " pixels (" + std::to_string(bytes->size()) +
                               " bytes) from " + (*source)->name() + "\n");
    }

  private:
    std::string font_;
    std::string sizeText_;
    // The help text of --charset states this default as well; the two have to change together.
    std::string charsetText_ = "ascii,gb2312";
    std::string outputText_;
};

}  // namespace

std::unique_ptr<Command> StrikeCommand::make() { return std::make_unique<StrikeCommandImpl>(); }

}  // namespace dotmold
