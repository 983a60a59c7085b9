#include <string>

#include "output/renderers.h"

namespace dotmold::output::detail {

namespace {

// b"\x00\x0A": one bytes literal.
std::string bytesLiteral(const std::vector<std::uint8_t>& bytes) {
    std::string literal = "b\"";
    for (std::uint8_t byte : bytes) literal += "\\x" + hexByte(byte).substr(2);
    return literal + "\"";
}

class Writer {
  public:
    void line(const std::string& text = {}) { text_ += text + kLineBreak; }
    void comment(const std::string& text) { line("# " + text); }
    void comments(const std::vector<std::string>& texts) {
        for (const std::string& text : texts) comment(text);
    }
    std::string take() { return std::move(text_); }

  private:
    std::string text_;
};

}  // namespace

std::string renderPython(const SourceModel& model, const RenderOptions& options) {
    Writer out;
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
        out.line(options.prefix + array.name + " = (");
        for (const ByteRow& row : array.rows) {
            out.line("    " + bytesLiteral(row.bytes) +
                     (row.comment.empty() ? "" : "  # " + row.comment));
        }
        out.line(")");
    }
    return out.take();
}

}  // namespace dotmold::output::detail
