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
//
// A name prefix goes before every name (menu_gm0), so that the arrays of two
// files stand side by side in one firmware; without one the text is the
// window's.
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
    // A line written in parts: append them, then end it.
    std::string& partial() { return text_; }
    void endLine() { text_ += lineBreak_; }
    void reserve(std::size_t size) { text_.reserve(size); }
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

// The bytes as literals with a comma between each two, written straight into
// the text: the window's presses write hundreds of thousands of them.
void appendByteList(std::string& text, const std::vector<std::uint8_t>& bytes, bool shortLiterals) {
    if (bytes.empty()) return;
    if (shortLiterals) {
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            if (i > 0) text += ',';
            text += unpaddedLiteral(bytes[i]);
        }
        return;
    }
    const std::size_t start = text.size();
    text.resize(start + bytes.size() * 5 - 1);  // "0x0A" and a comma each, but the last
    char* out = text.data() + start;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i > 0) *out++ = ',';
        out = writePaddedLiteral(out, bytes[i]);
    }
}

// About how long the text of the model is, so that it is built in one allocation.
std::size_t estimatedSize(const SourceModel& model) {
    constexpr std::size_t kPerArray = 96;  // the declaration, a heading, the line breaks
    std::size_t size = 0;
    for (const ByteArray& array : model.arrays) {
        size += kPerArray + array.byteCount() * 5;
        for (const std::string& heading : array.keil.headings) size += heading.size();
    }
    if (model.table) {
        size += 256;
        for (const TableEntry& entry : model.table->entries) size += 8 + entry.glyph.size() * 5;
    }
    return size;
}

void writeArray(KeilText& out, const ByteArray& array, const std::string& prefix) {
    const KeilSpelling& keil = array.keil;
    out.beforeMore();
    std::string& text = out.partial();
    text += "UBYTE code ";
    text += prefix;
    text += array.name;
    text += '[';
    text += keil.size;
    text += keil.spaceAfterBrace ? "]={ " : "]={";
    out.endLine();
    for (const std::string& heading : keil.headings) {
        text += "/*--  ";
        text += heading;
        text += "  --*/";
        out.endLine();
    }
    for (const std::string& row : array.art) out.line("/*  " + row + "  */");
    if (array.rows.empty()) {
        out.line("};");
        return;
    }
    // Rows follow one another with a comma; the last closes the array on its
    // own line, unless a row comment has to end it first.
    for (std::size_t i = 0; i < array.rows.size(); ++i) {
        const ByteRow& row = array.rows[i];
        appendByteList(out.partial(), row.bytes, keil.shortLiterals);
        const bool last = i + 1 == array.rows.size();
        if (!row.keilComment.empty()) {
            out.partial() += ",// ";
            out.partial() += row.keilComment;
            out.endLine();
            if (last) out.loneClosing();
        } else {
            out.partial() += last ? "};" : ",";
            out.endLine();
        }
    }
}

void writeTable(KeilText& out, const StructTable& table, const std::string& prefix) {
    out.beforeMore();
    const std::string typeName = prefix + table.typeName;
    out.line("typedef struct " + typeName + "  // " + table.keilTypeComment);
    out.line("{");
    out.line("UBYTE " + table.codeField + "[2];");
    out.line("UBYTE " + table.glyphField + "[" + std::to_string(table.glyphBytes) + "];");
    out.line("};");
    out.line("struct " + typeName + " code " + prefix + table.arrayName + "[] = {  // " +
             table.keilHeading);
    for (const TableEntry& entry : table.entries) {
        std::string& row = out.partial();
        row += '"';
        row += entry.character;
        row += "\",";
        appendByteList(row, entry.glyph, false);
        if (!entry.glyph.empty()) row += ',';
        out.endLine();
    }
    out.loneClosing();
}

void writeNumbers(KeilText& out, const NumberTable& table, const RenderOptions& options) {
    const std::string& lineBreak = options.lineBreak;
    out.beforeMore();
    std::string text = "unsigned int code " + options.prefix + table.name + "[]={" + lineBreak;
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
    out.reserve(estimatedSize(model));
    if (model.table) writeTable(out, *model.table, options.prefix);
    for (const ByteArray& array : model.arrays) writeArray(out, array, options.prefix);
    for (const NumberTable& table : model.numbers) writeNumbers(out, table, options);
    return out.take();
}

}  // namespace dotmold::output::detail
