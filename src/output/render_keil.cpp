#include <string>

#include "core/byte_literal.h"
#include "output/renderers.h"

// The window's text: UBYTE code arrays, each with its headings inside the
// braces, and the structure table as the window writes it. The file's head
// comment and the arrays' comments are for the other styles; this text has
// the headings of KeilSpelling instead.
//
//   UBYTE code gm0[]={
//   /*--  文字:  中  --横向取模  --*/
//   0x04,0x00,...                  (a row of the model a line)
//   0x00,0x00};
namespace dotmold::output::detail {

namespace {

constexpr std::size_t kNumbersPerLine = 16;

class KeilText {
  public:
    explicit KeilText(const std::string& lineBreak) : lineBreak_(lineBreak) {}

    void line(const std::string& text) {
        text_ += text;
        text_ += lineBreak_;
    }
    // A closing "};" on a line of its own ends the window's text without a
    // line break after it; one is written when more follows.
    void loneClosing() {
        text_ += "};";
        pendingBreak_ = true;
    }
    void beforeMore() {
        if (pendingBreak_) text_ += lineBreak_;
        pendingBreak_ = false;
    }
    std::string take() { return std::move(text_); }

  private:
    const std::string& lineBreak_;
    std::string text_;
    bool pendingBreak_ = false;
};

std::string literal(std::uint8_t value, bool shortLiterals) {
    return shortLiterals ? unpaddedLiteral(value) : paddedLiteral(value);
}

std::string byteList(const std::vector<std::uint8_t>& bytes, bool shortLiterals) {
    std::string list;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i > 0) list += ",";
        list += literal(bytes[i], shortLiterals);
    }
    return list;
}

void writeArray(KeilText& out, const ByteArray& array) {
    const KeilSpelling& keil = array.keil;
    out.beforeMore();
    out.line("UBYTE code " + array.name + "[" + keil.size + "]={" +
             (keil.spaceAfterBrace ? " " : ""));
    for (const std::string& heading : keil.headings) out.line("/*--  " + heading + "  --*/");
    for (const std::string& row : array.art) out.line("/*  " + row + "  */");
    if (array.rows.empty()) {
        out.line("};");
        return;
    }
    // Rows follow one another with a comma; the last closes the array on its
    // own line, unless a row comment has to end it first.
    for (std::size_t i = 0; i < array.rows.size(); ++i) {
        const ByteRow& row = array.rows[i];
        const std::string bytes = byteList(row.bytes, keil.shortLiterals);
        const bool last = i + 1 == array.rows.size();
        if (!row.keilComment.empty()) {
            out.line(bytes + ",// " + row.keilComment);
            if (last) out.loneClosing();
        } else {
            out.line(bytes + (last ? "};" : ","));
        }
    }
}

void writeTable(KeilText& out, const StructTable& table) {
    out.beforeMore();
    out.line("typedef struct " + table.typeName + "  // " + table.keilTypeComment);
    out.line("{");
    out.line("UBYTE " + table.codeField + "[2];");
    out.line("UBYTE " + table.glyphField + "[" + std::to_string(table.glyphBytes) + "];");
    out.line("};");
    out.line("struct " + table.typeName + " code " + table.arrayName + "[] = {  // " +
             table.keilHeading);
    for (const TableEntry& entry : table.entries) {
        std::string row = "\"" + entry.character + "\",";
        for (std::uint8_t byte : entry.glyph) row += paddedLiteral(byte) + ",";
        out.line(row);
    }
    out.loneClosing();
}

void writeNumbers(KeilText& out, const NumberTable& table, const std::string& lineBreak) {
    out.beforeMore();
    std::string text = "unsigned int code " + table.name + "[]={" + lineBreak;
    for (std::size_t i = 0; i < table.values.size(); ++i) {
        text += std::to_string(table.values[i]);
        if (i + 1 < table.values.size())
            text += (i + 1) % kNumbersPerLine == 0 ? "," + lineBreak : ",";
    }
    out.line(text + "};");
}

}  // namespace

std::string renderKeil(const SourceModel& model, const RenderOptions& options) {
    KeilText out(options.lineBreak);
    if (model.table) writeTable(out, *model.table);
    for (const ByteArray& array : model.arrays) writeArray(out, array);
    for (const NumberTable& table : model.numbers) writeNumbers(out, table, options.lineBreak);
    return out.take();
}

}  // namespace dotmold::output::detail
