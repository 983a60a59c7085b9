#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace dotmold::output {

// What a generating command writes, apart from how a compiler wants it spelled:
// named byte arrays, and the structure table that pairs characters with glyphs.
// Names are the base names ("gm0", "GB_16", "ASC_MSK"); a renderer adds the prefix.

// One line of an array: its bytes, and what the line shows (a character), if anything.
struct ByteRow {
    std::vector<std::uint8_t> bytes;
    std::string comment;
};

struct ByteArray {
    std::string name;
    std::vector<std::string> comments;  // written above the array, one a line
    std::vector<ByteRow> rows;
    // How the size is written in C ("96 * 16"); empty means the byte count.
    std::string sizeExpression;

    std::size_t byteCount() const;
};

// One row of the structure table: the character, its GB2312 code (first byte
// high) and its glyph.
struct TableEntry {
    std::string character;
    std::array<std::uint8_t, 2> code{};
    std::vector<std::uint8_t> glyph;
};

struct StructTable {
    std::string typeName;    // "typFNT_GB16"
    std::string arrayName;   // "GB_16"
    std::string codeField;   // "Index"
    std::string glyphField;  // "Msk"
    std::size_t glyphBytes = 0;
    std::vector<std::string> comments;
    std::vector<TableEntry> entries;
};

// A table of whole numbers from 0 to 65,535, such as the widths and byte
// offsets of proportional glyphs.
struct NumberTable {
    std::string name;
    std::vector<std::string> comments;
    std::vector<std::uint16_t> values;
};

struct SourceModel {
    std::vector<std::string> comments;  // the file's head comment, one a line
    std::vector<ByteArray> arrays;
    std::optional<StructTable> table;
    std::vector<NumberTable> numbers;  // after the arrays
};

}  // namespace dotmold::output
