#include "cli/decode_command.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>

#include "cli/c_source_reader.h"
#include "cli/exit_status.h"
#include "cli/glyph_view.h"
#include "cli/paths.h"
#include "core/character_code.h"
#include "core/chinese_glyph.h"
#include "core/text_encoding.h"

namespace dotmold {

namespace {

constexpr const char* kUsage = "dotmold-cli decode [OPTIONS] [FILE|-]";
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
    bool help = false;
};

struct UsageProblem {
    std::string text;
};

// A failure reported with exit status 1.
struct Failure {
    std::string message;
};

std::string helpText() {
    return std::string("Usage: ") + kUsage +
           "\n"
           "Draw the glyphs of C source (gm arrays, GB_16 rows, ASC_MSK lines, as dotmold\n"
           "writes them) or of an image file as a display reading the bytes in ORDER would\n"
           "show them. FILE '-' or none reads standard input; FILE ending in .bin or .fnb\n"
           "is read as an image of glyph records.\n\n"
           "  --order ORDER  row-msb (default), row-lsb, column-lsb or column-msb\n"
           "  --size SIZE    16x16, 8x16 or 8x12 (default: what the source says; for an\n"
           "                 image, 8x12 or 8x16 when its name says so, else 16x16)\n"
           "  --char TEXT    only the glyphs of these characters: in C source by the\n"
           "                 character its comment names, in a 16x16 image at\n"
           "                 (94*(zone-1)+(position-1))*32, in an ASCII image at\n"
           "                 (code-0x20)*16\n"
           "  --index N      only glyph N, counted from 0 (may be repeated)\n"
           "  --binary       read FILE as an image whatever its name\n" +
           kViewOptionsHelp +
           "  --help         show this help and exit\n\n"
           "Orders: row-msb    each byte 8 pixels of a row, bit 7 the leftmost\n"
           "        row-lsb    each byte 8 pixels of a row, bit 0 the leftmost\n"
           "        column-lsb each byte 8 pixels of a column in an 8-row band, bit 0 the top\n"
           "        column-msb each byte 8 pixels of a column in an 8-row band, bit 7 the top\n\n"
           "Example:\n"
           "  dotmold-cli --order column-lsb single 中 | dotmold-cli decode --order column-lsb\n";
}

std::string optionValue(const std::vector<std::string>& arguments, std::size_t& i,
                        const std::string& option, const std::optional<std::string>& inlineValue) {
    if (inlineValue) return *inlineValue;
    if (i + 1 >= arguments.size()) throw UsageProblem{"option " + option + " needs a value"};
    return arguments[++i];
}

void takeDecodeOption(const std::vector<std::string>& arguments, std::size_t& i,
                      DecodeRequest& request) {
    std::string option = arguments[i];
    std::optional<std::string> inlineValue;
    if (const auto equals = option.find('='); equals != std::string::npos) {
        inlineValue = option.substr(equals + 1);
        option.resize(equals);
    }
    if (option == "--order") {
        const std::string name = optionValue(arguments, i, option, inlineValue);
        const std::optional<GlyphOrder> order = parseGlyphOrder(name);
        if (!order) {
            throw UsageProblem{"unknown order '" + name +
                               "' (use row-msb, row-lsb, column-lsb or column-msb)"};
        }
        request.order = *order;
    } else if (option == "--size") {
        const std::string name = optionValue(arguments, i, option, inlineValue);
        request.size = parseGlyphSize(name);
        if (!request.size)
            throw UsageProblem{"unknown size '" + name + "' (use 16x16, 8x16 or 8x12)"};
    } else if (option == "--char") {
        const std::string text = optionValue(arguments, i, option, inlineValue);
        if (text.empty()) throw UsageProblem{"--char needs at least one character"};
        request.selections.push_back({std::nullopt, text});
    } else if (option == "--index") {
        const std::string text = optionValue(arguments, i, option, inlineValue);
        const std::optional<long> index = parseCount(text, 100'000'000);
        if (!index)
            throw UsageProblem{"--index takes a glyph number from 0 up, not '" + text + "'"};
        request.selections.push_back({index, {}});
    } else if (option == "--binary" && !inlineValue) {
        request.binary = true;
    } else if ((option == "--help" || option == "-h") && !inlineValue) {
        request.help = true;
    } else {
        throw UsageProblem{"unknown option '" + arguments[i] + "' for decode"};
    }
}

DecodeRequest parseDecode(const std::vector<std::string>& arguments) {
    DecodeRequest request;
    bool onlyPositional = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (onlyPositional || argument.size() < 2 || argument[0] != '-') {
            if (request.file) throw UsageProblem{"decode reads one FILE"};
            request.file = argument;
            continue;
        }
        if (argument == "--") {
            onlyPositional = true;
            continue;
        }
        std::string problem;
        if (takeViewOption(arguments, i, request.view, problem)) {
            if (!problem.empty()) throw UsageProblem{problem};
            continue;
        }
        takeDecodeOption(arguments, i, request);
    }
    return request;
}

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

}  // namespace

int runDecodeCommand(const std::vector<std::string>& arguments, std::istream& in, std::ostream& out,
                     std::ostream& err, const std::filesystem::path& defaultDirectory) {
    DecodeRequest request;
    try {
        request = parseDecode(arguments);
    } catch (const UsageProblem& problem) {
        return commandUsageError(err, "decode", kUsage, problem.text);
    }
    if (request.help) {
        out << helpText();
        return kExitSuccess;
    }
    std::vector<ViewedGlyph> glyphs;
    try {
        const std::string data = readInput(request, in);
        glyphs = isImage(request) ? decodeImage(data, request) : decodeSource(data, request);
    } catch (const Failure& failure) {
        return commandFailure(err, failure.message);
    }
    if (request.view.png && glyphs.size() > kMostGlyphsInPicture) {
        return commandFailure(err, "a picture holds at most " +
                                       std::to_string(kMostGlyphsInPicture) + " glyphs, not " +
                                       std::to_string(glyphs.size()) +
                                       "; choose some with --char or --index");
    }
    std::string directoryProblem;
    const std::optional<std::filesystem::path> directory =
        absoluteDirectory(request.view.directory.value_or(defaultDirectory), directoryProblem);
    if (!directory) return commandFailure(err, directoryProblem);
    return presentGlyphs(glyphs, request.view, *directory, out, err);
}

}  // namespace dotmold
