#include "cli/show_command.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <variant>

#include "cli/exit_status.h"
#include "cli/glyph_view.h"
#include "cli/paths.h"
#include "cli/usage.h"
#include "core/character_code.h"
#include "core/chinese_glyph.h"
#include "core/files.h"
#include "core/text_encoding.h"

namespace dotmold {

namespace {

constexpr int kNumberedGlyphCount = 77;

enum class ShowFont { Hzk16, Ascii16, Ascii12, Numbered };

struct ShowRequest {
    ShowFont font = ShowFont::Hzk16;
    std::optional<std::string> text;
    std::vector<long> numbers;
    ViewOptions view;
};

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

class ShowCommandImpl final : public Command {
  public:
    void addOptions(CLI::App& app) override {
        app.description(
            "       dotmold-cli show [OPTIONS] --numbered N\n"
            "Draw each character's glyph as the font files hold it: one cell a pixel, a\n"
            "ruler of column numbers, rows numbered. TEXT is Chinese, drawn from the Hzk16\n"
            "font file (16x16), unless a font option says otherwise.");
        app.footer("Example:\n  dotmold-cli show --png chars.png 中文\n");
        ascii16_ = app.add_flag("--ascii16")
                       ->description("TEXT is ASCII: glyphs of the 8x16 ASCII font file");
        ascii12_ = app.add_flag("--ascii12")
                       ->description("TEXT is ASCII: glyphs of the 8x12 ASCII font file");
        numbered_ = app.add_option("--numbered", numbers_,
                                   "glyph N (0 to 76) of the numbered glyph file; may be repeated")
                        ->type_name("N")
                        ->allow_extra_args(false);
        view_ = std::make_unique<ViewOptionSet>(app);
    }

    int run(CommandRun& run) override {
        Expected<ShowRequest> request = makeRequest(run.operands);
        if (!request) return commandUsageError(run.err, ShowCommand::kInfo, request.message());
        const std::filesystem::path chosen = request->view.directory ? *request->view.directory
                                             : run.global.directory  ? *run.global.directory
                                                                     : run.defaultDirectory();
        const Expected<std::filesystem::path> directory = absoluteDirectory(chosen);
        if (!directory) return commandFailure(run.err, directory.message());
        return show(*request, run.out, run.err, *directory);
    }

  private:
    Expected<ShowRequest> makeRequest(const std::vector<std::string>& operands) const {
        ShowRequest request;
        Expected<ViewOptions> view = view_->value();
        if (!view) return view.status();
        request.view = std::move(*view);
        const int fonts =
            (ascii16_->count() > 0) + (ascii12_->count() > 0) + (numbered_->count() > 0);
        if (fonts > 1)
            return Expected<ShowRequest>::failure(
                "choose one of --ascii16, --ascii12 and --numbered");
        if (ascii16_->count() > 0) request.font = ShowFont::Ascii16;
        if (ascii12_->count() > 0) request.font = ShowFont::Ascii12;
        if (numbered_->count() > 0) request.font = ShowFont::Numbered;
        for (const std::string& number : numbers_) {
            const std::optional<long> value = parseCount(number, 1'000'000);
            if (!value) {
                return Expected<ShowRequest>::failure("--numbered takes a glyph number, not '" +
                                                      number + "'");
            }
            request.numbers.push_back(*value);
        }
        if (operands.size() > 1) {
            return Expected<ShowRequest>::failure(
                "show takes one TEXT (quote it if it has spaces)");
        }
        if (!operands.empty()) request.text = operands.front();
        if (request.font == ShowFont::Numbered && request.text) {
            return Expected<ShowRequest>::failure("show --numbered takes no TEXT");
        }
        if (request.font != ShowFont::Numbered && (!request.text || request.text->empty())) {
            return Expected<ShowRequest>::failure("show needs TEXT");
        }
        return request;
    }

    CLI::Option* ascii16_ = nullptr;
    CLI::Option* ascii12_ = nullptr;
    CLI::Option* numbered_ = nullptr;
    std::vector<std::string> numbers_;
    std::unique_ptr<ViewOptionSet> view_;
};

}  // namespace

std::unique_ptr<Command> ShowCommand::make() { return std::make_unique<ShowCommandImpl>(); }

}  // namespace dotmold
