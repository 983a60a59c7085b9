#include "cli/show_command.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <variant>

#include "cli/exit_status.h"
#include "cli/glyph_view.h"
#include "cli/paths.h"
#include "core/character_code.h"
#include "core/chinese_glyph.h"
#include "core/files.h"
#include "core/text_encoding.h"

namespace dotmold {

namespace {

constexpr const char* kUsage = "dotmold-cli show [OPTIONS] TEXT";
constexpr int kNumberedGlyphCount = 77;

enum class ShowFont { Hzk16, Ascii16, Ascii12, Numbered };

struct ShowRequest {
    ShowFont font = ShowFont::Hzk16;
    bool fontChosen = false;
    std::optional<std::string> text;
    std::vector<long> numbers;
    ViewOptions view;
    bool help = false;
};

std::string helpText() {
    return std::string("Usage: ") + kUsage +
           "\n"
           "       dotmold-cli show [OPTIONS] --numbered N\n"
           "Draw each character's glyph as the font files hold it: one cell a pixel, a\n"
           "ruler of column numbers, rows numbered.\n\n"
           "  (default)     TEXT is Chinese: glyphs of the Hzk16 font file (16x16)\n"
           "  --ascii16     TEXT is ASCII: glyphs of the 8x16 ASCII font file\n"
           "  --ascii12     TEXT is ASCII: glyphs of the 8x12 ASCII font file\n"
           "  --numbered N  glyph N (0 to 76) of the numbered glyph file; may be repeated\n" +
           kViewOptionsHelp +
           "  --help        show this help and exit\n\n"
           "Example:\n"
           "  dotmold-cli show --png chars.png 中文\n";
}

struct UsageProblem {
    std::string text;
};

void chooseFont(ShowRequest& request, ShowFont font) {
    if (request.fontChosen && request.font != font) {
        throw UsageProblem{"choose one of --ascii16, --ascii12 and --numbered"};
    }
    request.font = font;
    request.fontChosen = true;
}

ShowRequest parseShow(const std::vector<std::string>& arguments) {
    ShowRequest request;
    bool onlyPositional = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (onlyPositional || argument.size() < 2 || argument[0] != '-') {
            if (request.text) throw UsageProblem{"show takes one TEXT (quote it if it has spaces)"};
            request.text = argument;
            continue;
        }
        std::string problem;
        if (takeViewOption(arguments, i, request.view, problem)) {
            if (!problem.empty()) throw UsageProblem{problem};
        } else if (argument == "--") {
            onlyPositional = true;
        } else if (argument == "--help" || argument == "-h") {
            request.help = true;
        } else if (argument == "--ascii16") {
            chooseFont(request, ShowFont::Ascii16);
        } else if (argument == "--ascii12") {
            chooseFont(request, ShowFont::Ascii12);
        } else if (argument == "--numbered" || argument.starts_with("--numbered=")) {
            chooseFont(request, ShowFont::Numbered);
            std::string number;
            if (argument.size() > 10) {
                number = argument.substr(11);
            } else if (i + 1 < arguments.size()) {
                number = arguments[++i];
            } else {
                throw UsageProblem{"option --numbered needs a value"};
            }
            const std::optional<long> value = parseCount(number, 1'000'000);
            if (!value) throw UsageProblem{"--numbered takes a glyph number, not '" + number + "'"};
            request.numbers.push_back(*value);
        } else {
            throw UsageProblem{"unknown option '" + argument + "' for show"};
        }
    }
    if (request.help) return request;
    if (request.font == ShowFont::Numbered && request.text) {
        throw UsageProblem{"show --numbered takes no TEXT"};
    }
    if (request.font != ShowFont::Numbered && (!request.text || request.text->empty())) {
        throw UsageProblem{"show needs TEXT"};
    }
    return request;
}

std::string hex(unsigned value, int digits) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%0*X", digits, value);
    return text;
}

struct FontFile {
    const char* name;
    std::size_t size;
};

FontFile fontFile(ShowFont font) {
    switch (font) {
        case ShowFont::Hzk16:
            return {kHzk16FileName, kHzk16Size};
        case ShowFont::Ascii16:
            return {kAscii8x16FileName, kAscii8x16Size};
        case ShowFont::Ascii12:
            return {kAscii8x12FileName, kAscii8x12Size};
        case ShowFont::Numbered:
            return {kNumberedGlyphFileName, kNumberedGlyphSize};
    }
    return {kHzk16FileName, kHzk16Size};
}

using GlyphResult = std::variant<ViewedGlyph, std::string>;

GlyphResult chineseGlyph(const std::string& character, const Bytes& font) {
    const std::optional<CharacterCode> code = characterCode(character);
    if (!code) return describeCharacter(character) + " has no code in code page 936 (GB2312/GBK)";
    if (!code->isDoubleByte()) {
        return describeCharacter(character) +
               " is not a Chinese character; use --ascii16 or --ascii12 for ASCII text";
    }
    const int index = hzk16GlyphIndex(code->value);
    if (index < 0 || index >= kHzk16GlyphCount) {
        return describeCharacter(character) + " (code " + hex(code->value, 4) +
               ") lies outside the Hzk16 font file: glyph " + std::to_string(index) +
               ", the font holds glyphs 0 to 8362";
    }
    const auto offset = static_cast<std::size_t>(index) * 32;
    const unsigned zone = (code->value - 0xA0A0u) >> 8 & 0xFF;
    const unsigned position = (code->value - 0xA0A0u) & 0xFF;
    return ViewedGlyph{
        character + "  code " + hex(code->value, 4) + "  zone " + std::to_string(zone) +
            " position " + std::to_string(position) + "  glyph " + std::to_string(index) +
            " at byte " + std::to_string(offset) + " of " + kHzk16FileName,
        decodeGlyph(std::span(font).subspan(offset, 32), GlyphSize::Size16x16, GlyphOrder::RowMsb),
        character};
}

GlyphResult asciiGlyph(const std::string& character, const Bytes& font, ShowFont which) {
    const std::optional<CharacterCode> code = characterCode(character);
    if (!code || code->length != 1 || code->value < 0x20 || code->value > 0x7F) {
        return describeCharacter(character) +
               " is not in the ASCII font files, which hold the codes 0x20 to 0x7F";
    }
    const std::size_t k = code->value - 0x20u;
    const bool twelve = which == ShowFont::Ascii12;
    const std::size_t stride = twelve ? 12 : 16;
    std::vector<std::uint8_t> record(16, 0);
    std::copy_n(font.begin() + static_cast<std::ptrdiff_t>(k * stride), stride, record.begin());
    // The 8x12 font file keeps the leftmost pixel of a row in bit 0.
    const PixelGrid pixels = twelve ? decodeGlyph(record, GlyphSize::Size8x12, GlyphOrder::RowLsb)
                                    : decodeGlyph(record, GlyphSize::Size8x16, GlyphOrder::RowMsb);
    return ViewedGlyph{"'" + character + "'  code " + hex(code->value, 2) + "  glyph " +
                           std::to_string(k) + " at byte " + std::to_string(k * stride) + " of " +
                           fontFile(which).name,
                       pixels, character};
}

GlyphResult numberedGlyph(long number, const Bytes& font) {
    if (number >= kNumberedGlyphCount) {
        return "the numbered glyph file holds glyphs 0 to 76, not " + std::to_string(number);
    }
    const auto offset = static_cast<std::size_t>(number) * 16;
    return ViewedGlyph{
        "glyph " + std::to_string(number) + " at byte " + std::to_string(offset) + " of " +
            kNumberedGlyphFileName,
        decodeGlyph(std::span(font).subspan(offset, 16), GlyphSize::Size8x16, GlyphOrder::RowMsb),
        std::to_string(number)};
}

int show(const ShowRequest& request, std::ostream& out, std::ostream& err,
         const std::filesystem::path& directory) {
    if (request.text) {
        if (auto bad = firstInvalidUtf8(*request.text)) {
            return commandFailure(
                err, "TEXT is not valid UTF-8: invalid byte at offset " + std::to_string(*bad));
        }
    }
    const FontFile file = fontFile(request.font);
    Bytes font;
    if (Status read = readFilePrefix(applicationFilePath(directory, file.name), file.size, font);
        !read.ok()) {
        return commandFailure(err, read.message());
    }
    std::vector<GlyphResult> results;
    if (request.font == ShowFont::Numbered) {
        for (long number : request.numbers) results.push_back(numberedGlyph(number, font));
    } else {
        for (const std::string& character : splitCharacters(*request.text)) {
            results.push_back(request.font == ShowFont::Hzk16
                                  ? chineseGlyph(character, font)
                                  : asciiGlyph(character, font, request.font));
        }
    }
    std::vector<ViewedGlyph> glyphs;
    for (GlyphResult& result : results) {
        if (auto* problem = std::get_if<std::string>(&result)) return commandFailure(err, *problem);
        glyphs.push_back(std::move(std::get<ViewedGlyph>(result)));
    }
    return presentGlyphs(glyphs, request.view, directory, out, err);
}

}  // namespace

int runShowCommand(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err,
                   const std::filesystem::path& defaultDirectory) {
    ShowRequest request;
    try {
        request = parseShow(arguments);
    } catch (const UsageProblem& problem) {
        return commandUsageError(err, "show", kUsage, problem.text);
    }
    if (request.help) {
        out << helpText();
        return kExitSuccess;
    }
    std::string directoryProblem;
    const std::optional<std::filesystem::path> directory =
        absoluteDirectory(request.view.directory.value_or(defaultDirectory), directoryProblem);
    if (!directory) return commandFailure(err, directoryProblem);
    return show(request, out, err, *directory);
}

}  // namespace dotmold
