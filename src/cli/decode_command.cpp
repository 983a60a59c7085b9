#include "cli/decode_command.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>

#include "cli/c_source_reader.h"
#include "cli/exit_status.h"
#include "cli/glyph_view.h"
#include "cli/order_option.h"
#include "cli/paths.h"
#include "cli/usage.h"
#include "core/character_code.h"
#include "core/chinese_glyph.h"
#include "core/text_encoding.h"

namespace dotmold {

namespace {

constexpr std::size_t kMostGlyphsInPicture = 1024;

struct Selection {
    std::optional<long> index;
    std::string characters;
};

struct DecodeRequest {
    GlyphOrder order = GlyphOrder::RowMsb;
    std::optional<GlyphSize> size;
    std::vector<Selection> selections;
    bool binary = false;
    std::optional<std::string> file;
    ViewOptions view;
};

// A failure reported with exit status 1.
struct Failure {
    std::string message;
};

bool readsStandardInput(const DecodeRequest& request) {
    return !request.file || *request.file == "-";
}

std::string inputName(const DecodeRequest& request) {
    return readsStandardInput(request) ? std::string("standard input") : *request.file;
}

std::string readInput(const DecodeRequest& request, std::istream& in) {
    if (readsStandardInput(request)) {
        std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (in.bad()) throw Failure{"cannot read standard input"};
        return data;
    }
    const std::string& path = *request.file;
    std::error_code error;
    if (std::filesystem::is_directory(path, error))
        throw Failure{"cannot read " + path + ": it is a directory"};
    std::ifstream file(path, std::ios::binary);
    if (!file) throw Failure{"cannot read " + path + ": " + std::strerror(errno)};
    std::string data((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (file.bad()) throw Failure{"cannot read " + path + ": " + std::strerror(errno)};
    return data;
}

std::string lowercase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

bool isImage(const DecodeRequest& request) {
    if (request.binary) return true;
    if (readsStandardInput(request)) return false;
    const std::string name = lowercase(*request.file);
    return name.ends_with(".bin") || name.ends_with(".fnb");
}

std::string readAs(GlyphSize size, GlyphOrder order) {
    return std::string(glyphSizeName(size)) + " read as " + std::string(glyphOrderName(order));
}

std::string quoted(const std::string& label) { return label.empty() ? "" : " '" + label + "'"; }

// ---- C source -------------------------------------------------------------

std::string sourceText(const std::string& data, const std::string& where) {
    if (!firstInvalidUtf8(data)) return data;
    Conversion converted = cp936ToUtf8(data);
    if (converted.failedAt) {
        throw Failure{where + " is neither UTF-8 nor GBK text (byte " +
                      std::to_string(*firstInvalidUtf8(data)) +
                      "); to read an image file give --binary"};
    }
    return converted.text;
}

std::vector<const SourceGlyph*> selectSourceGlyphs(const std::vector<SourceGlyph>& glyphs,
                                                   const DecodeRequest& request,
                                                   const std::string& where) {
    std::vector<const SourceGlyph*> chosen;
    if (request.selections.empty()) {
        for (const SourceGlyph& glyph : glyphs) chosen.push_back(&glyph);
        return chosen;
    }
    for (const Selection& selection : request.selections) {
        if (selection.index) {
            if (static_cast<std::size_t>(*selection.index) >= glyphs.size()) {
                throw Failure{"--index " + std::to_string(*selection.index) + " is out of range: " +
                              where + " holds " + std::to_string(glyphs.size()) + " glyphs (0 to " +
                              std::to_string(glyphs.size() - 1) + ")"};
            }
            chosen.push_back(&glyphs[static_cast<std::size_t>(*selection.index)]);
            continue;
        }
        for (const std::string& character : splitCharacters(selection.characters)) {
            const std::size_t before = chosen.size();
            for (const SourceGlyph& glyph : glyphs) {
                if (glyph.label == character) chosen.push_back(&glyph);
            }
            if (chosen.size() == before) {
                throw Failure{"--char: " + where + " holds no glyph of " +
                              describeCharacter(character)};
            }
        }
    }
    return chosen;
}

std::vector<ViewedGlyph> decodeSource(const std::string& data, const DecodeRequest& request) {
    const std::string where = inputName(request);
    const SourceReading reading = readCSource(sourceText(data, where));
    if (reading.error) throw Failure{where + ": " + *reading.error};
    if (reading.glyphs.empty()) {
        throw Failure{where + " holds no glyphs (no gm array, GB_16 table or ASC_MSK table)"};
    }
    std::vector<ViewedGlyph> viewed;
    for (const SourceGlyph* glyph : selectSourceGlyphs(reading.glyphs, request, where)) {
        const GlyphSize size = request.size.value_or(glyph->size);
        const GlyphDimensions dimensions = glyphDimensions(size);
        if (glyph->bytes.size() != dimensions.recordBytes) {
            throw Failure{where + ": line " + std::to_string(glyph->line) + ": " + glyph->name +
                          " holds " + std::to_string(glyph->bytes.size()) +
                          " bytes, which do not fill one " + std::string(glyphSizeName(size)) +
                          " glyph (" + std::to_string(dimensions.recordBytes) + " bytes)"};
        }
        const bool nameShowsLabel = glyph->name.find('\'') != std::string::npos;
        viewed.push_back({glyph->name + (nameShowsLabel ? "" : quoted(glyph->label)) + "  line " +
                              std::to_string(glyph->line) + "  " + readAs(size, request.order),
                          decodeGlyph(glyph->bytes, size, request.order), glyph->label});
    }
    return viewed;
}

// ---- images ---------------------------------------------------------------

GlyphSize guessImageSize(const DecodeRequest& request, std::size_t bytes) {
    if (request.size) return *request.size;
    const std::string name = request.file ? lowercase(*request.file) : std::string();
    if (name.find("8x12") != std::string::npos) return GlyphSize::Size8x12;
    if (name.find("8x16") != std::string::npos || name.find("my_asc") != std::string::npos) {
        return GlyphSize::Size8x16;
    }
    if (bytes == 1'536 || bytes == 1'232) return GlyphSize::Size8x16;
    return GlyphSize::Size16x16;
}

std::string glyphCount(std::size_t count, const GlyphDimensions& dimensions) {
    return std::to_string(count) + " glyphs of " + std::to_string(dimensions.recordBytes) +
           " bytes";
}

// The glyph a character has in an image, by the address rule of the status lines.
std::size_t imageIndexOf(const std::string& character, GlyphSize size, std::size_t count,
                         const std::string& where) {
    const std::optional<CharacterCode> code = characterCode(character);
    if (!code)
        throw Failure{"--char: " + describeCharacter(character) + " has no code in code page 936"};
    const GlyphDimensions dimensions = glyphDimensions(size);
    long index;
    if (size == GlyphSize::Size16x16) {
        index = hzk16GlyphIndex(code->value);
    } else {
        if (code->length != 1 || code->value < 0x20 || code->value > 0x7F) {
            throw Failure{"--char: " + describeCharacter(character) +
                          " has no glyph in an ASCII image, which holds the codes 0x20 to 0x7F"};
        }
        index = code->value - 0x20;
    }
    if (index < 0 || static_cast<std::size_t>(index) >= count) {
        throw Failure{"--char: the glyph of " + describeCharacter(character) + " (number " +
                      std::to_string(index) + ") lies outside " + where + ", which holds " +
                      glyphCount(count, dimensions) + " (0 to " + std::to_string(count - 1) + ")"};
    }
    return static_cast<std::size_t>(index);
}

struct ImagePick {
    std::size_t index;
    std::string label;
};

std::vector<ImagePick> selectImageGlyphs(const DecodeRequest& request, GlyphSize size,
                                         std::size_t bytes, const std::string& where) {
    const GlyphDimensions dimensions = glyphDimensions(size);
    const std::size_t count = bytes / dimensions.recordBytes;
    std::vector<ImagePick> picks;
    if (request.selections.empty()) {
        if (bytes % dimensions.recordBytes != 0) {
            throw Failure{where + " holds " + std::to_string(bytes) +
                          " bytes, which do not fill whole " + std::string(glyphSizeName(size)) +
                          " glyphs of " + std::to_string(dimensions.recordBytes) + " bytes (" +
                          std::to_string(bytes % dimensions.recordBytes) + " left over)"};
        }
        for (std::size_t i = 0; i < count; ++i) picks.push_back({i, {}});
        return picks;
    }
    for (const Selection& selection : request.selections) {
        if (selection.index) {
            if (static_cast<std::size_t>(*selection.index) >= count) {
                throw Failure{"--index " + std::to_string(*selection.index) + " is out of range: " +
                              where + " holds " + glyphCount(count, dimensions) +
                              (count ? " (0 to " + std::to_string(count - 1) + ")" : "")};
            }
            picks.push_back({static_cast<std::size_t>(*selection.index), {}});
            continue;
        }
        for (const std::string& character : splitCharacters(selection.characters)) {
            picks.push_back({imageIndexOf(character, size, count, where), character});
        }
    }
    return picks;
}

std::vector<ViewedGlyph> decodeImage(const std::string& data, const DecodeRequest& request) {
    const std::string where = inputName(request);
    const GlyphSize size = guessImageSize(request, data.size());
    const GlyphDimensions dimensions = glyphDimensions(size);
    if (data.size() < dimensions.recordBytes) {
        throw Failure{where + " holds " + std::to_string(data.size()) + " bytes, less than one " +
                      std::string(glyphSizeName(size)) + " glyph (" +
                      std::to_string(dimensions.recordBytes) + " bytes)"};
    }
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(data.data());
    std::vector<ViewedGlyph> viewed;
    for (const ImagePick& pick : selectImageGlyphs(request, size, data.size(), where)) {
        const std::size_t offset = pick.index * dimensions.recordBytes;
        const std::span<const std::uint8_t> record(bytes + offset, dimensions.recordBytes);
        viewed.push_back({"glyph " + std::to_string(pick.index) + quoted(pick.label) + "  byte " +
                              std::to_string(offset) + "  " + readAs(size, request.order),
                          decodeGlyph(record, size, request.order),
                          pick.label.empty() ? std::to_string(pick.index) : pick.label});
    }
    return viewed;
}

const char* const kOrdersHelp =
    "Orders: row-msb    each byte 8 pixels of a row, bit 7 the leftmost\n"
    "        row-lsb    each byte 8 pixels of a row, bit 0 the leftmost\n"
    "        column-lsb each byte 8 pixels of a column in an 8-row band, bit 0 the top\n"
    "        column-msb each byte 8 pixels of a column in an 8-row band, bit 7 the top\n\n"
    "Example:\n"
    "  dotmold-cli --order column-lsb single 中 | dotmold-cli decode --order column-lsb\n";

class DecodeCommandImpl final : public Command {
  public:
    void addOptions(CLI::App& app) override {
        app_ = &app;
        app.description(
            "Draw the glyphs of C source (gm arrays, GB_16 rows, ASC_MSK lines, as dotmold\n"
            "writes them) or of an image file as a display reading the bytes in ORDER would\n"
            "show them. FILE '-' or none reads standard input; FILE ending in .bin or .fnb\n"
            "is read as an image of glyph records.");
        app.footer(kOrdersHelp);
        order_ = addText(app, "--order", orderText_, "ORDER",
                         "row-msb (default), row-lsb, column-lsb or column-msb");
        size_ = addText(app, "--size", sizeText_, "SIZE",
                        "16x16, 8x16 or 8x12 (default: what the source says; for an\n"
                        "image, 8x12 or 8x16 when its name says so, else 16x16)");
        char_ = app.add_option("--char", characters_,
                               "only the glyphs of these characters: in C source by the\n"
                               "character its comment names, in a 16x16 image at\n"
                               "(94*(zone-1)+(position-1))*32, in an ASCII image at\n"
                               "(code-0x20)*16")
                    ->type_name("TEXT")
                    ->allow_extra_args(false);
        index_ =
            app.add_option("--index", indices_, "only glyph N, counted from 0 (may be repeated)")
                ->type_name("N")
                ->allow_extra_args(false);
        binary_ = app.add_flag("--binary")->description("read FILE as an image whatever its name");
        view_ = std::make_unique<ViewOptionSet>(app);
    }

    int run(CommandRun& run) override {
        Expected<DecodeRequest> request = makeRequest(run.global, run.operands);
        if (!request) return commandUsageError(run.err, DecodeCommand::kInfo, request.message());
        std::vector<ViewedGlyph> glyphs;
        try {
            const std::string data = readInput(*request, run.in);
            glyphs = isImage(*request) ? decodeImage(data, *request) : decodeSource(data, *request);
        } catch (const Failure& failure) {
            return commandFailure(run.err, failure.message);
        }
        if (request->view.png && glyphs.size() > kMostGlyphsInPicture) {
            return commandFailure(run.err, "a picture holds at most " +
                                               std::to_string(kMostGlyphsInPicture) +
                                               " glyphs, not " + std::to_string(glyphs.size()) +
                                               "; choose some with --char or --index");
        }
        const std::filesystem::path chosen = request->view.directory ? *request->view.directory
                                             : run.global.directory  ? *run.global.directory
                                                                     : run.defaultDirectory();
        const Expected<std::filesystem::path> directory = absoluteDirectory(chosen);
        if (!directory) return commandFailure(run.err, directory.message());
        return presentGlyphs(glyphs, request->view, *directory, run.out, run.err);
    }

  private:
    static CLI::Option* addText(CLI::App& app, const std::string& name, std::string& value,
                                const std::string& valueName, const std::string& description) {
        return app.add_option(name, value, description)
            ->type_name(valueName)
            ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    }

    Expected<DecodeRequest> makeRequest(const GlobalOptions& global,
                                        const std::vector<std::string>& operands) const {
        DecodeRequest request;
        Expected<ViewOptions> view = view_->value();
        if (!view) return view.status();
        request.view = std::move(*view);
        // An --order before the command name counts unless decode has its own.
        const std::optional<std::string> orderName =
            order_->count() > 0 ? std::optional<std::string>(orderText_) : global.order;
        if (orderName) {
            const std::optional<GlyphOrder> order = parseGlyphOrder(*orderName);
            if (!order) return Expected<DecodeRequest>::failure(unknownOrderMessage(*orderName));
            request.order = *order;
        }
        if (size_->count() > 0) {
            request.size = parseGlyphSize(sizeText_);
            if (!request.size) {
                return Expected<DecodeRequest>::failure("unknown size '" + sizeText_ +
                                                        "' (use 16x16, 8x16 or 8x12)");
            }
        }
        if (Status chosen = takeSelections(request); !chosen.ok()) return chosen;
        request.binary = binary_->count() > 0;
        if (operands.size() > 1) return Expected<DecodeRequest>::failure("decode reads one FILE");
        if (!operands.empty()) request.file = operands.front();
        return request;
    }

    // --char and --index in the order given.
    Status takeSelections(DecodeRequest& request) const {
        std::size_t nextCharacters = 0;
        std::size_t nextIndex = 0;
        for (const CLI::Option* given : app_->parse_order()) {
            if (given == char_) {
                const std::string& text = characters_[nextCharacters++];
                if (text.empty()) return Status::failure("--char needs at least one character");
                request.selections.push_back({std::nullopt, text});
            } else if (given == index_) {
                const std::string& text = indices_[nextIndex++];
                const std::optional<long> index = parseCount(text, 100'000'000);
                if (!index) {
                    return Status::failure("--index takes a glyph number from 0 up, not '" + text +
                                           "'");
                }
                request.selections.push_back({index, {}});
            }
        }
        return Status::success();
    }

    const CLI::App* app_ = nullptr;
    std::string orderText_;
    std::string sizeText_;
    std::vector<std::string> characters_;
    std::vector<std::string> indices_;
    CLI::Option* order_ = nullptr;
    CLI::Option* size_ = nullptr;
    CLI::Option* char_ = nullptr;
    CLI::Option* index_ = nullptr;
    CLI::Option* binary_ = nullptr;
    std::unique_ptr<ViewOptionSet> view_;
};

}  // namespace

std::unique_ptr<Command> DecodeCommand::make() { return std::make_unique<DecodeCommandImpl>(); }

}  // namespace dotmold
