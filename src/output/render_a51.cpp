/*
 * Writes a SourceModel as one A51 assembler module, line by line through a LineWriter whose take()
 * yields the finished text. PUBLIC names come first, then a code segment holding the table, the
 * byte arrays and the numbers in that order, closed by END. Bytes pass through writeData as DB
 * lines, while 16-bit numbers become DW lines.
 */
#include <string>

#include "output/renderers.h"

namespace dotmold::output::detail {

namespace {

constexpr const char* kSegment = "?CO?DOTMOLD";
constexpr std::size_t kBytesPerLine = 16;

// 0A5H: the assembler's hex form, a leading 0 so that it starts with a digit.
std::string a51Byte(std::uint8_t value) { return "0" + hexByte(value).substr(2) + "H"; }

std::string a51Comment(const std::string& text) { return "; " + text; }

// DB lines of at most 16 bytes; the first carries the comment.
void writeData(LineWriter& out, const std::vector<std::uint8_t>& bytes,
               const std::string& comment = {}) {
    // 20 bytes give one DB line of 16 and one of 4. Empty input writes no line at all, so its
    // comment is dropped too.
    for (std::size_t start = 0; start < bytes.size(); start += kBytesPerLine) {
        std::string text = "        DB      ";
        for (std::size_t i = start; i < bytes.size() && i < start + kBytesPerLine; ++i) {
            if (i > start) text += ",";
            text += a51Byte(bytes[i]);
        }
        if (start == 0 && !comment.empty()) text += "  " + a51Comment(comment);
        out.line(text);
    }
}

}  // namespace

std::string renderA51(const SourceModel& model, const RenderOptions& options) {
    LineWriter out(a51Comment, options.lineBreak);
    out.comments(model.comments);
    // The label of a table is written only when it has entries, so its PUBLIC line hangs on the
    // same test: a module must not export a symbol it never defines.
    const bool hasTable = model.table && !model.table->entries.empty();
    if (!options.fileLocal) {
        if (hasTable) out.line("        PUBLIC  " + options.prefix + model.table->arrayName);
        for (const ByteArray& array : model.arrays) {
            out.line("        PUBLIC  " + options.prefix + array.name);
        }
        for (const NumberTable& table : model.numbers) {
            out.line("        PUBLIC  " + options.prefix + table.name);
        }
    }
    out.line(std::string(kSegment) + " SEGMENT CODE");
    out.line(std::string("        RSEG    ") + kSegment);
    if (model.table) {
        out.line();
        out.comments(model.table->comments);
        if (hasTable) out.line(options.prefix + model.table->arrayName + ":");
        for (const TableEntry& entry : model.table->entries) {
            // The code bytes and the glyph follow each other without a gap, so a record has a
            // fixed stride when its glyphs are equally long: 2 + 32 = 34 bytes for a 32-byte
            // glyph.
            writeData(out, {entry.code[0], entry.code[1]}, entry.character);
            writeData(out, entry.glyph);
        }
    }
    for (const ByteArray& array : model.arrays) {
        out.line();
        out.comments(array.comments);
        out.comments(array.art);
        out.line(options.prefix + array.name + ":");
        for (const ByteRow& row : array.rows) writeData(out, row.bytes, row.comment);
    }
    for (const NumberTable& table : model.numbers) {
        out.line();
        out.comments(table.comments);
        out.comment("DW: each number two bytes, high byte first");
        out.line(options.prefix + table.name + ":");
        for (std::size_t start = 0; start < table.values.size(); start += 16) {
            std::string text = "        DW      ";
            for (std::size_t i = start; i < table.values.size() && i < start + 16; ++i) {
                if (i > start) text += ",";
                // The cast keeps the low 16 bits, the width of a DW item: -1 is written as 65535.
                text += std::to_string(static_cast<std::uint16_t>(table.values[i]));
            }
            out.line(text);
        }
    }
    out.line();
    out.line("        END");
    return out.take();
}

}  // namespace dotmold::output::detail
