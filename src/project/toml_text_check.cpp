#include "project/toml_text_check.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "engine/glyph_source.h"

namespace dotmold {

namespace {

bool isAscii(char c) { return static_cast<unsigned char>(c) < 0x80; }
bool isContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// How a message names the character starting at `text[at]`: its label, or the
// byte when it is no UTF-8.
std::string characterAt(std::string_view text, std::size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    if (at + length <= text.size() && length > 1) {
        const Expected<std::vector<char32_t>> points = codePoints(text.substr(at, length));
        if (points && points->size() == 1)
            return "the character " + characterLabel(points->front());
    }
    char byte[8];
    std::snprintf(byte, sizeof byte, "0x%02X", lead);
    return std::string("the byte ") + byte + " (no UTF-8)";
}

bool isBareKeyCharacter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-';
}

// Where the walk is in TOML's grammar, outside strings and comments:
//  - KeyStart: where a key or a key's next segment begins (a line's start,
//    after [ or [[ of a header, after { or , in an inline table, after a dot);
//  - InKey / AfterKey: in a bare key segment / after a segment;
//  - Value: where a value begins (after =, after [ or , in an array);
//  - Bare: in a value begun by neither quote nor bracket, which the reader
//    scans, quotes and all, up to a blank, a comma, ] } or #;
//  - AfterValue: after a value or a header, up to , ] } # or the line's end;
//  - Lost: past a place the reader fails at. Nothing opens a string or a
//    comment there, so every non-ASCII character after it is refused (the
//    reader never gets there, but the walk does not bet on that).
enum class Place { KeyStart, InKey, AfterKey, Value, Bare, AfterValue, Lost };

// Walks the text as TOML's reader does: keys and values, arrays and inline
// tables, comments, and the four kinds of strings with their escapes and
// closing runs of quotes.
class Walk {
  public:
    explicit Walk(std::string_view text) : text_(text) {}

    std::optional<TomlTextFault> firstFault() {
        if (text_.starts_with("\xEF\xBB\xBF")) i_ = 3;
        while (i_ < text_.size()) {
            const char c = text_[i_];
            if (!isAscii(c)) {
                return fault(characterAt(text_, i_) +
                             " stands outside quotes and comments, where a project file "
                             "holds only ASCII: put it in a \"string\" or after #");
            }
            if ((c == '"' || c == '\'') && (place_ == Place::KeyStart || place_ == Place::Value)) {
                if (std::optional<TomlTextFault> fault = string(c)) return fault;
                place_ = place_ == Place::KeyStart ? Place::AfterKey : Place::AfterValue;
                continue;
            }
            if (c == '#' && place_ != Place::Lost && place_ != Place::InKey &&
                place_ != Place::AfterKey) {
                while (i_ < text_.size() && text_[i_] != '\n') step();
                continue;
            }
            place_ = next(c);
            step();
        }
        return std::nullopt;
    }

  private:
    // The place after `c` (neither a string's quote nor a comment's #).
    Place next(char c) {
        const bool blank = c == ' ' || c == '\t' || c == '\r';
        if (c == '\n') return lineEnd();
        switch (place_) {
            case Place::KeyStart:
                if (blank) return Place::KeyStart;
                if (c == '[' && nesting_.empty() && !header_ && lineStart()) {
                    header_ = true;
                    if (i_ + 1 < text_.size() && text_[i_ + 1] == '[') step();
                    return Place::KeyStart;
                }
                if (c == '}' && inTable()) return closing();  // an empty inline table
                return isBareKeyCharacter(c) ? Place::InKey : Place::Lost;
            case Place::InKey:
                if (isBareKeyCharacter(c)) return Place::InKey;
                [[fallthrough]];
            case Place::AfterKey:
                if (blank) return Place::AfterKey;
                if (c == '.') return Place::KeyStart;
                if (c == '=' && !header_) return Place::Value;
                if (c == ']' && header_) {
                    header_ = false;
                    if (i_ + 1 < text_.size() && text_[i_ + 1] == ']') step();
                    return Place::AfterValue;
                }
                return Place::Lost;
            case Place::Value:
                if (blank) return Place::Value;
                if (c == '[') {
                    nesting_.push_back('[');
                    return Place::Value;
                }
                if (c == '{') {
                    nesting_.push_back('{');
                    return Place::KeyStart;
                }
                if (c == ']' && inArray()) return closing();  // empty, or after a last comma
                if (c == ',' || c == ']' || c == '}' || c == '=') return Place::Lost;
                return Place::Bare;
            case Place::Bare:
                if (blank) return Place::AfterValue;
                if (c == ',' || c == ']' || c == '}') return afterValue(c);
                return Place::Bare;
            case Place::AfterValue:
                if (blank) return Place::AfterValue;
                if (c == ',' || c == ']' || c == '}') return afterValue(c);
                // The time of a date and time written with a space.
                if (c >= '0' && c <= '9' && !header_) return Place::Bare;
                return Place::Lost;
            case Place::Lost:
                return Place::Lost;
        }
        return Place::Lost;
    }

    // After a comma or a closing bracket that ends a value.
    Place afterValue(char c) {
        if (c == ',') {
            if (inArray()) return Place::Value;
            if (inTable()) return Place::KeyStart;
            return Place::Lost;
        }
        if ((c == ']' && inArray()) || (c == '}' && inTable())) return closing();
        return Place::Lost;
    }

    Place closing() {
        nesting_.pop_back();
        return Place::AfterValue;
    }

    // A line ends: in an array the value goes on; an inline table or a header
    // may not go past it; elsewhere the next line starts a key.
    Place lineEnd() {
        if (place_ == Place::Lost) return Place::Lost;
        if (inArray()) return place_ == Place::Bare ? Place::AfterValue : place_;
        if (!nesting_.empty() || header_) return Place::Lost;
        if (place_ == Place::KeyStart || place_ == Place::AfterValue || place_ == Place::Bare) {
            return Place::KeyStart;
        }
        return Place::Lost;
    }

    bool inArray() const { return !nesting_.empty() && nesting_.back() == '['; }
    bool inTable() const { return !nesting_.empty() && nesting_.back() == '{'; }

    // Whether only blanks stand before text_[i_] on its line.
    bool lineStart() const {
        for (std::size_t k = i_; k > 0; --k) {
            const char before = text_[k - 1];
            if (before == '\n') return true;
            if (before != ' ' && before != '\t' && before != '\r') return false;
        }
        return true;
    }

  private:
    // From the opening quote to past the closing one.
    std::optional<TomlTextFault> string(char quote) {
        const bool multiLine = text_.substr(i_, 3) == std::string(3, quote);
        const std::size_t opening = multiLine ? 3 : 1;
        for (std::size_t k = 0; k < opening; ++k) step();
        while (i_ < text_.size()) {
            const char c = text_[i_];
            if (c == quote) {
                if (!multiLine) {
                    step();
                    return std::nullopt;
                }
                std::size_t run = 0;
                while (i_ + run < text_.size() && text_[i_ + run] == quote) ++run;
                if (run >= 3) {
                    // Up to two quotes before the closing three belong to the string.
                    for (std::size_t k = 0; k < std::min<std::size_t>(run, 5); ++k) step();
                    return std::nullopt;
                }
                for (std::size_t k = 0; k < run; ++k) step();
            } else if (c == '\n' && !multiLine) {
                return std::nullopt;  // the reader stops here
            } else if (c == '\\' && quote == '"') {
                step();
                const std::size_t escaped = i_;
                if (multiLine) {
                    while (i_ < text_.size() && isBlank(text_[i_])) step();
                    if (i_ < text_.size() && !isAscii(text_[i_])) {
                        return fault(characterAt(text_, i_) +
                                     " follows a backslash (and the blanks it trims) in a "
                                     "\"\"\" string, which the TOML reader cannot take: put an "
                                     "ASCII character before it, or write the string in one line");
                    }
                    if (i_ > escaped) continue;  // a line-ending backslash
                }
                if (i_ < text_.size()) step();  // the escaped character
            } else {
                step();
            }
        }
        return std::nullopt;
    }

    // Past one byte; the column counts characters, not bytes.
    void step() {
        if (text_[i_] == '\n') {
            ++line_;
            column_ = 1;
        } else if (i_ + 1 >= text_.size() || !isContinuation(text_[i_ + 1])) {
            ++column_;
        }
        ++i_;
    }

    TomlTextFault fault(std::string what) const {
        return TomlTextFault{line_, column_, std::move(what)};
    }

    std::string_view text_;
    std::size_t i_ = 0;
    int line_ = 1;
    int column_ = 1;
    Place place_ = Place::KeyStart;
    std::vector<char> nesting_;  // the arrays ([) and inline tables ({) open
    bool header_ = false;        // in a [table] or [[array]] header
};

}  // namespace

std::optional<TomlTextFault> findTomlTextFault(std::string_view text) {
    return Walk(text).firstFault();
}

}  // namespace dotmold
