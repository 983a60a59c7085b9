/*
 * Writes a SourceModel as C source, and as the matching header, for the compilers that dialectOf
 * tells apart. Source and header share the declarator helpers and writeDeclarations, so an extern
 * line and its definition spell type, name, size and attribute alike. renderCFamily first makes
 * the types known, by an include, a local prelude or full declarations, and then writes the
 * definitions: table, arrays, numbers. Text meant for comments goes through cComment.
 */
#include <cctype>
#include <string>
#include <vector>

#include "output/renderers.h"

namespace dotmold::output::detail {

namespace {

// How one compiler family spells read-only glyph data.
struct Dialect {
    const char* qualifiedType;  // "const uint8_t"
    const char* attribute;      // written after the declarator, before " = {"
    // Lines that must come before the first use of the types above. The list is empty where those
    // types are built into the compiler.
    std::vector<std::string> prelude;
};

// Arduino boards other than AVR keep const data in flash without PROGMEM, and
// not every core defines it: there it becomes nothing.
const std::vector<std::string> kArduinoPrelude = {
    "#ifdef __AVR__", "#include <avr/pgmspace.h>", "#endif", "#ifndef PROGMEM", "#define PROGMEM",
    "#endif",         "#include <stdint.h>",
};

// Every style without a case of its own gets plain C with stdint.h. An attribute carries its own
// leading space because it is appended straight to the declarator's closing bracket.
Dialect dialectOf(Style style) {
    switch (style) {
        case Style::Sdcc:
            return {"__code const unsigned char", "", {}};
        case Style::Arduino:
            return {"const uint8_t", " PROGMEM", arduinoPrelude()};
        default:
            return {"const uint8_t", "", {"#include <stdint.h>"}};
    }
}

// The bare type, for struct members: the const and __code qualifiers belong to the whole table and
// are added by qualifiedTableType.
std::string byteType(Style style) { return style == Style::Sdcc ? "unsigned char" : "uint8_t"; }

// 16-bit numbers: unsigned int is 16 bits on the 8051.
std::string qualifiedNumberType(Style style) {
    return style == Style::Sdcc ? "__code const unsigned int" : "const uint16_t";
}

std::string numberDeclarator(const RenderOptions& options, const NumberTable& table) {
    return options.prefix + table.name + "[" + std::to_string(table.values.size()) + "]";
}

std::string qualifiedTableType(Style style, const std::string& typeName) {
    return style == Style::Sdcc ? "__code const " + typeName : "const " + typeName;
}

// Puts commas between the bytes but none at the end, so the result fits directly inside a glyph's
// braces; writeArray adds the comma that separates its rows. No bytes give an empty string.
std::string byteList(const std::vector<std::uint8_t>& bytes) {
    std::string list;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i > 0) list += ",";
        list += hexByte(bytes[i]);
    }
    return list;
}

// A size expression, when present, is printed in place of the counted bytes. Declaration and
// definition both take their size from here, so they cannot differ.
std::string arraySize(const ByteArray& array) {
    return array.sizeExpression.empty() ? std::to_string(array.byteCount()) : array.sizeExpression;
}

// "gm0[32]" or "GB_16[2]" with the prefix.
std::string arrayDeclarator(const RenderOptions& options, const ByteArray& array) {
    return options.prefix + array.name + "[" + arraySize(array) + "]";
}

// Call it only for a table with entries: standard C and C++ have no arrays of size 0, and both
// callers test for that first.
std::string tableDeclarator(const RenderOptions& options, const StructTable& table) {
    return options.prefix + table.arrayName + "[" + std::to_string(table.entries.size()) + "]";
}

std::string tableTypeName(const RenderOptions& options, const StructTable& table) {
    return options.prefix + table.typeName;
}

// Both members are byte arrays, so the struct needs no padding: with glyphBytes 32 an entry takes
// 2 + 32 = 34 bytes. The definition must come before any line that names the table's type.
void writeTypeDefinition(LineWriter& out, Style style, const RenderOptions& options,
                         const StructTable& table) {
    const std::string name = tableTypeName(options, table);
    out.line("typedef struct " + name + " {");
    out.line("    " + byteType(style) + " " + table.codeField + "[2];");
    out.line("    " + byteType(style) + " " + table.glyphField + "[" +
             std::to_string(table.glyphBytes) + "];");
    out.line("} " + name + ";");
}

// The declarations a header holds, or a self-contained source before its
// definitions: they give the data external linkage in C++ too.
void writeDeclarations(LineWriter& out, Style style, const RenderOptions& options,
                       const SourceModel& model) {
    const Dialect dialect = dialectOf(style);
    for (const std::string& line : dialect.prelude) out.line(line);
    if (!dialect.prelude.empty()) out.line();
    if (model.table) {
        writeTypeDefinition(out, style, options, *model.table);
        // An empty table still has its type defined, but no extern line, since writeTable writes
        // no array for it.
        if (!model.table->entries.empty()) {
            out.line("extern " + qualifiedTableType(style, tableTypeName(options, *model.table)) +
                     " " + tableDeclarator(options, *model.table) + dialect.attribute + ";");
        }
        out.line();
    }
    for (const ByteArray& array : model.arrays) {
        out.line("extern " + std::string(dialect.qualifiedType) + " " +
                 arrayDeclarator(options, array) + dialect.attribute + ";");
    }
    for (const NumberTable& table : model.numbers) {
        out.line("extern " + qualifiedNumberType(style) + " " + numberDeclarator(options, table) +
                 dialect.attribute + ";");
    }
    if (!model.arrays.empty() || !model.numbers.empty()) out.line();
}

void writeNumbers(LineWriter& out, Style style, const RenderOptions& options,
                  const NumberTable& table) {
    out.comments(table.comments);
    out.line(std::string(options.fileLocal ? "static " : "") + qualifiedNumberType(style) + " " +
             numberDeclarator(options, table) + dialectOf(style).attribute + " = {");
    for (std::size_t start = 0; start < table.values.size(); start += 16) {
        std::string line = "    ";
        for (std::size_t i = start; i < table.values.size() && i < start + 16; ++i) {
            // The cast prints a number as its low 16 bits, so -1 becomes 65535 and fits the
            // unsigned element type. The comma after the last number is legal in a C initializer.
            line += std::to_string(static_cast<std::uint16_t>(table.values[i])) + ",";
        }
        out.line(line);
    }
    out.line("};");
}

void writeArray(LineWriter& out, Style style, const RenderOptions& options,
                const ByteArray& array) {
    const Dialect dialect = dialectOf(style);
    out.comments(array.comments);
    out.comments(array.art);
    out.line(std::string(options.fileLocal ? "static " : "") + dialect.qualifiedType + " " +
             arrayDeclarator(options, array) + dialect.attribute + " = {");
    // Each row of the model stays one source line, however many bytes it has, which keeps its
    // comment beside the bytes it describes.
    for (const ByteRow& row : array.rows) {
        std::string text = "    " + byteList(row.bytes) + ",";
        if (!row.comment.empty()) text += " " + cComment(row.comment);
        out.line(text);
    }
    out.line("};");
}

void writeTable(LineWriter& out, Style style, const RenderOptions& options,
                const StructTable& table) {
    out.comments(table.comments);
    // A comment stands in for the definition of an empty table, in step with the extern line that
    // writeDeclarations leaves out.
    if (table.entries.empty()) {
        out.comment(options.prefix + table.arrayName + ": no characters were given");
        return;
    }
    const Dialect dialect = dialectOf(style);
    out.line(std::string(options.fileLocal ? "static " : "") +
             qualifiedTableType(style, tableTypeName(options, table)) + " " +
             tableDeclarator(options, table) + dialect.attribute + " = {");
    for (const TableEntry& entry : table.entries) {
        // The outer braces hold one struct, the inner pairs its two arrays, in the member order of
        // writeTypeDefinition; changing one order means changing the other.
        out.line("    {{" + hexByte(entry.code[0]) + "," + hexByte(entry.code[1]) + "}, {" +
                 byteList(entry.glyph) + "}}, " + cComment(entry.character));
    }
    out.line("};");
}

}  // namespace

// Builds the macro from the file name alone, so the directory does not matter: "out/font-16.h"
// gives FONT_16_H. Headers whose names differ only in case or punctuation share a guard, and
// including both would then hide the second.
std::string includeGuard(const std::string& headerInclude) {
    std::string guard;
    const std::size_t slash = headerInclude.find_last_of('/');
    for (char c : headerInclude.substr(slash == std::string::npos ? 0 : slash + 1)) {
        // The casts to unsigned char are needed because isalnum and toupper are undefined for
        // negative values, which a plain char can hold for non-ASCII bytes.
        guard += std::isalnum(static_cast<unsigned char>(c)) != 0
                     ? static_cast<char>(std::toupper(static_cast<unsigned char>(c)))
                     : '_';
    }
    // An identifier cannot be empty or start with a digit: "16x16.h" becomes GLYPHS_16X16_H.
    if (guard.empty() || std::isdigit(static_cast<unsigned char>(guard.front())) != 0) {
        guard.insert(0, "GLYPHS_");
    }
    return guard;
}

std::string cComment(const std::string& text) {
    std::string safe = text;
    for (std::size_t at = safe.find("*/"); at != std::string::npos; at = safe.find("*/", at)) {
        safe.replace(at, 2, "* /");
    }
    return "/* " + safe + " */";
}

// The list is built on the first call and lives until the program ends, so the returned reference
// stays valid. The AVR include has to precede the PROGMEM test, or the empty fallback would be
// defined before the real macro.
const std::vector<std::string>& arduinoPrelude() {
    // Arduino boards other than AVR keep const data in flash without PROGMEM, and
    // not every core defines it: there it becomes nothing.
    static const std::vector<std::string> prelude = {
        "#ifdef __AVR__",      "#include <avr/pgmspace.h>", "#endif",
        "#ifndef PROGMEM",     "#define PROGMEM",           "#endif",
        "#include <stdint.h>",
    };
    return prelude;
}

std::string renderCFamily(const SourceModel& model, Style style, const RenderOptions& options) {
    LineWriter out(cComment, options.lineBreak);
    out.comments(model.comments);
    // A header already brings the prelude, the struct and the extern lines, so none are repeated
    // here. Without one, file-local data needs just the prelude and the struct, as its static
    // definitions take no extern line.
    if (!options.headerInclude.empty()) {
        out.line("#include \"" + options.headerInclude + "\"");
        out.line();
    } else if (options.fileLocal) {
        const Dialect dialect = dialectOf(style);
        for (const std::string& line : dialect.prelude) out.line(line);
        if (!dialect.prelude.empty()) out.line();
        if (model.table) {
            writeTypeDefinition(out, style, options, *model.table);
            out.line();
        }
    } else {
        writeDeclarations(out, style, options, model);
    }
    if (model.table) writeTable(out, style, options, *model.table);
    for (std::size_t i = 0; i < model.arrays.size(); ++i) {
        // The blank line separates an array from whatever precedes it; the first array without a
        // table needs none, because the branches above have already ended with one where they
        // wrote anything.
        if (i > 0 || model.table) out.line();
        writeArray(out, style, options, model.arrays[i]);
    }
    for (const NumberTable& table : model.numbers) {
        out.line();
        writeNumbers(out, style, options, table);
    }
    return out.take();
}

std::string renderCFamilyHeader(const SourceModel& model, Style style,
                                const RenderOptions& options) {
    // The guard comes from the same headerInclude that renderCFamily puts in its #include line, so
    // both calls should get the same options.
    const std::string guard = includeGuard(options.headerInclude);
    LineWriter out(cComment, options.lineBreak);
    out.comments(model.comments);
    out.line("#ifndef " + guard);
    out.line("#define " + guard);
    out.line();
    writeDeclarations(out, style, options, model);
    out.line("#endif /* " + guard + " */");
    return out.take();
}

}  // namespace dotmold::output::detail
