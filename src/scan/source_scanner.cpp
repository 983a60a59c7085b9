/*
 * Finds the distinct characters of one source file in two passes. Decoder first turns the bytes
 * into units, each a code point with its line and column, and stops at the first invalid sequence.
 * Then either every unit is filtered directly, or Lexer walks the units and takes only what stands
 * in literals. Lexer keeps one position, k_, in a view without line splices; each of its skip and
 * read methods starts at k_ and leaves it just past what it consumed, so their order in run()
 * decides how a character is understood.
 */
#include "scan/source_scanner.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <unordered_set>

#include "core/text_encoding.h"

namespace dotmold {

std::string describeLocation(const SourceLocation& location) {
    return location.file + ":" + std::to_string(location.line) + ":" +
           std::to_string(location.column);
}

namespace {

// One decoded character of the file and where it stands.
struct Unit {
    char32_t c;
    int line;
    int column;
};

// Gives "0xD6 0x20" for the bytes D6 20. The longest piece, a space and four characters, fits the
// buffer with its terminator.
std::string hexBytes(std::string_view bytes) {
    std::string out;
    for (unsigned char byte : bytes) {
        char buffer[8];
        std::snprintf(buffer, sizeof buffer, "%s0x%02X", out.empty() ? "" : " ", byte);
        out += buffer;
    }
    return out;
}

// Splits the file into characters. Sets `bad` to the offset and length of the
// first invalid sequence.
class Decoder {
  public:
    Decoder(std::string_view bytes, Encoding encoding) : bytes_(bytes), encoding_(encoding) {}

    // Returns false at the first invalid sequence; only then are badOffset, badLength and
    // badUnit() set, and units holds the characters before it. Lines advance on '\n' alone, so a
    // '\r' takes up a column of its own.
    bool decode(std::vector<Unit>& units, std::size_t& badOffset, std::size_t& badLength) {
        std::size_t i = 0;
        // The byte-order mark is stepped over before counting starts, so the first real character
        // is still at column 1.
        if (encoding_ == Encoding::Utf8 && bytes_.substr(0, 3) == "\xEF\xBB\xBF") i = 3;
        int line = 1;
        int column = 1;
        while (i < bytes_.size()) {
            char32_t c = 0;
            const std::size_t length = next(i, c);
            if (length == 0) {
                badOffset = i;
                badLength = badSequenceLength(i);
                bad_ = Unit{0, line, column};
                return false;
            }
            units.push_back(Unit{c, line, column});
            if (c == '\n') {
                ++line;
                column = 1;
            } else {
                ++column;
            }
            i += length;
        }
        return true;
    }

    const Unit& badUnit() const { return bad_; }

  private:
    // The length of the character at i (0 when invalid) and its code point.
    std::size_t next(std::size_t i, char32_t& c) const {
        const auto lead = static_cast<unsigned char>(bytes_[i]);
        // Only a lead byte gets here, since decode() steps over whole characters. The second byte
        // of a GBK pair can equal a backslash, and decoding first keeps the lexer from taking it
        // for an escape.
        if (lead < 0x80) {
            c = lead;
            return 1;
        }
        return encoding_ == Encoding::Utf8 ? nextUtf8(i, c) : nextGbk(i, c);
    }

    std::size_t nextUtf8(std::size_t i, char32_t& c) const {
        const std::size_t length = validUtf8SequenceAt(bytes_, i);
        if (length != 0) c = decodeUtf8(bytes_.substr(i, length));
        return length;
    }

    std::size_t nextGbk(std::size_t i, char32_t& c) const {
        const auto lead = static_cast<unsigned char>(bytes_[i]);
        // In code page 936, 0x80 stands alone, 0xFF starts nothing, and other lead bytes open a
        // pair. A lead byte at the very end of the file has no partner and fails the length check
        // below.
        const std::size_t length = lead == 0x80 ? 1 : (lead == 0xFF ? 0 : 2);
        if (length == 0 || i + length > bytes_.size()) return 0;
        const Conversion converted = cp936ToUtf8(bytes_.substr(i, length));
        if (converted.failedAt.has_value()) return 0;
        const std::optional<char32_t> point = singleCodePoint(converted.text);
        if (!point) return 0;
        c = *point;
        return length;
    }

    std::size_t badSequenceLength(std::size_t i) const {
        const auto lead = static_cast<unsigned char>(bytes_[i]);
        // The message shows both bytes of a bad GBK pair, but a single byte for a lead cut off by
        // the end of the file, for 0x80 or 0xFF, and for UTF-8.
        if (encoding_ == Encoding::Gbk && lead >= 0x81 && lead <= 0xFE && i + 1 < bytes_.size()) {
            return 2;
        }
        return 1;
    }

    std::string_view bytes_;
    Encoding encoding_;
    Unit bad_{};
};

bool isIdentifierStart(char32_t c) {
    // Everything above ASCII counts as a letter, so a Chinese identifier is read as one word. The
    // range test comes before isalpha, which is defined only for unsigned char values and EOF.
    return c == '_' || (c < 0x80 && std::isalpha(static_cast<int>(c))) || c >= 0x80;
}
bool isIdentifierPart(char32_t c) {
    return isIdentifierStart(c) || (c < 0x80 && std::isdigit(static_cast<int>(c)));
}
bool isDigit(char32_t c) { return c >= '0' && c <= '9'; }
bool isHexDigit(char32_t c) { return c < 0x80 && std::isxdigit(static_cast<int>(c)); }
// Expects a character that passed isHexDigit. The tests run from the highest range down, as '0' <
// 'A' < 'a' in ASCII: 'F' and 'f' both give 15.
char32_t hexValue(char32_t c) {
    if (c >= 'a') return c - 'a' + 10;
    if (c >= 'A') return c - 'A' + 10;
    return c - '0';
}
bool isBlank(char32_t c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r'; }
bool isOctalDigit(char32_t c) { return c >= '0' && c <= '7'; }
bool isPrintableAscii(char32_t c) { return c >= 0x20 && c <= 0x7E; }

// Whether a character is one a glyph is wanted for.
bool isWanted(char32_t c, bool ascii) { return c >= 0x80 || (ascii && isPrintableAscii(c)); }

// Walks the characters of a file as the compiler's tokenizer sees them: the
// logical view skips line splices, and raw strings are read in the physical view.
class Lexer {
  public:
    Lexer(const std::vector<Unit>& units, const std::string& fileName, bool ascii,
          std::vector<FoundCharacter>& found)
        : units_(units), fileName_(fileName), ascii_(ascii), found_(found) {
        // Leaves out each backslash that is followed by "\n" or "\r\n", together with that line
        // break. The dropped units stay in units_, so locations remain those of the physical file
        // and raw strings can still read them.
        for (std::size_t i = 0; i < units_.size(); ++i) {
            if (units_[i].c == '\\') {
                std::size_t j = i + 1;
                if (j < units_.size() && units_[j].c == '\r') ++j;
                if (j < units_.size() && units_[j].c == '\n') {
                    i = j;
                    continue;
                }
            }
            logical_.push_back(i);
        }
    }

    void run() {
        bool lineStart = true;
        while (k_ < logical_.size()) {
            const char32_t c = at(0);
            if (c == '\n') {
                lineStart = true;
                ++k_;
            } else if (isBlank(c)) {
                ++k_;
            } else if (c == '/' && at(1) == '/') {
                skipLineComment();
            } else if (c == '/' && at(1) == '*') {
                skipBlockComment();
            } else if (c == '#' && lineStart) {
                ++k_;
                skipHeaderName();
                lineStart = false;
            } else {
                lineStart = false;
                if (c == '"' || c == '\'') {
                    readLiteral();
                } else if (isDigit(c) || (c == '.' && isDigit(at(1)))) {
                    // Numbers are consumed whole, since the apostrophe in 1'000 would otherwise be
                    // read as an opening quote.
                    skipNumber();
                } else if (isIdentifierStart(c)) {
                    readIdentifierOrPrefixedLiteral();
                } else {
                    ++k_;
                }
            }
        }
    }

  private:
    // Gives 0 past the end, so lookahead needs no bounds check. Loops still compare k_ with the
    // size, because a NUL in the file also reads as 0.
    char32_t at(std::size_t ahead) const {
        return k_ + ahead < logical_.size() ? units_[logical_[k_ + ahead]].c : 0;
    }

    void take(std::size_t unitIndex) {
        const Unit& unit = units_[unitIndex];
        take(unit.c, unit);
    }

    void take(char32_t c, const Unit& where) {
        // An unwanted character returns before the insert. Of the wanted ones only the first
        // sighting passes, which keeps found_ distinct and in order of appearance.
        if (!isWanted(c, ascii_) || !seen_.insert(c).second) return;
        found_.push_back(FoundCharacter{utf8Of(c), c, {fileName_, where.line, where.column}});
    }

    // Stops on the line break without consuming it, so run() sees it and sets lineStart. A comment
    // line ending in a backslash carries on into the next line, as the splice is already gone.
    void skipLineComment() {
        while (k_ < logical_.size() && at(0) != '\n') ++k_;
    }

    void skipBlockComment() {
        k_ += 2;
        while (k_ < logical_.size() && !(at(0) == '*' && at(1) == '/')) ++k_;
        // An unclosed comment leaves k_ at the end, and the clamp keeps it from going beyond.
        k_ = std::min(k_ + 2, logical_.size());
    }

    // After '#' at the start of a line: the rest of an #include line is a header name.
    void skipHeaderName() {
        while (isBlank(at(0))) ++k_;
        std::string directive;
        while (k_ < logical_.size() && at(0) < 0x80 && std::isalpha(static_cast<int>(at(0)))) {
            directive += static_cast<char>(at(0));
            ++k_;
        }
        // Other directives return here with the rest of the line unread, so the literals in a
        // #define are still found. A header name stops before a comment, which may span lines and
        // is left to run().
        if (directive == "include" || directive == "include_next" || directive == "import") {
            while (k_ < logical_.size() && at(0) != '\n' && !(at(0) == '/' && at(1) == '/') &&
                   !(at(0) == '/' && at(1) == '*')) {
                ++k_;
            }
        }
    }

    // A preprocessing number: digits, letters, '.', exponent signs and digit separators.
    void skipNumber() {
        ++k_;
        while (k_ < logical_.size()) {
            const char32_t c = at(0);
            // A sign belongs to the number only after an exponent letter: "1e+5" is consumed
            // whole, "1+5" stops at the '+'.
            if ((c == 'e' || c == 'E' || c == 'p' || c == 'P') && (at(1) == '+' || at(1) == '-')) {
                k_ += 2;
            } else if (c == '\'' && (isIdentifierPart(at(1)) && at(1) < 0x80)) {
                k_ += 2;
            } else if (c == '.' || (c < 0x80 && isIdentifierPart(c))) {
                ++k_;
            } else {
                return;
            }
        }
    }

    void readIdentifierOrPrefixedLiteral() {
        std::string identifier;
        while (k_ < logical_.size() && isIdentifierPart(at(0))) {
            if (at(0) < 0x80)
                identifier += static_cast<char>(at(0));
            else
                identifier += '?';
            ++k_;
        }
        const char32_t next = at(0);
        const bool encodingPrefix =
            identifier == "u8" || identifier == "u" || identifier == "U" || identifier == "L";
        const bool rawPrefix = identifier == "R" || identifier == "u8R" || identifier == "uR" ||
                               identifier == "UR" || identifier == "LR";
        // With a prefix k_ now stands on the quote that readLiteral expects. After any other word,
        // run() meets the quote on its next turn.
        if (encodingPrefix && (next == '"' || next == '\'')) {
            readLiteral();
        } else if (rawPrefix && next == '"') {
            // readRawString leaves k_ on the quote when it refuses, so the same text can be read
            // as an ordinary literal.
            if (!readRawString()) readLiteral();
        }
    }

    // At the opening quote of an ordinary string or character literal.
    void readLiteral() {
        const char32_t quote = at(0);
        ++k_;
        while (k_ < logical_.size()) {
            const char32_t c = at(0);
            if (c == quote) {
                ++k_;
                return;
            }
            // The line break stays unread, so run() still notices the new line after an unclosed
            // literal.
            if (c == '\n') return;
            if (c == '\\') {
                readEscape();
                continue;
            }
            take(logical_[k_]);
            ++k_;
        }
    }

    // At a backslash inside a literal.
    void readEscape() {
        // A character written as an escape is located at its backslash, so the index is kept
        // before k_ moves.
        const std::size_t backslash = logical_[k_];
        const char32_t kind = at(1);
        if (kind == 'u' || kind == 'U') {
            const std::size_t digits = kind == 'u' ? 4 : 8;
            char32_t value = 0;
            std::size_t n = 0;
            while (n < digits && isHexDigit(at(2 + n))) {
                value = value * 16 + hexValue(at(2 + n));
                ++n;
            }
            if (n == digits) {
                k_ += 2 + digits;
                // Surrogates and values above 0x10FFFF are no characters: the escape is consumed
                // but nothing is taken.
                const bool character = value <= 0x10FFFF && !(value >= 0xD800 && value <= 0xDFFF);
                if (character) take(value, units_[backslash]);
                return;
            }
        }
        if (kind == 'x' || isOctalDigit(kind)) {
            readByteEscape(backslash);
            return;
        }
        ++k_;  // the backslash
        // Consuming the escaped character here is what keeps \" from ending the literal. A line
        // break is left for readLiteral to stop at.
        if (k_ < logical_.size() && at(0) != '\n') {
            // \n, \t and the other letters stand for control characters.
            if (kind >= 0x80 || !std::isalpha(static_cast<int>(kind))) take(logical_[k_]);
            ++k_;
        }
    }

    // At the backslash of \x41 or \101: one byte, a character only when it is
    // printable ASCII (in a GBK or UTF-8 file the bytes above are parts of one).
    void readByteEscape(std::size_t backslash) {
        char32_t value = 0;
        if (at(1) == 'x') {
            k_ += 2;
            while (k_ < logical_.size() && isHexDigit(at(0))) {
                // A hex escape has no length limit; the mask keeps the product within 32 bits
                // however many digits follow.
                value = (value & 0xFFFFFF) * 16 + hexValue(at(0));
                ++k_;
            }
        } else {
            ++k_;
            // Octal stops after three digits: \101 is 64 + 1 = 65, 'A', and in \1012 the '2' is a
            // character of its own.
            for (int n = 0; n < 3 && isOctalDigit(at(0)); ++n, ++k_)
                value = value * 8 + (at(0) - '0');
        }
        if (isPrintableAscii(value)) take(value, units_[backslash]);
    }

    // At the quote after R: R"delim( ... )delim", read without line splices.
    // False when no valid delimiter follows; nothing is consumed then.
    bool readRawString() {
        // From here positions index units_, not logical_, because a backslash before a line break
        // is ordinary text in a raw string.
        const std::size_t quote = logical_[k_];
        std::u32string delimiter;
        std::size_t p = quote + 1;
        while (p < units_.size() && units_[p].c != '(') {
            const char32_t c = units_[p].c;
            if (delimiter.size() == 16 || c == ')' || c == '\\' || c == '"' || c == ' ' ||
                c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f' || c >= 0x80) {
                return false;
            }
            delimiter += c;
            ++p;
        }
        if (p >= units_.size()) return false;
        ++p;
        // Without a closing delimiter the string runs to the end of the file.
        std::size_t end = units_.size();
        for (std::size_t q = p; q < units_.size(); ++q) {
            if (closesRawString(q, delimiter)) {
                end = q;
                break;
            }
        }
        for (std::size_t q = p; q < end; ++q) take(q);
        // Steps over ')', the delimiter and '"': for R"ab(x)ab" that is end + 4. The clamp covers
        // an unclosed string.
        const std::size_t after = std::min(end + delimiter.size() + 2, units_.size());
        // Turns the physical position back into a logical one. logical_ is ascending, so the
        // search finds the first kept unit at or after it, even when a splice follows directly.
        k_ = static_cast<std::size_t>(std::lower_bound(logical_.begin(), logical_.end(), after) -
                                      logical_.begin());
        return true;
    }

    bool closesRawString(std::size_t q, const std::u32string& delimiter) const {
        // The bound is the index of the closing quote, so the reads below stay inside units_.
        if (units_[q].c != ')' || q + delimiter.size() + 1 >= units_.size()) return false;
        for (std::size_t d = 0; d < delimiter.size(); ++d) {
            if (units_[q + 1 + d].c != delimiter[d]) return false;
        }
        return units_[q + 1 + delimiter.size()].c == '"';
    }

    // Units, file name and result list are held by reference and must outlive the lexer.
    const std::vector<Unit>& units_;
    const std::string& fileName_;
    bool ascii_;
    std::vector<FoundCharacter>& found_;
    std::vector<std::size_t> logical_;  // indices into units_, line splices left out
    std::size_t k_ = 0;                 // position in logical_
    std::unordered_set<char32_t> seen_;
};

}  // namespace

Expected<std::vector<FoundCharacter>> scanSource(std::string_view bytes,
                                                 const std::string& fileName,
                                                 const ScanOptions& options) {
    std::vector<Unit> units;
    // A character takes at least one byte, so this reserve is enough for the whole file.
    units.reserve(bytes.size());
    Decoder decoder(bytes, options.encoding);
    std::size_t badOffset = 0;
    std::size_t badLength = 0;
    if (!decoder.decode(units, badOffset, badLength)) {
        const Unit& bad = decoder.badUnit();
        const SourceLocation where{fileName, bad.line, bad.column};
        const bool gbk = options.encoding == Encoding::Gbk;
        return Expected<std::vector<FoundCharacter>>::failure(
            describeLocation(where) + ": " + (badLength == 2 ? "the bytes " : "the byte ") +
            hexBytes(bytes.substr(badOffset, badLength)) + (badLength == 2 ? " are" : " is") +
            " not " + (gbk ? "GBK" : "UTF-8") + " (" +
            (gbk ? options.notGbkHint : options.notUtf8Hint) + ")");
    }
    std::vector<FoundCharacter> found;
    if (options.allText) {
        std::unordered_set<char32_t> seen;
        for (const Unit& unit : units) {
            if (isWanted(unit.c, options.ascii) && seen.insert(unit.c).second) {
                found.push_back(
                    FoundCharacter{utf8Of(unit.c), unit.c, {fileName, unit.line, unit.column}});
            }
        }
        return found;
    }
    // The lexer appends straight to found, so the list is complete once run() returns.
    Lexer(units, fileName, options.ascii, found).run();
    return found;
}

}  // namespace dotmold
