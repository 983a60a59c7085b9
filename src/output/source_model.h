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
// The keil style is the window's text: it writes no head comment and no array
// comments, but the headings and spellings of KeilSpelling.

// One line of an array: its bytes, and what the line shows (a character), if anything.
struct ByteRow {
    std::vector<std::uint8_t> bytes;
    std::string comment;
    // What the keil text writes after the row, behind "//" ("'A'"); empty for nothing.
    std::string keilComment = {};
};

// How the keil text writes an array where the commands' texts differ.
struct KeilSpelling {
    // The lines inside the braces before the bytes, each written "/*--  text  --*/".
    std::vector<std::string> headings;
    std::string size;              // between the brackets ("96*16"); empty for "[]"
    bool spaceAfterBrace = false;  // "[]={ " rather than "[]={"
    bool shortLiterals = false;    // 0xA rather than 0x0A
};

struct ByteArray {
    std::string name;
    std::vector<std::string> comments;  // written above the array, one a line
    std::vector<ByteRow> rows;
    // How the size is written in C ("96 * 16"); empty means the byte count.
    std::string sizeExpression;
    // A drawing of the glyph, a row a line ('#' lit), written after the comments.
    std::vector<std::string> art = {};
    KeilSpelling keil = {};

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
    // The keil text's comments on the type's line and on the table's line.
    std::string keilTypeComment = {};
    std::string keilHeading = {};
};

// A table of whole numbers, such as the widths and byte offsets of
// proportional glyphs. The C styles declare 16-bit tables, and write each
// number as such a table holds it.
struct NumberTable {
    std::string name;
    std::vector<std::string> comments;
    std::vector<std::uint32_t> values;
};

// One glyph of a font looked up by code.
struct LookupGlyph {
    std::uint32_t code = 0;
    std::string comment;  // written above its record ("中 0xD6D0")
    std::vector<std::uint8_t> bytes;
    int width = 0;  // the columns it is drawn in, the most the font's width
};

// How the string-stepping function reads a string: code page 936 bytes (ASCII
// one byte, a byte 0x81..0xFE and the next one a code, first byte high), or
// UTF-8 to code points.
enum class LookupText { Cp936, Utf8 };

// A font that firmware looks glyphs up in by code: the sorted codes, one glyph
// record a code, each glyph's width, and the functions NAME_find_glyph,
// NAME_glyph_width and NAME_next_code. The C style writes it as C89 that SDCC,
// Keil C51, gcc and g++ compile as it is.
struct LookupFont {
    std::string name;   // a C name: menu_font_find_glyph, MENU_FONT_GLYPH_BYTES
    int codeBytes = 2;  // 2, or 4 for codes above 0xFFFF
    LookupText text = LookupText::Cp936;
    int width = 0;  // of every record; the widest glyph
    int height = 0;
    std::size_t glyphBytes = 0;
    std::string layout;               // how the bytes hold the pixels, as its name is written
    std::string codes;                // what the codes are, for the lookup's comment
    std::vector<LookupGlyph> glyphs;  // in code order, codes strictly increasing
};

struct SourceModel {
    std::vector<std::string> comments;  // the file's head comment, one a line
    std::vector<ByteArray> arrays;
    std::optional<StructTable> table;
    std::vector<NumberTable> numbers;  // after the arrays
    // A font looked up by code; a model holding one holds nothing else.
    std::optional<LookupFont> lookup = {};
};

}  // namespace dotmold::output
