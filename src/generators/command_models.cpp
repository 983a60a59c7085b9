/*
 * Builds the source models of the single-character arrays, the glyph structure table, the numbered
 * glyph and the ASCII table, and renders a model as the window's text. Chinese input is split and
 * checked as a whole first, then each character's glyph is looked up under the workspace settings
 * and put into an array or a table entry. A model carries its wording twice: comments that
 * describe the byte layout in English, and keil headings that name the scan mode as the window
 * does. A refused character or failed lookup ends the build with its status, and no partial model
 * is returned.
 */
#include "generators/command_models.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "core/character_code.h"
#include "core/chinese_glyph.h"
#include "generators/glyph_lookup.h"
#include "generators/input_check.h"
#include "generators/numbered_glyph.h"
#include "generators/single_char_arrays.h"
#include "generators/structure_table.h"
#include "generators/workspace.h"
#include "output/style.h"

namespace dotmold {

using output::ByteArray;
using output::SourceModel;
using output::StructTable;

namespace {

// The range from `from` to `from + count` has to lie within `bytes`.
std::vector<std::uint8_t> slice(const auto& bytes, std::size_t from, std::size_t count) {
    return std::vector<std::uint8_t>(bytes.begin() + from, bytes.begin() + from + count);
}

std::string headLine(const char* what, GlyphSize size, GlyphOrder order) {
    return std::string("dotmold ") + what + ", " + describeLayout(size, order);
}

// DEL gets a name because it has no visible form; a space, code 0x20, stays a blank between
// apostrophes.
std::string asciiCharacterName(int code) {
    if (code == 0x7F) return "DEL";
    return std::string("'") + static_cast<char>(code) + "'";
}

// How the keil text names a character of the ASCII table after its row: the
// character itself between apostrophes, unescaped (the last one the raw DEL).
std::string asciiKeilComment(int code) { return std::string("'") + static_cast<char>(code) + "'"; }

// The mode the keil headings name: "横向取模" and the byte-reverse suffix.
std::string modeOf(const Workspace& ws) { return ws.modeLabel + ws.reverseSuffix; }

// The characters of the input box with their codes, or the message of the
// first one the press refuses.
struct CheckedInput {
    // The views own no bytes, so the text they were split from has to outlive them. Callers pair
    // characters[k] with codes[k].
    std::vector<std::string_view> characters;
    std::vector<CharacterCode> codes;
};
// Checks the whole input before any glyph is looked up, so a refused last character fails the
// press as early as a refused first one. `nul` differs by command: the single-character arrays let
// a NUL pass, the structure table refuses it.
Expected<CheckedInput> checkedInput(const std::string& text, NulCharacter nul) {
    CheckedInput input{splitCharacterViews(text), {}};
    if (Status checked = checkChineseInput(input.characters, nul, input.codes); !checked.ok()) {
        return checked;
    }
    return input;
}

}  // namespace

// The width sets the counts in the text: 16 pixels give "2 bytes a row" or a band of 16 columns, 8
// pixels give "1 byte a row" or a band of 8 columns.
std::string describeLayout(GlyphSize size, GlyphOrder order) {
    const GlyphDimensions dimensions = glyphDimensions(size);
    std::string text = std::string(glyphSizeName(size)) + " " + std::string(glyphOrderName(order));
    // With no default case, an order added later would get only its size and name until it has a
    // case here.
    switch (order) {
        case GlyphOrder::RowMsb:
        case GlyphOrder::RowLsb:
            text += std::string(": each byte is 8 pixels of a row, bit ") +
                    (order == GlyphOrder::RowMsb ? "7" : "0") +
                    " the leftmost; rows top to bottom, " + std::to_string(dimensions.width / 8) +
                    (dimensions.width == 8 ? " byte a row" : " bytes a row");
            break;
        case GlyphOrder::ColumnLsb:
        case GlyphOrder::ColumnMsb:
            text += std::string(": each byte is 8 pixels of one column of an 8-row band, bit ") +
                    (order == GlyphOrder::ColumnLsb ? "0" : "7") + " the top; the top band's " +
                    std::to_string(dimensions.width) +
                    " columns left to right, then the next band's";
            break;
    }
    if (size == GlyphSize::Size8x12) text += " (a 16-byte record: rows 12 to 15 blank)";
    return text;
}

namespace {

// Array k of the single-character arrays, written over what `array` held, so
// that the arrays of one stretch of characters can take the next one's.
void fillSingleCharArray(ByteArray& array, std::size_t k, std::string_view character,
                         const GlyphBuffer& glyph, const Workspace& ws) {
    // k counts through the whole input, not through the stretch being filled, so the numbering
    // runs on: the first array of the second stretch of 256 is "gm256". What is set here has to be
    // set in full each time, as the array may still hold an earlier character; resize and assign
    // let its storage be used again.
    array.name = "gm";
    array.name += std::to_string(k);
    array.comments.resize(1);
    array.comments[0] = array.name + ": ";
    array.comments[0] += character;
    array.rows.resize(2);
    array.rows[0].bytes.assign(glyph.begin(), glyph.begin() + 16);
    // The second row takes all that the buffer holds after byte 16.
    array.rows[1].bytes.assign(glyph.begin() + 16, glyph.end());
    array.keil.headings.resize(1);
    std::string& heading = array.keil.headings[0];
    heading = "文字:  ";
    heading += character;
    heading += "  --";
    heading += ws.modeLabel;
    heading += ws.reverseSuffix;
    array.keil.spaceAfterBrace = true;
}

// The arrays of characters [from, to) of the input, as the press looks them
// up, in model.arrays from its start (which is made that long).
Status putSingleCharArrays(SourceModel& model, const Workspace& ws, ChineseGlyphLookup& font,
                           const CheckedInput& input, std::size_t from, std::size_t to) {
    // Shrinking matters as much as growing: for 600 characters the stretches are 256, 256 and 88
    // long, and the last resize drops 168 arrays of the stretch before, which would otherwise be
    // rendered again.
    model.arrays.resize(to - from);
    for (std::size_t k = from; k < to; ++k) {
        const std::string_view character = input.characters[k];
        const Expected<GlyphBuffer> glyph = singleCharGlyph(font, character, input.codes[k]);
        // Leaves the model half filled, with arrays that are empty or from an earlier stretch, so
        // the caller has to discard it on failure.
        if (!glyph) return glyph.status();
        fillSingleCharArray(model.arrays[k - from], k, character, *glyph, ws);
    }
    return Status::success();
}

// Characters whose arrays the window's text is rendered from at a time.
constexpr std::size_t kCharactersAtATime = 256;

}  // namespace

Expected<SourceModel> singleCharArraysModel(Workspace& ws, const std::string& text,
                                            const std::filesystem::path& applicationDirectory) {
    const Expected<CheckedInput> input = checkedInput(text, NulCharacter::Passes);
    if (!input) return input.status();
    SourceModel model;
    model.comments.push_back(headLine("single-character arrays", GlyphSize::Size16x16,
                                      pressOrder(ws, GeneratingCommand::SingleCharArrays)));
    ChineseGlyphLookup font(applicationDirectory, ws);
    const Status added = putSingleCharArrays(model, ws, font, *input, 0, input->characters.size());
    if (!added.ok()) return added;
    return model;
}

Expected<std::string> singleCharArraysText(Workspace& ws, const std::string& text,
                                           const std::filesystem::path& applicationDirectory) {
    const Expected<CheckedInput> input = checkedInput(text, NulCharacter::Passes);
    if (!input) return input.status();
    ChineseGlyphLookup font(applicationDirectory, ws);
    // The keil text of arrays is each array's text in turn, so the models of a
    // few hundred characters at a time, rendered one after another, give the
    // whole model's text in a small part of its memory.
    std::string windowTextOfAll;
    // Declared outside the loop so that each stretch reuses the arrays of the last. It gets no
    // head line: anything a style wrote once per model would be repeated for every stretch.
    SourceModel part;
    const std::size_t count = input->characters.size();
    for (std::size_t from = 0; from < count; from += kCharactersAtATime) {
        const std::size_t to = std::min(count, from + kCharactersAtATime);
        const Status added = putSingleCharArrays(part, ws, font, *input, from, to);
        if (!added.ok()) return added;
        const std::string rendered = windowText(part);
        // An estimate from the first stretch times the number of stretches, rounded up: for 600
        // characters `to` is 256 and (600 + 255) / 256 gives 3. With 256 characters or fewer it
        // gives 1. Later text that runs longer only makes the string grow.
        if (from == 0) windowTextOfAll.reserve(rendered.size() * ((count + to - 1) / to));
        windowTextOfAll += rendered;
    }
    return windowTextOfAll;
}

Expected<SourceModel> structureTableModel(Workspace& ws, const std::string& text,
                                          const std::filesystem::path& applicationDirectory) {
    const Expected<CheckedInput> input = checkedInput(text, NulCharacter::Refused);
    if (!input) return input.status();
    SourceModel model;
    model.comments.push_back(headLine("glyph structure table", GlyphSize::Size16x16,
                                      pressOrder(ws, GeneratingCommand::StructureTable)));
    StructTable table{"typFNT_GB16", "GB_16", "Index", "Msk", 32, {}, {}};
    table.comments.push_back(
        "GB_16: Index is each character's GB2312 code, first byte high; Msk its 32 glyph bytes");
    table.keilTypeComment = "汉字字模显示数据结构";
    table.keilHeading = "显示为16*16 " + modeOf(ws);
    ChineseGlyphLookup font(applicationDirectory, ws);
    for (std::size_t k = 0; k < input->characters.size(); ++k) {
        const std::string_view character = input->characters[k];
        const Expected<GlyphBuffer> glyph = structureTableGlyph(font, character, input->codes[k]);
        if (!glyph) return glyph.status();
        // The code is split by value, high byte first, so the table reads the same on any machine:
        // 0xD6D0 becomes 0xD6, 0xD0.
        const std::uint16_t code = input->codes[k].value;
        table.entries.push_back(
            {std::string(character),
             {static_cast<std::uint8_t>(code >> 8), static_cast<std::uint8_t>(code & 0xFF)},
             slice(*glyph, 0, 32)});
    }
    model.table = std::move(table);
    return model;
}

// One lookup serves both models, which hold the same glyph as column bytes and as row bytes. Their
// head lines name fixed orders rather than the press's order, and the column model has to come
// first in the result.
Expected<NumberedGlyphModels> numberedGlyphModels(
    Workspace& ws, const std::string& text, const std::filesystem::path& applicationDirectory) {
    const Expected<NumberedGlyph> glyph = takeNumberedGlyph(ws, text, applicationDirectory);
    if (!glyph) return glyph.status();
    auto modelOf = [&](GlyphOrder order, const std::array<std::uint8_t, 16>& bytes) {
        SourceModel model;
        model.comments.push_back(headLine("numbered glyph", GlyphSize::Size8x16, order));
        ByteArray array{"gm1", {"gm1: glyph " + text}, {{slice(bytes, 0, 16), {}}}, {}};
        array.keil.headings.push_back("文字:  " + text);
        array.keil.spaceAfterBrace = true;
        array.keil.shortLiterals = true;
        model.arrays.push_back(std::move(array));
        return model;
    };
    return NumberedGlyphModels{modelOf(GlyphOrder::ColumnLsb, glyph->columnBytes),
                               modelOf(GlyphOrder::RowMsb, glyph->rowBytes)};
}

// Takes a workspace it can change, because reading the records runs every glyph through its
// buffers; the overload below only reads the settings.
Expected<SourceModel> asciiTableModel(Workspace& ws, const AsciiTableLayout& layout,
                                      const std::filesystem::path& applicationDirectory) {
    const Expected<AsciiTableRecords> records = asciiTableRecords(ws, applicationDirectory, layout);
    if (!records) return records.status();
    return asciiTableModel(ws, layout, *records);
}

SourceModel asciiTableModel(const Workspace& ws, const AsciiTableLayout& layout,
                            const AsciiTableRecords& records) {
    // Any row count other than 12 is described as 8x16.
    const GlyphSize size = layout.rowsPerGlyph == 12 ? GlyphSize::Size8x12 : GlyphSize::Size8x16;
    SourceModel model;
    // The head line and the keil heading read the mode from the workspace, while shown() goes by
    // the mode stored in the records. The settings must not change between taking the records and
    // this call, or the text would describe the wrong bytes.
    model.comments.push_back(headLine("ASCII table", size, pressOrder(ws, layout.command)));
    ByteArray array;
    array.name = "ASC_MSK";
    // Written out here and again for the keil text, not computed from the rows, so both hold only
    // for 96 records of 16 bytes.
    array.sizeExpression = "96 * 16";
    array.comments.push_back("ASC_MSK: the glyph of character c at (c - 0x20) * 16");
    // Both tables say "8x16" here; only the display literal tells them apart.
    array.keil.headings.push_back("8x16" + modeOf(ws) + layout.displayLiteral);
    array.keil.size = "96*16";
    array.keil.spaceAfterBrace = true;
    const std::vector<AsciiRecord>& shown = records.shown();
    array.rows.reserve(shown.size());
    for (std::size_t k = 0; k < shown.size(); ++k) {
        // Record 0 is the space; k = 33 gives 0x41, 'A', and the last, k = 95, gives 0x7F, DEL.
        const int code = 0x20 + static_cast<int>(k);
        array.rows.push_back(
            {slice(shown[k], 0, 16), asciiCharacterName(code), asciiKeilComment(code)});
    }
    model.arrays.push_back(std::move(array));
    return model;
}

std::string windowText(const SourceModel& model) {
    output::RenderOptions options;
    options.lineBreak = "\r\n";
    // The keil style takes no names, so nothing in the options can be refused.
    Expected<std::string> text = output::renderSource(model, output::kDefaultStyle, options);
    // A failed rendering would come out as empty text, since callers get no status from here.
    return text ? std::move(*text) : std::string();
}

}  // namespace dotmold
