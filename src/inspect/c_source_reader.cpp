/*
 * Reads C source text holding glyph arrays and tables back into a list of glyphs, in one pass
 * without backtracking. readAll skips blanks and comments, then readConstruct looks at the leading
 * word and hands over to the method for a gm array, the ASC_MSK table, the GB_16 table or a
 * declaration to skip. They all move one shared cursor and append to one shared list. The first
 * failure ends the reading, and its message is returned in place of any glyphs found so far.
 */
#include "inspect/c_source_reader.h"

#include <cstdio>

#include "core/counted.h"
#include "core/text_encoding.h"

namespace dotmold {

namespace {

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}
bool isWordChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}
// Gives -1 for a character that is no hex digit, which takeByte turns into a message.
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string_view trim(std::string_view text) {
    while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
    return text;
}

// A short, printable quotation of text for a message: control bytes and bytes
// that are not valid UTF-8 are written as \xNN.
std::string quote(std::string_view text) {
    constexpr std::size_t kLimit = 24;
    std::string shown;
    std::size_t i = 0;
    // The limit counts bytes of the source, not of the result, and is tested only between
    // characters, so a multi-byte character begun before it is still shown whole.
    while (i < text.size() && i < kLimit && text[i] != '\r' && text[i] != '\n') {
        const auto byte = static_cast<unsigned char>(text[i]);
        const std::size_t length = validUtf8SequenceAt(text, i);
        const bool valid = length > 0 && byte >= 0x20 && byte != 0x7F;
        if (valid) {
            shown.append(text.substr(i, length));
            i += length;
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
            shown += escaped;
            ++i;
        }
    }
    // The dots mark a cut at the limit; a quotation that stopped at a line end gets none.
    if (i < text.size() && text[i] != '\r' && text[i] != '\n') shown += "...";
    return "'" + shown + "'";
}

// Reads the text front to back; every step that can meet text it does not
// expect returns the message naming the line, and the reading stops there.
class Reader {
  public:
    Reader(std::string_view text, SourceRules rules) : text_(text), rules_(rules) {}

    // Succeeds with an empty list when the text holds nothing but blanks and comments.
    Expected<std::vector<SourceGlyph>> readAll() {
        std::vector<SourceGlyph> glyphs;
        while (true) {
            if (Status skipped = skipBlankAndComments(); !skipped.ok()) return skipped;
            if (atEnd()) return glyphs;
            if (Status read = readConstruct(glyphs); !read.ok()) return read;
        }
    }

  private:
    bool atEnd() const { return pos_ >= text_.size(); }
    std::string_view rest() const { return text_.substr(pos_); }

    Status fail(const std::string& problem, int line = 0) const {
        return Status::failure("line " + std::to_string(line ? line : line_) + ": " + problem);
    }

    // The cursor moves nowhere else, which keeps line_ right for the messages. Only '\n' counts,
    // so a CR LF pair is one line and a lone CR none.
    void advance(std::size_t count) {
        for (std::size_t i = 0; i < count && pos_ < text_.size(); ++i, ++pos_) {
            if (text_[pos_] == '\n') ++line_;
        }
    }

    void skipBlank() {
        while (!atEnd() && isSpace(text_[pos_])) advance(1);
    }

    bool atComment() const { return rest().starts_with("//") || rest().starts_with("/*"); }

    // Skips the comment at the cursor (atComment()) and returns its text.
    Expected<std::string_view> takeComment() {
        if (rest().starts_with("//")) {
            const std::size_t end = text_.find_first_of("\r\n", pos_);
            const std::size_t stop = end == std::string_view::npos ? text_.size() : end;
            // The returned text is a view into the source without the comment marks. The line end
            // stays unread and is counted when blanks are skipped.
            const std::string_view body = text_.substr(pos_ + 2, stop - pos_ - 2);
            advance(stop - pos_);
            return body;
        }
        const int startLine = line_;
        const std::size_t end = text_.find("*/", pos_ + 2);
        if (end == std::string_view::npos) {
            // Moving to the end makes the message name the text's last line, while its wording
            // names the line where the comment began.
            advance(text_.size() - pos_);
            return fail("the comment begun on line " + std::to_string(startLine) +
                        " has no closing \"*/\"");
        }
        const std::string_view body = text_.substr(pos_ + 2, end - pos_ - 2);
        advance(end + 2 - pos_);
        return body;
    }

    Status skipBlankAndComments() {
        while (true) {
            skipBlank();
            if (!atComment()) return Status::success();
            if (Expected<std::string_view> comment = takeComment(); !comment) {
                return comment.status();
            }
        }
    }

    // Takes the word only if it stands whole, and otherwise leaves the cursor alone so that the
    // caller can try another. "96" is not taken from "960", but "[" is taken from "[96", because
    // the boundary matters only after a word character.
    bool takeWord(std::string_view word) {
        if (!rest().starts_with(word)) return false;
        const std::size_t after = pos_ + word.size();
        if (isWordChar(word.back()) && after < text_.size() && isWordChar(text_[after])) {
            return false;
        }
        advance(word.size());
        return true;
    }

    // May return an empty view when no word character stands at the cursor; readConstruct then
    // quotes the text found there.
    std::string_view takeIdentifier() {
        const std::size_t start = pos_;
        while (!atEnd() && isWordChar(text_[pos_])) advance(1);
        return text_.substr(start, pos_ - start);
    }

    // Expects the given punctuation or words in turn, blanks allowed between them.
    Status expect(std::initializer_list<std::string_view> tokens, const std::string& what) {
        for (std::string_view token : tokens) {
            skipBlank();
            if (takeWord(token)) continue;
            if (atEnd()) {
                return fail(what + " is cut short: the text ends before \"" + std::string(token) +
                            "\"");
            }
            return fail("unexpected " + quote(rest()) + " in " + what + " (expected \"" +
                        std::string(token) + "\")");
        }
        return Status::success();
    }

    // gm0, gm1, ..., or the same after a name prefix (menu_gm0).
    static bool isGlyphArrayName(std::string_view name) {
        // Finds the last character before the trailing digits. In "menu_gm12" that is index 6, the
        // 'm', and the two characters ending there are "gm". A bare "gm" fails because no digit
        // follows, and an empty or all-digit name gives npos.
        const std::size_t digits = name.find_last_not_of("0123456789");
        // digits >= 1 must be tested before the substr, or digits - 1 would wrap around for a name
        // such as "m0".
        return digits != std::string_view::npos && digits + 1 < name.size() && digits >= 1 &&
               name.substr(digits - 1, 2) == "gm";
    }

    Status cutShort(const std::string& what, int startLine) const {
        return fail(what + " begun on line " + std::to_string(startLine) +
                    " is cut short: the text ends before its closing \"};\"");
    }

    // Expects the cursor on the first character of a construct. A takeWord that fails consumes
    // nothing, so the tests can follow one another. startLine is kept for messages given once the
    // cursor is far below the beginning.
    Status readConstruct(std::vector<SourceGlyph>& glyphs) {
        const int startLine = line_;
        if (takeWord("UBYTE")) {
            if (Status code = expect({"code"}, "the array declaration"); !code.ok()) return code;
            skipBlank();
            const std::string_view name = takeIdentifier();
            if (name == "ASC_MSK") return readAsciiTable(glyphs, startLine);
            if (isGlyphArrayName(name)) return readGmArray(glyphs, std::string(name), startLine);
            return fail("unknown array " + quote(name.empty() ? rest() : name) +
                        " (dotmold writes gm0, gm1, ..., with a --name prefix menu_gm0, and "
                        "ASC_MSK)");
        }
        if (takeWord("typedef")) return skipDeclaration(startLine, "the typedef");
        // Without anyArrayLength a declaration beginning with "unsigned" falls through to the
        // unknown text message.
        if (rules_.anyArrayLength && takeWord("unsigned")) {
            return skipDeclaration(startLine, "the table");
        }
        if (takeWord("struct")) return readStructureTable(glyphs, startLine);
        return fail("unknown text " + quote(rest()) +
                    " (expected a gm array, a GB_16 table or an ASC_MSK table)");
    }

    // A byte literal at the cursor: 0x and one or two hex digits.
    Expected<std::uint8_t> takeByte(const std::string& what) {
        const std::size_t start = pos_;
        std::size_t end = pos_;
        while (end < text_.size() && isWordChar(text_[end])) ++end;
        // The whole run of word characters is taken as the token, so a bad literal such as 0x1G is
        // quoted in full rather than split after the valid digits.
        const std::string_view token = text_.substr(start, end - start);
        // Three characters are the least a byte can have: the prefix and one digit.
        if (token.size() < 3 || token[0] != '0' || (token[1] != 'x' && token[1] != 'X')) {
            return fail("unexpected " + quote(token.empty() ? rest() : token) + " in " + what +
                        " (expected a byte such as 0x1F)");
        }
        unsigned value = 0;
        for (char c : token.substr(2)) {
            const int digit = hexValue(c);
            if (digit < 0) return fail(quote(token) + " in " + what + " is not a hexadecimal byte");
            value = value * 16 + static_cast<unsigned>(digit);
            // Tested after each digit, so a very long literal is refused before value can
            // overflow: 0x100 stops at 256.
            if (value > 0xFF) return fail(quote(token) + " in " + what + " is more than one byte");
        }
        // The cursor moves only once the token has proved good, so the failures above name the
        // line it stands on.
        advance(token.size());
        return static_cast<std::uint8_t>(value);
    }

    struct ByteRun {
        std::vector<std::uint8_t> bytes;
        int firstLine = 0;  // 0 when there are none
    };

    // Reads "byte, byte, ..." up to (not including) a closing brace, a comment
    // (when stopAtComment) or a quote character.
    Expected<ByteRun> takeBytes(const std::string& what, int startLine, bool stopAtComment) {
        ByteRun run;
        while (true) {
            skipBlank();
            if (atEnd()) return cutShort(what, startLine);
            const char c = text_[pos_];
            if (c == '}' || c == '"') return run;
            if (atComment()) {
                // A comment ahead of the first byte is skipped even with stopAtComment; only one
                // behind at least one byte ends the run.
                if (stopAtComment && !run.bytes.empty()) return run;
                if (Expected<std::string_view> comment = takeComment(); !comment) {
                    return comment.status();
                }
                continue;
            }
            // Set at the first byte, after blanks and comments, so a glyph is located by its data
            // and not by its heading.
            if (!run.firstLine) run.firstLine = line_;
            const Expected<std::uint8_t> byte = takeByte(what);
            if (!byte) return byte.status();
            run.bytes.push_back(*byte);
            skipBlank();
            // The comma is optional, so the last byte may stand with or without one.
            if (!atEnd() && text_[pos_] == ',') advance(1);
        }
    }

    // A text ending between the brace and the semicolon is reported as cut short, anything else
    // there as a missing semicolon.
    Status expectClosing(const std::string& what, int startLine) {
        skipBlank();
        if (!takeWord("}")) return cutShort(what, startLine);
        skipBlank();
        if (takeWord(";")) return Status::success();
        if (atEnd()) return cutShort(what, startLine);
        return fail("expected \";\" after the \"}\" closing " + what);
    }

    // The character named in "/*--  文字:  中  --横向取模  --*/".
    static std::string labelOfHead(std::string_view comment) {
        // In the example above, the text after the first colon is cut at the next "--" and
        // trimmed, leaving the one character. A comment without a colon gives an empty label.
        const std::size_t colon = comment.find(':');
        if (colon == std::string_view::npos) return {};
        std::string_view label = comment.substr(colon + 1);
        label = label.substr(0, label.find("--"));
        return std::string(trim(label));
    }

    Status readGmArray(std::vector<SourceGlyph>& glyphs, const std::string& name, int startLine) {
        const std::string what = "the array " + name;
        // The brackets must be empty; an array with a written length is refused here.
        if (Status head = expect({"[", "]", "=", "{"}, what); !head.ok()) return head;
        std::string label;
        std::string heading;
        skipBlank();
        // Only a block comment directly behind the opening brace is the heading. Later comments
        // are skipped by takeBytes.
        if (rest().starts_with("/*")) {
            const Expected<std::string_view> comment = takeComment();
            if (!comment) return comment.status();
            label = labelOfHead(*comment);
            heading = std::string(*comment);
        }
        Expected<ByteRun> run = takeBytes(what, startLine, false);
        if (!run) return run.status();
        // takeBytes also stops at a quote, which has a meaning only in the GB_16 table.
        if (!atEnd() && text_[pos_] == '"') return fail("unexpected '\"' in " + what);
        if (Status closed = expectClosing(what, startLine); !closed.ok()) return closed;
        // Taken before the bytes are moved into the glyph, as the size is chosen from it
        // afterwards.
        const std::size_t count = run->bytes.size();
        // Under this rule the bytes are kept whatever their number, and the size is set to
        // Size16x16 without regard to it. An empty array is still refused below.
        if (rules_.anyArrayLength && count > 0) {
            glyphs.push_back({name, label, run->firstLine, std::move(run->bytes),
                              GlyphSize::Size16x16, std::move(heading)});
            return Status::success();
        }
        if (count != 32 && count != 16) {
            return fail(what + " holds " + counted(count, "byte") +
                            ", which fill no glyph (a 16x16 glyph is 32 bytes, an 8x16 one "
                            "16)",
                        startLine);
        }
        const GlyphSize size = count == 32 ? GlyphSize::Size16x16 : GlyphSize::Size8x16;
        glyphs.push_back(
            {name, label, run->firstLine, std::move(run->bytes), size, std::move(heading)});
        return Status::success();
    }

    Status readAsciiTable(std::vector<SourceGlyph>& glyphs, int startLine) {
        const std::string what = "the table ASC_MSK";
        if (Status head = expect({"[", "96", "*", "16", "]", "=", "{"}, what); !head.ok()) {
            return head;
        }
        // 8x16 holds unless the head comment mentions 8x12. Both sizes take 16 bytes a glyph, so
        // the bytes alone could not tell them apart.
        GlyphSize size = GlyphSize::Size8x16;
        skipBlank();
        if (rest().starts_with("/*")) {
            const Expected<std::string_view> head = takeComment();
            if (!head) return head.status();
            if (head->find("8x12") != std::string_view::npos) size = GlyphSize::Size8x12;
        }
        while (true) {
            // The comment after each glyph is what separates it from the next, hence
            // stopAtComment. Without it the whole table would come back as one run.
            Expected<ByteRun> run = takeBytes(what, startLine, true);
            if (!run) return run.status();
            // An empty run means that no further glyph follows.
            if (run->bytes.empty()) break;
            if (!atEnd() && text_[pos_] == '"') return fail("unexpected '\"' in " + what);
            std::string label;
            // A block comment here gives no label and is skipped at the start of the next run.
            if (rest().starts_with("//")) {
                const Expected<std::string_view> comment = takeComment();
                if (!comment) return comment.status();
                label = asciiLabel(*comment);
            }
            // The number is the glyph's place in the whole list, so glyphs of constructs read
            // earlier count too. It is used only when there is no label.
            const std::string name = "ASC_MSK glyph " + std::to_string(glyphs.size());
            if (run->bytes.size() != 16) {
                return fail(what + " has a glyph of " + std::to_string(run->bytes.size()) +
                                " bytes; each glyph line holds 16",
                            run->firstLine);
            }
            glyphs.push_back({label.empty() ? name : "ASC_MSK '" + label + "'",
                              label,
                              run->firstLine,
                              std::move(run->bytes),
                              size,
                              {}});
        }
        return expectClosing(what, startLine);
    }

    // The character in "// 'A'"; the apostrophe's own line reads "// '''".
    static std::string asciiLabel(std::string_view comment) {
        comment = trim(comment);
        // Strips just the outer pair, so "'''" gives one apostrophe and "' '" keeps its blank.
        if (comment.size() >= 2 && comment.front() == '\'' && comment.back() == '\'') {
            return std::string(comment.substr(1, comment.size() - 2));
        }
        // With an opening apostrophe only, "'A" gives A. Any other comment becomes the label as it
        // is.
        if (comment.size() == 2 && comment.front() == '\'') return std::string(comment.substr(1));
        return std::string(comment);
    }

    Status skipDeclaration(int startLine, const std::string& what) {
        // The contents are not examined: reading resumes behind the first "};" with no blank
        // between the two characters.
        const std::size_t end = text_.find("};", pos_);
        if (end == std::string_view::npos) {
            advance(text_.size() - pos_);
            return cutShort(what, startLine);
        }
        advance(end + 2 - pos_);
        return Status::success();
    }

    Status readStructureTable(std::vector<SourceGlyph>& glyphs, int startLine) {
        const std::string what = "the table GB_16";
        if (Status head = expect({"typFNT_GB16", "code", "GB_16", "[", "]", "=", "{"}, what);
            !head.ok()) {
            return head;
        }
        // Rows are numbered from 0, in the messages and in the glyph names alike.
        int row = 0;
        while (true) {
            if (Status skipped = skipBlankAndComments(); !skipped.ok()) return skipped;
            if (atEnd()) return cutShort(what, startLine);
            if (text_[pos_] == '}') break;
            // Each row's byte run stops at a quote or a brace, so the opening quote of a row also
            // ends the row before it.
            if (text_[pos_] != '"') {
                return fail("unexpected " + quote(rest()) + " in " + what +
                            " (a row begins with its character in double quotes)");
            }
            if (Status read = readStructureRow(glyphs, what, startLine, row++); !read.ok()) {
                return read;
            }
        }
        return expectClosing(what, startLine);
    }

    Status readStructureRow(std::vector<SourceGlyph>& glyphs, const std::string& what,
                            int startLine, int row) {
        const int rowLine = line_;
        const std::size_t close = text_.find('"', pos_ + 1);
        const std::size_t lineEnd = text_.find('\n', pos_);
        // The closing quote must be on the same line. Otherwise a forgotten one would be paired
        // with the opening quote of the next row, and that row's data would end up in the label.
        if (close == std::string_view::npos ||
            (lineEnd != std::string_view::npos && close > lineEnd)) {
            return fail("the character of row " + std::to_string(row) + " of " + what +
                        " has no closing '\"'");
        }
        const std::string label(text_.substr(pos_ + 1, close - pos_ - 1));
        advance(close + 1 - pos_);
        skipBlank();
        if (!takeWord(",")) {
            return fail("expected \",\" after the character of row " + std::to_string(row));
        }
        Expected<ByteRun> run = takeBytes(what, startLine, false);
        if (!run) return run.status();
        // The count is checked row by row, so a missing byte is reported for its own row and
        // cannot shift the glyphs after it.
        if (run->bytes.size() != 32) {
            return fail("row " + std::to_string(row) + " (\"" + label + "\") of " + what +
                            " holds " + counted(run->bytes.size(), "byte") +
                            "; a 16x16 glyph is 32",
                        rowLine);
        }
        glyphs.push_back({"GB_16 row " + std::to_string(row),
                          label,
                          run->firstLine ? run->firstLine : rowLine,
                          std::move(run->bytes),
                          GlyphSize::Size16x16,
                          {}});
        return Status::success();
    }

    // Only a view: the caller's text must stay alive until readAll returns.
    std::string_view text_;
    SourceRules rules_;
    std::size_t pos_ = 0;
    // Lines are counted from 1, which leaves 0 free to mean "no line given" in fail and "no bytes"
    // in ByteRun.
    int line_ = 1;
};

}  // namespace

// Each call makes its own Reader, so nothing carries over from one text to the next.
Expected<std::vector<SourceGlyph>> readCSource(std::string_view text, SourceRules rules) {
    return Reader(text, rules).readAll();
}

}  // namespace dotmold
