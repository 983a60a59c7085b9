/*
 * Reads generated font source text back into arrays and then into glyphs. The dialect is
 * recognised from the text, a line reader collects arrays together with the comments that stand
 * above them, and a last step takes size, layout, grey packing and labels from those comments to
 * build the glyphs. The reader's methods share one line cursor and one list of pending comments,
 * so whichever method consumes a line must advance the cursor, and comments must be flushed or
 * attached before the next construct begins.
 */
#include "inspect/styled_source.h"

#include <optional>
#include <string_view>

#include "output/style.h"

namespace dotmold {

namespace {

// The C, sdcc and arduino styles share one value because their lines are read by the same code.
enum class Dialect { CFamily, Python, A51 };

// A carriage return is stripped at the end alone, which lets text with CRLF line ends read like
// text with LF. The result is a view into the argument.
std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) {
        text.remove_suffix(1);
    }
    return text;
}

bool isWordChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The lines are views into the text, so the text must outlive them. A final line break adds no
// empty line: "a\n" gives one line, "a\n\nb" gives three, the middle one empty.
std::vector<std::string_view> linesOf(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        const std::size_t stop = end == std::string_view::npos ? text.size() : end;
        lines.push_back(text.substr(start, stop - start));
        start = stop + 1;
    }
    return lines;
}

std::optional<Dialect> dialectOf(std::string_view text) {
    // This mark is searched for in the whole text and settles the matter before any line is looked
    // at. The other dialects are decided by the first line that is not skipped.
    if (text.find(" SEGMENT CODE") != std::string_view::npos) return Dialect::A51;
    bool inTypedef = false;
    for (std::string_view line : linesOf(text)) {
        line = trimmed(line);
        // The body of a struct would match no style and end the search, so its lines are passed
        // over up to the one that starts with "}".
        if (inTypedef) {
            inTypedef = !line.starts_with("}");
            continue;
        }
        if (line.starts_with("typedef struct") && line.ends_with("{")) {
            inTypedef = true;
            continue;
        }
        if (line.empty() || line.starts_with("#") || line.starts_with("/*") ||
            line.starts_with(";")) {
            continue;
        }
        if (line.find(" = (") != std::string_view::npos) return Dialect::Python;
        // Arrays declared with UBYTE, such as those writePictureArrays puts out, are turned away
        // here, before the test for a C definition.
        if (line.find("UBYTE") != std::string_view::npos) return std::nullopt;
        if (line.ends_with("= {") && line.find("const ") != std::string_view::npos) {
            return Dialect::CFamily;
        }
        if (line.starts_with("extern ")) continue;
        return std::nullopt;
    }
    return std::nullopt;
}

// "0x1F,0x20" or "010H,0FEH" or "\x10\xFE": the bytes of a list, in the
// spelling of one dialect. Stops at the first character that is not part of it.
class ByteScanner {
  public:
    explicit ByteScanner(std::string_view text) : text_(text) {}

    // Reads 0xNN items separated by commas and blanks; nothing when one is bad.
    std::optional<std::vector<std::uint8_t>> cBytes() {
        std::vector<std::uint8_t> bytes;
        while (true) {
            skip(" ,\t");
            // The list ends at the first item without 0x, and whatever stands there stays unread:
            // "0x1F,0x20}" gives 31 and 32 and leaves "}" for take. A list with no items is an
            // empty vector, not a failure, so callers that need bytes test for that themselves.
            if (!text_.starts_with("0x") && !text_.starts_with("0X")) return bytes;
            text_.remove_prefix(2);
            const std::optional<std::uint8_t> byte = hexDigits();
            if (!byte) return std::nullopt;
            bytes.push_back(*byte);
        }
    }

    // 0NNH items of a DB line.
    std::optional<std::vector<std::uint8_t>> a51Bytes() {
        std::vector<std::uint8_t> bytes;
        while (true) {
            skip(" ,\t");
            // A comment or the end of the line ends the list. A hex digit commits to an item,
            // which must then close with H.
            if (text_.empty() || hexValue(text_.front()) < 0) return bytes;
            std::size_t end = 0;
            while (end < text_.size() && hexValue(text_[end]) >= 0) ++end;
            if (end >= text_.size() || (text_[end] != 'H' && text_[end] != 'h')) {
                return std::nullopt;
            }
            unsigned value = 0;
            for (std::size_t i = 0; i < end; ++i) {
                value = value * 16 + static_cast<unsigned>(hexValue(text_[i]));
                // Testing inside the loop keeps value small however many digits follow, so it
                // cannot overflow. "0FEH" runs through 0, 15 and 254 and passes; "100H" reaches
                // 256 and fails.
                if (value > 0xFF) return std::nullopt;
            }
            bytes.push_back(static_cast<std::uint8_t>(value));
            text_.remove_prefix(end + 1);
        }
    }

    // One b"\xNN..." literal.
    std::optional<std::vector<std::uint8_t>> pythonBytes() {
        skip(" \t");
        if (!text_.starts_with("b\"")) return std::nullopt;
        text_.remove_prefix(2);
        std::vector<std::uint8_t> bytes;
        // Escapes of the \xNN form are the one content accepted; a plain character before the
        // closing quote fails the literal. An empty literal succeeds with no bytes, which differs
        // from the failure value.
        while (text_.starts_with("\\x")) {
            text_.remove_prefix(2);
            const std::optional<std::uint8_t> byte = hexDigits(2);
            if (!byte) return std::nullopt;
            bytes.push_back(*byte);
        }
        if (!text_.starts_with("\"")) return std::nullopt;
        text_.remove_prefix(1);
        return bytes;
    }

    // Consumes the word if it comes next. On a mismatch just the leading blanks are gone, so
    // another reading can be tried from the same place.
    bool take(std::string_view word) {
        skip(" \t");
        if (!text_.starts_with(word)) return false;
        text_.remove_prefix(word.size());
        return true;
    }

    // What is left after the data, which the callers search for the row's comment.
    std::string_view rest() const { return trimmed(text_); }

  private:
    void skip(std::string_view characters) {
        while (!text_.empty() && characters.find(text_.front()) != std::string_view::npos) {
            text_.remove_prefix(1);
        }
    }

    // Two digits at most keep the value within a byte, and one is enough: "D6}" gives 13 * 16 + 6
    // = 214 and leaves "}". Nothing is consumed when there is no digit.
    std::optional<std::uint8_t> hexDigits(std::size_t most = 2) {
        unsigned value = 0;
        std::size_t count = 0;
        while (count < most && count < text_.size() && hexValue(text_[count]) >= 0) {
            value = value * 16 + static_cast<unsigned>(hexValue(text_[count]));
            ++count;
        }
        if (count == 0) return std::nullopt;
        text_.remove_prefix(count);
        return static_cast<std::uint8_t>(value);
    }

    // The unread part of the row; reading shortens it from the front.
    std::string_view text_;
};

// The text of a whole-line comment in the dialect, or nothing.
std::optional<std::string> lineComment(std::string_view line, Dialect dialect) {
    switch (dialect) {
        case Dialect::CFamily:
            if (line.starts_with("/*") && line.ends_with("*/") && line.size() >= 4) {
                return std::string(trimmed(line.substr(2, line.size() - 4)));
            }
            return std::nullopt;
        case Dialect::Python:
            if (line.starts_with("#")) return std::string(trimmed(line.substr(1)));
            return std::nullopt;
        case Dialect::A51:
            if (line.starts_with(";")) return std::string(trimmed(line.substr(1)));
            return std::nullopt;
    }
    return std::nullopt;
}

// The comment after the data of a row: "/* 'A' */", "# 'A'", "; 'A'".
std::string trailingComment(std::string_view rest, Dialect dialect) {
    // No comment and an empty comment both come back as an empty string. Callers use that
    // emptiness to tell kinds of rows apart, so a row's comment is data here, not decoration.
    rest = trimmed(rest);
    if (dialect == Dialect::CFamily && rest.starts_with("/*") && rest.ends_with("*/") &&
        rest.size() >= 4) {
        return std::string(trimmed(rest.substr(2, rest.size() - 4)));
    }
    if ((dialect == Dialect::Python && rest.starts_with("#")) ||
        (dialect == Dialect::A51 && rest.starts_with(";"))) {
        return std::string(trimmed(rest.substr(1)));
    }
    return {};
}

// The name a definition line gives: the identifier before '[' in C, before
// " = (" in Python.
std::string definedName(std::string_view line, std::size_t end) {
    // Walks back from the end over word characters: in "const uint8_t gm0[32] = {" with end at the
    // bracket it stops at the blank and gives "gm0". If no word character stands before the end,
    // the name is empty.
    std::size_t start = end;
    while (start > 0 && isWordChar(line[start - 1])) --start;
    return std::string(line.substr(start, end - start));
}

// Walks the lines once. The main loop takes one line and readLine classifies it; a line that opens
// an array or a typedef makes its handler consume the following lines itself, so the main loop
// resumes after the construct. The first failure ends the reading.
class Reader {
  public:
    Reader(std::string_view text, Dialect dialect) : lines_(linesOf(text)), dialect_(dialect) {}

    Expected<StyledSource> read() {
        while (next_ < lines_.size()) {
            const std::string_view line = trimmed(lines_[next_]);
            // The index is advanced before the line is handled, so handlers see next_ at the
            // following line, and the advanced index is also the line's number counted from 1.
            const int number = static_cast<int>(++next_);
            if (Status read = readLine(line, number); !read.ok()) return read;
        }
        // Text may end without a blank line; comments still pending then belong to the head if no
        // array was read.
        flushComments();
        // The result is moved out, so read can be called once on a Reader.
        return std::move(source_);
    }

  private:
    Status fail(int line, const std::string& problem) const {
        return Status::failure("line " + std::to_string(line) + ": " + problem);
    }

    // Keeps a long line from flooding the message: past 32 bytes it is cut and marked with dots.
    static std::string quoted(std::string_view text) {
        return "'" + std::string(text.substr(0, 32)) + (text.size() > 32 ? "...'" : "'");
    }

    // Called where a run of comments ends without an array after it. Before the first array such
    // comments describe the whole text and join the head; later ones are dropped. A comment
    // therefore has to stand directly above an array, with no blank line between, to be attached
    // to it.
    void flushComments() {
        if (source_.arrays.empty()) {
            for (std::string& comment : pending_) source_.head.push_back(std::move(comment));
        }
        pending_.clear();
    }

    // Opens an array and gives it the pending comments. The reference points into source_.arrays
    // and would dangle once another array is added, so a handler finishes with one array before
    // the next begin.
    StyledArray& begin(std::string name, int line) {
        StyledArray array;
        array.name = std::move(name);
        array.comments = std::move(pending_);
        array.line = line;
        // A moved-from vector has no promised content, so it is emptied explicitly; otherwise old
        // comments could reach the next array.
        pending_.clear();
        source_.arrays.push_back(std::move(array));
        return source_.arrays.back();
    }

    Status readLine(std::string_view line, int number) {
        if (line.empty()) {
            flushComments();
            return Status::success();
        }
        // Comments are tested before the dialect's own lines, because in C a "#" line is a
        // directive while in Python it is a comment. The coding line of a Python file says nothing
        // about the glyphs and is not kept.
        if (std::optional<std::string> comment = lineComment(line, dialect_)) {
            if (!comment->starts_with("-*- coding")) pending_.push_back(std::move(*comment));
            return Status::success();
        }
        switch (dialect_) {
            case Dialect::CFamily:
                return readCLine(line, number);
            case Dialect::Python:
                return readPythonLine(line, number);
            case Dialect::A51:
                return readA51Line(line, number);
        }
        return Status::success();
    }

    // ---- C, sdcc, arduino ------------------------------------------------

    Status readCLine(std::string_view line, int number) {
        if (line.starts_with("#") || line.starts_with("extern ")) {
            flushComments();
            return Status::success();
        }
        if (line.starts_with("typedef struct")) {
            flushComments();
            while (next_ < lines_.size() && !trimmed(lines_[next_]).starts_with("}")) ++next_;
            // The failure carries the number of the line that opened the typedef, since the text
            // has no closing line to point at.
            if (next_ == lines_.size()) return fail(number, "the typedef is cut short");
            ++next_;
            return Status::success();
        }
        // The first bracket marks the end of the name, so dimensions after it, as in "[2][16]", do
        // not disturb it.
        const std::size_t bracket = line.find('[');
        if (!line.ends_with("= {") || bracket == std::string_view::npos) {
            return fail(number, "unexpected " + quoted(line) +
                                    " (expected an array, a table or a comment as dotmold "
                                    "writes them)");
        }
        StyledArray& array = begin(definedName(line, bracket), number);
        // Arrays of 16-bit numbers hold no glyph bytes. They are kept by name, and their rows are
        // skipped unread up to the closing line.
        array.numbers = line.find("uint16_t") != std::string_view::npos ||
                        line.find("unsigned int") != std::string_view::npos;
        const bool table = line.find("typFNT") != std::string_view::npos;
        while (next_ < lines_.size()) {
            const std::string_view row = trimmed(lines_[next_]);
            const int rowNumber = static_cast<int>(++next_);
            // This test comes before the skip for numbers, so that a number array can end as well.
            if (row == "};") return Status::success();
            if (array.numbers) continue;
            Status read =
                table ? readCEntry(array, row, rowNumber) : readCRow(array, row, rowNumber);
            if (!read.ok()) return read;
        }
        return fail(number, array.name + " is cut short: the text ends before its \"};\"");
    }

    Status readCRow(StyledArray& array, std::string_view row, int number) {
        ByteScanner scanner(row);
        const std::optional<std::vector<std::uint8_t>> bytes = scanner.cBytes();
        // An empty list fails too, so a blank line or a line with just a comment is not accepted
        // between the rows of a C array.
        if (!bytes || bytes->empty()) {
            return fail(number, "unexpected " + quoted(row) + " in " + array.name +
                                    " (expected bytes such as 0x1F)");
        }
        array.rows.push_back({*bytes, trailingComment(scanner.rest(), dialect_), number});
        return Status::success();
    }

    // "{{0xD6,0xD0}, {0x01,...}}, /* 中 */"
    Status readCEntry(StyledArray& array, std::string_view row, int number) {
        ByteScanner scanner(row);
        std::optional<std::vector<std::uint8_t>> code;
        std::optional<std::vector<std::uint8_t>> glyph;
        // Each step runs only if the one before it succeeded, so a set glyph implies a set code,
        // and code can be dereferenced in the test below. For "{{0xD6,0xD0}, {0x01,0x02}}" the
        // code and the glyph get two bytes each.
        if (scanner.take("{{")) code = scanner.cBytes();
        if (code && scanner.take("}") && scanner.take(",") && scanner.take("{")) {
            glyph = scanner.cBytes();
        }
        if (!glyph || code->size() != 2 || !scanner.take("}}")) {
            return fail(number, "unexpected " + quoted(row) + " in the table " + array.name +
                                    " (a row is {{code}, {glyph bytes}})");
        }
        // The result is ignored because the comma may be absent, as after a last row. The code
        // bytes have been checked for their count and go no further; the character kept is the one
        // in the comment.
        scanner.take(",");
        array.entries.push_back({trailingComment(scanner.rest(), dialect_), *glyph, number});
        return Status::success();
    }

    // ---- Python ----------------------------------------------------------

    Status readPythonLine(std::string_view line, int number) {
        const std::size_t assign = line.find(" = (");
        if (assign == std::string_view::npos) {
            return fail(number, "unexpected " + quoted(line) +
                                    " (expected NAME = ( or a comment as dotmold writes them)");
        }
        StyledArray& array = begin(definedName(line, assign), number);
        // "NAME = (1, 2)" is complete on its line, so no further line is consumed. A line that
        // ends in the open bracket has its rows below it.
        if (!line.ends_with("(")) {  // numbers, all on the line
            array.numbers = true;
            return Status::success();
        }
        while (next_ < lines_.size()) {
            const std::string_view row = trimmed(lines_[next_]);
            const int rowNumber = static_cast<int>(++next_);
            if (row == ")") return Status::success();
            ByteScanner scanner(row);
            // The kind is decided row by row: an opening bracket means a table row, while anything
            // else leaves the scanner at the start of the literal that pythonBytes expects.
            if (scanner.take("(")) {
                const std::optional<std::vector<std::uint8_t>> code = scanner.pythonBytes();
                std::optional<std::vector<std::uint8_t>> glyph;
                if (code && code->size() == 2 && scanner.take(",")) glyph = scanner.pythonBytes();
                if (!glyph || !scanner.take(")")) {
                    return fail(rowNumber, "unexpected " + quoted(row) + " in the table " +
                                               array.name + " (a row is (b\"code\", b\"glyph\")),");
                }
                scanner.take(",");
                array.entries.push_back(
                    {trailingComment(scanner.rest(), dialect_), *glyph, rowNumber});
                continue;
            }
            const std::optional<std::vector<std::uint8_t>> bytes = scanner.pythonBytes();
            if (!bytes) {
                return fail(rowNumber, "unexpected " + quoted(row) + " in " + array.name +
                                           " (expected a bytes literal b\"\\x1F...\")");
            }
            array.rows.push_back({*bytes, trailingComment(scanner.rest(), dialect_), rowNumber});
        }
        return fail(number, array.name + " is cut short: the text ends before its \")\"");
    }

    // ---- a51 -------------------------------------------------------------

    Status readA51Line(std::string_view line, int number) {
        // These lines frame the segments and hold no data. Like directives in C they end a run of
        // comments, so a comment above one is not attached to the next label.
        if (line.starts_with("PUBLIC") || line.starts_with("RSEG") || line == "END" ||
            line.ends_with("SEGMENT CODE")) {
            flushComments();
            return Status::success();
        }
        // Requiring a line without blanks keeps other text that happens to end in a colon from
        // being taken for a label.
        if (line.ends_with(":") && line.find(' ') == std::string_view::npos) {
            StyledArray& array = begin(std::string(line.substr(0, line.size() - 1)), number);
            return readA51Data(array);
        }
        return fail(number, "unexpected " + quoted(line) +
                                " (expected a label, DB lines or a comment as dotmold writes "
                                "them)");
    }

    // The DB or DW lines after a label, up to a blank line.
    Status readA51Data(StyledArray& array) {
        // The label's ending alone tells a table from a plain array, and it changes how the DB
        // lines below are grouped.
        const bool table = array.name.ends_with("GB_16");
        while (next_ < lines_.size()) {
            const std::string_view row = trimmed(lines_[next_]);
            // The blank line is left unconsumed for the main loop, which flushes comments there.
            // The end of the text closes the array as well, so this dialect has no "cut short"
            // failure.
            if (row.empty()) return Status::success();
            const int number = static_cast<int>(++next_);
            if (row.starts_with(";")) continue;
            if (row.starts_with("DW")) {
                // One DW line marks the whole array as numbers, and readStyledGlyphs then passes
                // over it.
                array.numbers = true;
                continue;
            }
            ByteScanner scanner(row);
            std::optional<std::vector<std::uint8_t>> bytes;
            if (scanner.take("DB")) bytes = scanner.a51Bytes();
            if (!bytes || bytes->empty()) {
                return fail(number, "unexpected " + quoted(row) + " in " + array.name +
                                        " (expected DB lines)");
            }
            const std::string comment = trailingComment(scanner.rest(), dialect_);
            // In a table, two bytes with a comment open a new entry whose glyph is still empty,
            // and the DB lines after it append to that glyph. "DB 0D6H,0D0H ; 中" followed by two
            // lines of 16 bytes gives one entry with a 32-byte glyph. Two bytes without a comment
            // count as glyph data.
            if (!table) {
                array.rows.push_back({*bytes, comment, number});
            } else if (!comment.empty() && bytes->size() == 2) {
                array.entries.push_back({comment, {}, number});
            } else if (array.entries.empty()) {
                return fail(number, "the table " + array.name +
                                        " has glyph bytes before its first code line");
            } else {
                std::vector<std::uint8_t>& glyph = array.entries.back().glyph;
                glyph.insert(glyph.end(), bytes->begin(), bytes->end());
            }
        }
        return Status::success();
    }

    std::vector<std::string_view> lines_;
    Dialect dialect_;
    // Index of the next line not yet read, shared by all handlers.
    std::size_t next_ = 0;
    // Comments read since the last flush or array, waiting to learn what they describe.
    std::vector<std::string> pending_;
    StyledSource source_;
};

// ---- sizes and layouts named in comments ----------------------------------

std::optional<CellSize> sizeWord(std::string_view word) {
    // Wants digits on both sides of a single x. Seven characters are the length of "256x256", and
    // that limit also keeps std::stoi within range.
    const std::size_t cross = word.find('x');
    if (cross == 0 || cross == std::string_view::npos || cross + 1 == word.size() ||
        word.size() > 7 || word.find_first_not_of("0123456789x") != std::string_view::npos ||
        word.find('x', cross + 1) != std::string_view::npos) {
        return std::nullopt;
    }
    const int width = std::stoi(std::string(word.substr(0, cross)));
    const int height = std::stoi(std::string(word.substr(cross + 1)));
    // Besides bounding the size, the lower limit turns away hex spellings: "0x10" passes the
    // character tests as width 0 and height 10 and is refused here.
    if (width < 1 || height < 1 || width > 256 || height > 256) return std::nullopt;
    return CellSize{width, height};
}

std::vector<std::string_view> wordsOf(std::string_view text) {
    std::vector<std::string_view> words;
    std::size_t start = 0;
    // The bound includes the end so that the last word is handled like the others; start then
    // moves past the end and stops the loop. Runs of blanks produce empty words, which are
    // dropped, and "(16x16)," is reduced to "16x16".
    while (start <= text.size()) {
        std::size_t end = text.find(' ', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view word = text.substr(start, end - start);
        while (!word.empty() && (word.back() == ':' || word.back() == ',' || word.back() == ')')) {
            word.remove_suffix(1);
        }
        if (!word.empty() && word.front() == '(') word.remove_prefix(1);
        if (!word.empty()) words.push_back(word);
        start = end + 1;
    }
    return words;
}

// Each fact is found independently, so the size may come from one comment and the layout from
// another. An unset fact lets the caller fall back to its own default.
struct Facts {
    std::optional<CellSize> cell;
    std::optional<Layout> layout;
    std::optional<GreyPackingWord> grey;
};

// The first size and the first layout a comment names.
Facts factsOf(const std::vector<std::string>& comments) {
    Facts facts;
    for (const std::string& comment : comments) {
        for (std::string_view word : wordsOf(comment)) {
            // Once a fact is set, later words cannot change it, so the order of comments and words
            // decides.
            if (!facts.cell) facts.cell = sizeWord(word);
            if (!facts.grey) facts.grey = parseGreyPacking(word);
            // Words without a hyphen are not offered to parseLayout, so ordinary prose cannot be
            // taken for a layout.
            if (!facts.layout && word.find('-') != std::string_view::npos) {
                if (Expected<Layout> layout = parseLayout(word)) facts.layout = *layout;
            }
        }
    }
    return facts;
}

// The character an array's comment names: "gm0: 中  U+4E2D ..." gives 中.
// The comment names the array without its prefix: menu_gm0's says "gm0: 中".
std::string labelOfComment(const std::string& name, const std::vector<std::string>& comments) {
    // For the array "menu_gm0" and the comment "gm0: 中  U+4E2D", colon is 3, the name ends with
    // "gm0", and the remaining 8 - 3 = 5 characters, "menu_", are tested as a prefix. The ending
    // test comes first, so that subtraction cannot go below zero.
    for (const std::string& comment : comments) {
        const std::size_t colon = comment.find(": ");
        if (colon == 0 || colon == std::string::npos) continue;
        const std::string_view named(comment.data(), colon);
        if (!std::string_view(name).ends_with(named)) continue;
        const std::string_view prefix = std::string_view(name).substr(0, name.size() - colon);
        if (!output::isValidPrefix(prefix)) continue;
        const std::string rest = comment.substr(colon + 2);
        // Two blanks end the label, so a single blank can be part of it. Without two blanks the
        // rest of the comment is the label.
        return rest.substr(0, rest.find("  "));
    }
    return {};
}

// "'A'" gives A; the apostrophe's own comment is "'''".
std::string asciiLabel(const std::string& comment) {
    // Two characters are needed so that a lone apostrophe is not taken as both its own opening and
    // closing quote.
    if (comment.size() >= 2 && comment.front() == '\'' && comment.back() == '\'') {
        return comment.substr(1, comment.size() - 2);
    }
    return comment;
}

// An 8x12 glyph of the window's ASCII table is a 16-byte record whose last
// rows are blank: only the rows of the glyph are decoded.
std::vector<std::uint8_t> glyphBytes(std::vector<std::uint8_t> bytes, CellSize cell,
                                     const Layout& layout) {
    const std::size_t wanted = bytesPerGlyph(cell.width, cell.height, layout);
    // Other sizes and lengths pass through as they are: this step trims the one padded record and
    // does not check whether the byte count fits the cell.
    if (cell == CellSize{8, 12} && bytes.size() == 16 && wanted < 16) bytes.resize(wanted);
    return bytes;
}

}  // namespace

bool holdsStyledSource(std::string_view text) { return dialectOf(text).has_value(); }

Expected<StyledSource> readStyledSource(std::string_view text) {
    const std::optional<Dialect> dialect = dialectOf(text);
    if (!dialect) {
        return Expected<StyledSource>::failure(
            "line 1: the text is in none of the styles c, sdcc, arduino, python or a51");
    }
    return Reader(text, *dialect).read();
}

Expected<std::vector<StyledGlyph>> readStyledGlyphs(std::string_view text) {
    const Expected<StyledSource> source = readStyledSource(text);
    if (!source) return source.status();
    // What the head names serves as the default for the arrays below it.
    const Facts head = factsOf(source->head);
    std::vector<StyledGlyph> glyphs;
    for (const StyledArray& array : source->arrays) {
        if (array.numbers) continue;
        const Facts own = factsOf(array.comments);
        // The size is taken from the array's own comments first, then from the head, then from
        // CellSize's default. The layout is taken from the head or its default, not from the
        // array.
        const CellSize cell = own.cell.value_or(head.cell.value_or(CellSize{}));
        const Layout layout = head.layout.value_or(Layout{});
        for (std::size_t k = 0; k < array.entries.size(); ++k) {
            const StyledEntry& entry = array.entries[k];
            glyphs.push_back({array.name + " row " + std::to_string(k), entry.character, entry.line,
                              glyphBytes(entry.glyph, cell, layout), cell, layout});
        }
        // The comment on the first row decides for the whole array. With one, each row is a
        // complete glyph labelled by its comment; without one, the rows together are the bytes of
        // a single glyph.
        const bool rowGlyphs = !array.rows.empty() && !array.rows.front().comment.empty();
        if (rowGlyphs) {
            for (const StyledRow& row : array.rows) {
                const std::string label = asciiLabel(row.comment);
                glyphs.push_back({array.name + " '" + label + "'", label, row.line,
                                  glyphBytes(row.bytes, cell, layout), cell, layout});
            }
        } else if (!array.rows.empty()) {
            std::vector<std::uint8_t> bytes;
            for (const StyledRow& row : array.rows) {
                bytes.insert(bytes.end(), row.bytes.begin(), row.bytes.end());
            }
            const std::optional<GreyPackingWord> grey = own.grey ? own.grey : head.grey;
            // Grey bytes do not go through glyphBytes, which measures by the one-bit layout and
            // could cut a record that is whole in its own packing. The continue keeps bytes from
            // being used again after the move.
            if (grey) {
                glyphs.push_back({array.name, labelOfComment(array.name, array.comments),
                                  array.rows.front().line, std::move(bytes), cell, layout, grey});
                continue;
            }
            glyphs.push_back({array.name, labelOfComment(array.name, array.comments),
                              array.rows.front().line, glyphBytes(std::move(bytes), cell, layout),
                              cell, layout});
        }
    }
    return glyphs;
}

}  // namespace dotmold
