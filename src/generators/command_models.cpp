#include "generators/command_models.h"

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

namespace dotmold {

using output::ByteArray;
using output::SourceModel;
using output::StructTable;

namespace {

std::vector<std::uint8_t> slice(const auto& bytes, std::size_t from, std::size_t count) {
    return std::vector<std::uint8_t>(bytes.begin() + from, bytes.begin() + from + count);
}

std::string headLine(const char* what, GlyphSize size, GlyphOrder order) {
    return std::string("dotmold ") + what + ", " + describeLayout(size, order);
}

std::string asciiCharacterName(int code) {
    if (code == 0x7F) return "DEL";
    return std::string("'") + static_cast<char>(code) + "'";
}

Expected<std::vector<std::string>> checkedCharacters(const std::string& text, NulCharacter nul) {
    std::vector<std::string> characters = splitCharacters(text);
    if (Status checked = checkChineseInput(characters, nul); !checked.ok()) return checked;
    return characters;
}

}  // namespace

std::string describeLayout(GlyphSize size, GlyphOrder order) {
    const GlyphDimensions dimensions = glyphDimensions(size);
    std::string text = std::string(glyphSizeName(size)) + " " + std::string(glyphOrderName(order));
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

Expected<SourceModel> singleCharArraysModel(Workspace& ws, const std::string& text,
                                            const std::filesystem::path& applicationDirectory) {
    const auto characters = checkedCharacters(text, NulCharacter::Passes);
    if (!characters) return characters.status();
    SourceModel model;
    model.comments.push_back(headLine("single-character arrays", GlyphSize::Size16x16,
                                      pressOrder(ws, GeneratingCommand::SingleCharArrays)));
    ChineseGlyphLookup font(applicationDirectory, ws);
    for (std::size_t k = 0; k < characters->size(); ++k) {
        const std::string& character = (*characters)[k];
        const Expected<GlyphBuffer> glyph = singleCharGlyph(font, character);
        if (!glyph) return glyph.status();
        ByteArray array;
        array.name = "gm" + std::to_string(k);
        array.comments.push_back(array.name + ": " + character);
        array.rows.push_back({slice(*glyph, 0, 16), {}});
        array.rows.push_back({slice(*glyph, 16, 16), {}});
        model.arrays.push_back(std::move(array));
    }
    return model;
}

Expected<SourceModel> structureTableModel(Workspace& ws, const std::string& text,
                                          const std::filesystem::path& applicationDirectory) {
    const auto characters = checkedCharacters(text, NulCharacter::Refused);
    if (!characters) return characters.status();
    SourceModel model;
    model.comments.push_back(headLine("glyph structure table", GlyphSize::Size16x16,
                                      pressOrder(ws, GeneratingCommand::StructureTable)));
    StructTable table{"typFNT_GB16", "GB_16", "Index", "Msk", 32, {}, {}};
    ChineseGlyphLookup font(applicationDirectory, ws);
    table.comments.push_back(
        "GB_16: Index is each character's GB2312 code, first byte high; Msk its 32 glyph bytes");
    for (const std::string& character : *characters) {
        const Expected<GlyphBuffer> glyph = structureTableGlyph(font, character);
        if (!glyph) return glyph.status();
        const std::uint16_t code = characterCode(character)->value;
        table.entries.push_back(
            {character,
             {static_cast<std::uint8_t>(code >> 8), static_cast<std::uint8_t>(code & 0xFF)},
             slice(*glyph, 0, 32)});
    }
    model.table = std::move(table);
    return model;
}

Expected<NumberedGlyphModels> numberedGlyphModels(
    Workspace& ws, const std::string& text, const std::filesystem::path& applicationDirectory) {
    const Expected<NumberedGlyph> glyph = takeNumberedGlyph(ws, text, applicationDirectory);
    if (!glyph) return glyph.status();
    auto modelOf = [&](GlyphOrder order, const std::array<std::uint8_t, 16>& bytes) {
        SourceModel model;
        model.comments.push_back(headLine("numbered glyph", GlyphSize::Size8x16, order));
        ByteArray array{"gm1", {"gm1: glyph " + text}, {{slice(bytes, 0, 16), {}}}, {}};
        model.arrays.push_back(std::move(array));
        return model;
    };
    return NumberedGlyphModels{modelOf(GlyphOrder::ColumnLsb, glyph->columnBytes),
                               modelOf(GlyphOrder::RowMsb, glyph->rowBytes)};
}

Expected<SourceModel> asciiTableModel(Workspace& ws, const AsciiTableLayout& layout,
                                      const std::filesystem::path& applicationDirectory) {
    const Expected<AsciiTableRecords> records = asciiTableRecords(ws, applicationDirectory, layout);
    if (!records) return records.status();
    const GlyphSize size = layout.rowsPerGlyph == 12 ? GlyphSize::Size8x12 : GlyphSize::Size8x16;
    SourceModel model;
    model.comments.push_back(headLine("ASCII table", size, pressOrder(ws, layout.command)));
    ByteArray array;
    array.name = "ASC_MSK";
    array.sizeExpression = "96 * 16";
    array.comments.push_back("ASC_MSK: the glyph of character c at (c - 0x20) * 16");
    const std::vector<AsciiRecord>& shown = records->shown();
    for (std::size_t k = 0; k < shown.size(); ++k) {
        array.rows.push_back({slice(shown[k], 0, 16), asciiCharacterName(0x20 + int(k))});
    }
    model.arrays.push_back(std::move(array));
    return model;
}

}  // namespace dotmold
