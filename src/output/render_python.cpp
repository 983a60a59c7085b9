/*
 * Writes the model as Python source: the structure table as a tuple of code and glyph pairs, byte
 * arrays as bytes literals in parentheses, and number tables as tuples of integers.
 */
#include <string>

#include "output/renderers.h"

namespace dotmold::output::detail {

namespace {

// b"\x00\x0A": one bytes literal.
std::string bytesLiteral(const std::vector<std::uint8_t>& bytes) {
    std::string literal = "b\"";
    // Drops the "0x" of hexByte, so 0x0A becomes \x0A; Python reads exactly two digits after \x.
    for (std::uint8_t byte : bytes) literal += "\\x" + hexByte(byte).substr(2);
    return literal + "\"";
}

std::string pythonComment(const std::string& text) { return "# " + text; }

}  // namespace

std::string renderPython(const SourceModel& model, const RenderOptions& options) {
    LineWriter out(pythonComment, options.lineBreak);
    // Python honours a coding line only in the first two lines, so it precedes the head comment.
    if (options.gbkSource) out.line("# -*- coding: gbk -*-");
    out.comments(model.comments);
    if (model.table) {
        out.line();
        out.comments(model.table->comments);
        out.line(options.prefix + model.table->arrayName + " = (");
        for (const TableEntry& entry : model.table->entries) {
            out.line("    (" + bytesLiteral({entry.code[0], entry.code[1]}) + ", " +
                     bytesLiteral(entry.glyph) + "),  # " + entry.character);
        }
        out.line(")");
    }
    for (const ByteArray& array : model.arrays) {
        out.line();
        out.comments(array.comments);
        out.comments(array.art);
        out.line(options.prefix + array.name + " = (");
        for (const ByteRow& row : array.rows) {
            // No comma follows a row: Python joins adjacent literals, making the rows one bytes
            // object.
            out.line("    " + bytesLiteral(row.bytes) +
                     (row.comment.empty() ? "" : "  # " + row.comment));
        }
        out.line(")");
    }
    for (const NumberTable& table : model.numbers) {
        out.line();
        out.comments(table.comments);
        std::string values;
        for (std::uint32_t value : table.values) {
            // Keeps the low 16 bits, as a 16-bit table would: 65540 becomes 4.
            values += std::to_string(static_cast<std::uint16_t>(value)) + ", ";
        }
        // Removes only the final space; the comma stays so that a single value, (5,), is still a
        // tuple.
        if (!values.empty()) values.resize(values.size() - 1);
        out.line(options.prefix + table.name + " = (" + values + ")");
    }
    return out.take();
}

}  // namespace dotmold::output::detail
