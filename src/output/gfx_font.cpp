/*
 * Builds a GFX font from drawn glyphs, writes it as a C header, reads such a header back and draws
 * its glyphs as pixel grids. The table has one entry for each code from first to last, so an
 * entry's position is what ties it to its character, and all glyphs share one bitmap that entries
 * reach by byte offset. Reading turns the text into tokens, finds the bitmap, the glyph table and
 * the font definition separately, then checks them against each other. drawGfxFont depends on
 * those offsets staying inside the bitmap.
 */
#include "output/gfx_font.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <limits>
#include <map>
#include <optional>

#include "engine/glyph_source.h"
#include "output/renderers.h"

namespace dotmold::output {

namespace {

// Rounds up once for the whole glyph, not for each row: 5x7 is 35 bits and takes 5 bytes, where
// padded rows would take 7.
std::size_t packedBytes(int width, int height) {
    return (static_cast<std::size_t>(width) * static_cast<std::size_t>(height) + 7) / 8;
}

// "0x41", "0x4E2D".
std::string hexCode(std::uint16_t code) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string hex = "0x";
    // Starts at the top digit of a two-digit or a four-digit number: 0x41 begins at shift 4, 0x100
    // at shift 12 and gives "0x0100".
    for (int shift = code > 0xFF ? 12 : 4; shift >= 0; shift -= 4) {
        hex += kDigits[(code >> shift) & 15];
    }
    return hex;
}

// "0x41 'A'", or the code alone when it is no printable ASCII.
std::string codeLabel(std::uint16_t code) {
    if (code >= 0x20 && code < 0x7F) return hexCode(code) + " '" + static_cast<char>(code) + "'";
    return hexCode(code);
}

}  // namespace

// The bit counter runs on from row to row without padding. In a glyph 5 wide, the first pixel of
// the second row is bit 5, so mask 0x04 of byte 0.
std::vector<std::uint8_t> packGfxBitmap(const PixelGrid& ink) {
    std::vector<std::uint8_t> bytes(packedBytes(ink.width(), ink.height()), 0);
    std::size_t bit = 0;
    for (int y = 0; y < ink.height(); ++y) {
        for (int x = 0; x < ink.width(); ++x, ++bit) {
            if (ink.at(x, y)) bytes[bit / 8] |= static_cast<std::uint8_t>(0x80 >> (bit % 8));
        }
    }
    return bytes;
}

// Refuses what the narrow fields cannot hold before it converts anything, so the casts further
// down keep their values. Codes of the range that the source lacks still get an entry, which keeps
// the table indexable by code minus first.
Expected<GfxFont> buildGfxFont(const ProportionalFont& source) {
    if (source.glyphs.empty())
        return Expected<GfxFont>::failure("a GFX font needs at least one character");
    // The map puts the codes in order, which gives first and last, and its emplace reports
    // duplicates. It points into source.glyphs rather than copying the glyphs.
    std::map<char32_t, const ProportionalGlyph*> byCode;
    for (const ProportionalGlyph& glyph : source.glyphs) {
        if (glyph.character > 0xFFFF) {
            return Expected<GfxFont>::failure("a GFX font holds codes up to 0xFFFF; " +
                                              std::to_string(glyph.character) + " lies above");
        }
        const FontGlyph& drawn = glyph.glyph;
        // The limits for bearingY look shifted because yOffset is stored as 1 - bearingY: -126
        // becomes 127 and 129 becomes -128, the ends of an int8_t.
        if (drawn.ink.width() > 255 || drawn.ink.height() > 255 || drawn.advance < 0 ||
            drawn.advance > 255 || drawn.bearingX < -128 || drawn.bearingX > 127 ||
            drawn.bearingY < -126 || drawn.bearingY > 129) {
            return Expected<GfxFont>::failure(
                "a GFX glyph is at most 255 pixels wide, tall and advancing, its offsets -128 "
                "to 127; " +
                codeLabel(static_cast<std::uint16_t>(glyph.character)) + " is larger");
        }
        if (!byCode.emplace(glyph.character, &glyph).second) {
            return Expected<GfxFont>::failure(
                "a GFX font holds each character once; " +
                codeLabel(static_cast<std::uint16_t>(glyph.character)) + " is given twice");
        }
    }
    if (source.metrics.lineHeight > 255) {
        return Expected<GfxFont>::failure("a GFX font's line is at most 255 rows");
    }
    GfxFont font;
    font.first = static_cast<std::uint16_t>(byCode.begin()->first);
    font.last = static_cast<std::uint16_t>(byCode.rbegin()->first);
    font.yAdvance = static_cast<std::uint8_t>(source.metrics.lineHeight);
    // Two characters far apart make a long table, since every code between them takes an entry.
    // Testing the span first bounds the loop below.
    if (static_cast<std::size_t>(font.last - font.first) + 1 > kMostGfxCodes) {
        return Expected<GfxFont>::failure("a GFX font spans one range of at most " +
                                          std::to_string(kMostGfxCodes) + " codes; " +
                                          codeLabel(font.first) + " to " + codeLabel(font.last) +
                                          " spans " + std::to_string(font.last - font.first + 1));
    }
    // The counter is wider than the codes: a 16-bit one would wrap at a last code of 0xFFFF and
    // the loop would not end.
    for (std::uint32_t code = font.first; code <= font.last; ++code) {
        GfxGlyph entry;
        // The size is at most 0xFFFF here, because the loop fails as soon as the bitmap grows past
        // that. A code with no ink gets the offset too but adds no bytes.
        entry.bitmapOffset = static_cast<std::uint16_t>(font.bitmap.size());
        const auto found = byCode.find(code);
        if (found != byCode.end()) {
            const FontGlyph& drawn = found->second->glyph;
            entry.xAdvance = static_cast<std::uint8_t>(drawn.advance);
            // A blank glyph, such as a space, keeps its advance and adds nothing to the bitmap.
            if (!drawn.blank()) {
                entry.width = static_cast<std::uint8_t>(drawn.ink.width());
                entry.height = static_cast<std::uint8_t>(drawn.ink.height());
                entry.xOffset = static_cast<std::int8_t>(drawn.bearingX);
                // Counts down from the baseline row, which is row 0. A glyph 7 rows high with
                // bearingY 7 gets -6 and covers rows -6 to 0.
                entry.yOffset = static_cast<std::int8_t>(1 - drawn.bearingY);
                const std::vector<std::uint8_t> bits = packGfxBitmap(drawn.ink);
                // Each glyph starts on a fresh byte, since offsets count bytes and packGfxBitmap
                // pads the end of the glyph.
                font.bitmap.insert(font.bitmap.end(), bits.begin(), bits.end());
                if (font.bitmap.size() > 0xFFFF) {
                    return Expected<GfxFont>::failure(
                        "a GFX font's bitmap holds at most 65,535 bytes");
                }
            }
        }
        font.glyphs.push_back(entry);
    }
    return font;
}

// Makes a C identifier of the family and the size: "Sans Mono" at 16 gives "SansMono16px". A name
// that is empty or starts with a digit gets "Font" in front, so "8bit" at 12 gives "Font8bit12px".
std::string gfxFontName(const std::string& family, int pixels) {
    std::string name;
    for (char c : family) {
        // The cast matters: isalnum is undefined for a negative char, which bytes beyond ASCII may
        // be.
        if (std::isalnum(static_cast<unsigned char>(c))) name += c;
    }
    if (name.empty() || std::isdigit(static_cast<unsigned char>(name[0]))) name = "Font" + name;
    return name + std::to_string(pixels) + "px";
}

// Writes the bitmap, the glyph table and the GFXfont that points to both, in that order, because C
// needs the arrays declared before their use. readGfxFont recognizes the parts by the "Bitmaps"
// ending and by the type names GFXglyph and GFXfont, so a change to these must be made in both
// places.
std::string renderGfxFont(const GfxFont& font, const std::string& name,
                          const RenderOptions& options) {
    const std::string full = options.prefix + name;
    std::string guard = "DOTMOLD_GFX_";
    for (char c : full) guard += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // File-local data, so that any number of C or C++ files include the header
    // and link; the attribute keeps a file that uses none of it quiet.
    const std::string storage = "static const ";
    const std::string unused = " DOTMOLD_GFX_UNUSED PROGMEM";
    std::string out;
    const auto line = [&out](const std::string& text = {}) { out += text + "\n"; };
    line("/* dotmold GFX font " + full + ": codes " + codeLabel(font.first) + " to " +
         codeLabel(font.last) + ", " + std::to_string(font.yAdvance) + " rows a line */");
    line("/* each glyph its ink box, row by row, most significant bit first, rows not padded; */");
    line("/* xOffset and yOffset from the cursor on the baseline to the box's top-left pixel */");
    line("#ifndef " + guard);
    line("#define " + guard);
    for (const std::string& prelude : detail::arduinoPrelude()) line(prelude);
    line("#include <gfxfont.h>");
    line();
    // Tested separately from the include guard, so that several font headers in one source file
    // define the macro only once.
    line("#ifndef DOTMOLD_GFX_UNUSED");
    line("#if defined(__GNUC__)");
    line("#define DOTMOLD_GFX_UNUSED __attribute__((unused))");
    line("#else");
    line("#define DOTMOLD_GFX_UNUSED");
    line("#endif");
    line("#endif");
    line();
    line(storage + "uint8_t " + full + "Bitmaps[]" + unused + " = {");
    // An empty bitmap would be an empty initializer: one unused byte instead.
    const std::vector<std::uint8_t> bitmap =
        font.bitmap.empty() ? std::vector<std::uint8_t>{0} : font.bitmap;
    // Sixteen bytes to a line. The comma after the last byte is valid in a C initializer, and
    // readBitmap skips it.
    for (std::size_t start = 0; start < bitmap.size(); start += 16) {
        std::string row = "    ";
        for (std::size_t i = start; i < bitmap.size() && i < start + 16; ++i) {
            row += detail::hexByte(bitmap[i]) + ",";
        }
        line(row);
    }
    line("};");
    line();
    line(storage + "GFXglyph " + full + "Glyphs[]" + unused + " = {");
    for (std::size_t i = 0; i < font.glyphs.size(); ++i) {
        const GfxGlyph& g = font.glyphs[i];
        // The order of the numbers is the order of GFXglyph's fields, and readGlyphTable takes
        // them by position. The character in the comment is for people only; the tokenizer drops
        // it.
        line("    {" + std::to_string(g.bitmapOffset) + ", " + std::to_string(g.width) + ", " +
             std::to_string(g.height) + ", " + std::to_string(g.xAdvance) + ", " +
             std::to_string(g.xOffset) + ", " + std::to_string(g.yOffset) + "}, " +
             detail::cComment(codeLabel(static_cast<std::uint16_t>(font.first + i))));
    }
    line("};");
    line();
    // The casts take away const, because GFXfont declares both pointers without it.
    line(storage + "GFXfont " + full + unused + " = {(uint8_t *)" + full + "Bitmaps, (GFXglyph *)" +
         full + "Glyphs, " + hexCode(font.first) + ", " + hexCode(font.last) + ", " +
         std::to_string(font.yAdvance) + "};");
    line();
    line("#endif");
    return out;
}

// ---- reading ----------------------------------------------------------------

namespace {

// value has a meaning for a Number only. line is the source line where the token begins, kept for
// messages.
struct Token {
    enum Kind { Name, Number, Punct } kind;
    std::string text;
    long long value = 0;
    int line = 1;
};

// The tokens of C text without comments, strings and preprocessor lines.
std::vector<Token> tokenize(std::string_view text) {
    // lineStart tells whether only white space has come since the last line end, so an indented
    // '#' still opens a directive. Conditions are not evaluated: the text of both branches of an
    // #if is read.
    std::vector<Token> tokens;
    int line = 1;
    bool lineStart = true;
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (c == '\n') {
            ++line;
            lineStart = true;
            ++i;
            continue;
        }
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
            continue;
        }
        // Stops in front of the '\n', so that the top of the loop counts the line and sets
        // lineStart again. The // case does the same.
        if (lineStart && c == '#') {
            while (i < text.size() && text[i] != '\n') ++i;
            continue;
        }
        lineStart = false;
        if (text.substr(i, 2) == "//") {
            while (i < text.size() && text[i] != '\n') ++i;
            continue;
        }
        if (text.substr(i, 2) == "/*") {
            const std::size_t end = text.find("*/", i + 2);
            // A comment that is never closed swallows the rest of the text. The lines inside a
            // comment are counted here, as the loop jumps over them.
            const std::size_t stop = end == std::string_view::npos ? text.size() : end + 2;
            line += static_cast<int>(std::count(text.begin() + i, text.begin() + stop, '\n'));
            i = stop;
            continue;
        }
        if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
            std::size_t end = i;
            while (end < text.size() &&
                   (std::isalnum(static_cast<unsigned char>(text[end])) || text[end] == '_'))
                ++end;
            tokens.push_back({Token::Name, std::string(text.substr(i, end - i)), 0, line});
            i = end;
            continue;
        }
        if (std::isdigit(static_cast<unsigned char>(c))) {
            std::size_t end = i;
            while (end < text.size() && std::isalnum(static_cast<unsigned char>(text[end]))) ++end;
            const std::string digits(text.substr(i, end - i));
            char* parsed = nullptr;
            // Base 0 follows C: 0x means hex and a leading 0 octal, so "010" is 8. parsed is left
            // at the first character not used, for "0x3FUL" at the "UL".
            const unsigned long long value = std::strtoull(digits.c_str(), &parsed, 0);
            Token token{Token::Number, digits, 0, line};
            // Suffixes (U, L) are allowed; anything else makes it no number.
            const bool whole =
                parsed &&
                std::all_of(static_cast<const char*>(parsed), digits.c_str() + digits.size(),
                            [](char s) { return s == 'u' || s == 'U' || s == 'l' || s == 'L'; });
            token.value = whole && value <= 0xFFFFFFFFULL ? static_cast<long long>(value) : -1;
            // Turning it into a Name makes the readers refuse it where they ask for a Number, so
            // "12ab" fails with its line instead of passing as 12. The value of a Number is
            // therefore never negative.
            if (!whole || value > 0xFFFFFFFFULL) token.kind = Token::Name;  // not a usable number
            tokens.push_back(token);
            i = end;
            continue;
        }
        // A minus sign becomes a token of its own; signedNumber joins it to the number that
        // follows.
        tokens.push_back({Token::Punct, std::string(1, c), 0, line});
        ++i;
    }
    return tokens;
}

// Gives the parsing functions indexed access to the tokens. It is not changed after construction;
// each function keeps its own position.
class Reader {
  public:
    explicit Reader(std::vector<Token> tokens) : tokens_(std::move(tokens)) {}

    // The position just inside the `{` of the initializer of the first
    // definition whose declaration passes `matches`, or nothing.
    template <typename Match>
    std::optional<std::size_t> initializer(Match matches) const {
        // A match with no "= {" before its ';', such as a mere declaration, does not end the
        // search: the outer loop goes on to the next match.
        for (std::size_t i = 0; i < tokens_.size(); ++i) {
            if (!matches(i)) continue;
            for (std::size_t j = i; j < tokens_.size(); ++j) {
                const std::string& t = tokens_[j].text;
                if (t == ";") break;
                // Skips both '=' and '{'. The result may equal the number of tokens when the text
                // stops there, which callers notice through at.
                if (t == "=" && j + 1 < tokens_.size() && tokens_[j + 1].text == "{") return j + 2;
            }
        }
        return std::nullopt;
    }

    // Null past the end, so callers can look ahead freely and must test the pointer before using
    // it.
    const Token* at(std::size_t i) const { return i < tokens_.size() ? &tokens_[i] : nullptr; }
    std::size_t size() const { return tokens_.size(); }

  private:
    std::vector<Token> tokens_;
};

// A null token means that the text has ended, and the message then goes without a line number.
Status failAt(const Token* token, const std::string& problem) {
    return Status::failure((token ? "line " + std::to_string(token->line) + ": " : "") + problem);
}

// A signed whole number at `i` ("-" and a number, or a number), advancing `i`.
std::optional<long long> signedNumber(const Reader& reader, std::size_t& i) {
    // On failure i may already stand behind the '-', so an error names the token found where the
    // number should be.
    bool negative = false;
    if (reader.at(i) && reader.at(i)->text == "-") {
        negative = true;
        ++i;
    }
    const Token* token = reader.at(i);
    if (!token || token->kind != Token::Number) return std::nullopt;
    ++i;
    return negative ? -token->value : token->value;
}

// Collects the bytes up to the first '}'. Commas are skipped wherever they stand, which covers the
// one after the last byte.
Expected<std::vector<std::uint8_t>> readBitmap(const Reader& reader) {
    const std::optional<std::size_t> start = reader.initializer([&](std::size_t i) {
        const Token* t = reader.at(i);
        const Token* next = reader.at(i + 1);
        // The '[' tells the array's definition from the mention of its name inside the GFXfont
        // initializer, where a comma follows.
        return t->kind == Token::Name && t->text.size() >= 7 && t->text.ends_with("Bitmaps") &&
               next && next->text == "[";
    });
    if (!start) return Expected<std::vector<std::uint8_t>>::failure("no ...Bitmaps[] array");
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = *start;;) {
        const Token* token = reader.at(i);
        if (!token) return Expected<std::vector<std::uint8_t>>::failure("the bitmap is cut short");
        if (token->text == "}") return bytes;
        if (token->text == ",") {
            ++i;
            continue;
        }
        // Only the upper end needs a test, as the tokenizer gives no Number a negative value.
        if (token->kind != Token::Number || token->value > 255) {
            return failAt(token, "the bitmap holds '" + token->text + "', not a byte");
        }
        bytes.push_back(static_cast<std::uint8_t>(token->value));
        ++i;
    }
}

Expected<std::vector<GfxGlyph>> readGlyphTable(const Reader& reader) {
    const std::optional<std::size_t> start = reader.initializer([&](std::size_t i) {
        const Token* t = reader.at(i);
        const Token* next = reader.at(i + 1);
        const Token* after = reader.at(i + 2);
        // Requires a name and a '[' after the type, which rules out the (GFXglyph *) cast in the
        // font definition.
        return t->text == "GFXglyph" && next && next->kind == Token::Name && after &&
               after->text == "[";
    });
    if (!start) return Expected<std::vector<GfxGlyph>>::failure("no GFXglyph table");
    std::vector<GfxGlyph> glyphs;
    for (std::size_t i = *start;;) {
        const Token* token = reader.at(i);
        if (!token) return Expected<std::vector<GfxGlyph>>::failure("the glyph table is cut short");
        if (token->text == "}") return glyphs;
        if (token->text == ",") {
            ++i;
            continue;
        }
        // Each entry is read whole in one pass of the loop, from its '{' through its '}'. A '}'
        // seen at the top of the loop is therefore the end of the table, not of an entry.
        if (token->text != "{") return failAt(token, "a glyph entry begins with '{'");
        ++i;
        long long field[6];
        for (int f = 0; f < 6; ++f) {
            const std::optional<long long> value = signedNumber(reader, i);
            if (!value) return failAt(reader.at(i), "a glyph entry holds six whole numbers");
            field[f] = *value;
            if (f < 5) {
                if (!reader.at(i) || reader.at(i)->text != ",") {
                    return failAt(reader.at(i), "a glyph entry holds six whole numbers");
                }
                ++i;
            }
        }
        // C allows a comma after the sixth number too.
        if (reader.at(i) && reader.at(i)->text == ",") ++i;
        if (!reader.at(i) || reader.at(i)->text != "}") {
            return failAt(reader.at(i), "a glyph entry holds six whole numbers");
        }
        ++i;
        // Tested as long long, before narrowing: a width of 300 would otherwise be stored as 44.
        const bool fits = field[0] >= 0 && field[0] <= 0xFFFF && field[1] >= 0 && field[1] <= 255 &&
                          field[2] >= 0 && field[2] <= 255 && field[3] >= 0 && field[3] <= 255 &&
                          field[4] >= -128 && field[4] <= 127 && field[5] >= -128 &&
                          field[5] <= 127;
        if (!fits) return failAt(token, "a glyph entry's numbers do not fit GFXglyph's fields");
        glyphs.push_back({static_cast<std::uint16_t>(field[0]), static_cast<std::uint8_t>(field[1]),
                          static_cast<std::uint8_t>(field[2]), static_cast<std::uint8_t>(field[3]),
                          static_cast<std::int8_t>(field[4]), static_cast<std::int8_t>(field[5])});
    }
}

// first, last and yAdvance: the last three numbers of the GFXfont initializer.
Status readFontRange(const Reader& reader, GfxFont& font) {
    // Matches the type followed by a name, then looks for that definition's initializer.
    const std::optional<std::size_t> start = reader.initializer([&](std::size_t i) {
        const Token* t = reader.at(i);
        const Token* next = reader.at(i + 1);
        return t->text == "GFXfont" && next && next->kind == Token::Name;
    });
    if (!start) return Status::failure("no GFXfont definition");
    // Gathers every number of the initializer and uses the last three, so the two pointers and
    // their casts need no parsing. Digits inside a name such as uint8_t do not count, since the
    // name is a single token.
    std::vector<long long> numbers;
    std::size_t i = *start;
    for (; reader.at(i) && reader.at(i)->text != "}"; ++i) {
        if (reader.at(i)->kind == Token::Number) numbers.push_back(reader.at(i)->value);
    }
    if (!reader.at(i)) return Status::failure("the GFXfont definition is cut short");
    if (numbers.size() < 3) return failAt(reader.at(i), "GFXfont needs first, last and yAdvance");
    const long long first = numbers[numbers.size() - 3];
    const long long last = numbers[numbers.size() - 2];
    const long long yAdvance = numbers.back();
    // With first at or below last, and last within 16 bits, the count of codes computed in
    // readGfxFont is at least 1.
    if (first > last || last > 0xFFFF || yAdvance > 255) {
        return failAt(reader.at(i), "GFXfont's first, last and yAdvance do not fit");
    }
    font.first = static_cast<std::uint16_t>(first);
    font.last = static_cast<std::uint16_t>(last);
    font.yAdvance = static_cast<std::uint8_t>(yAdvance);
    return Status::success();
}

}  // namespace

// The three parts are searched from the start of the text each time, so their order in the file
// does not matter. The first part that fails decides the message.
Expected<GfxFont> readGfxFont(std::string_view text) {
    const Reader reader(tokenize(text));
    GfxFont font;
    Expected<std::vector<std::uint8_t>> bitmap = readBitmap(reader);
    if (!bitmap) return bitmap.status();
    font.bitmap = std::move(*bitmap);
    Expected<std::vector<GfxGlyph>> glyphs = readGlyphTable(reader);
    if (!glyphs) return glyphs.status();
    font.glyphs = std::move(*glyphs);
    if (Status range = readFontRange(reader, font); !range.ok()) return range;
    const std::size_t codes = static_cast<std::size_t>(font.last - font.first) + 1;
    if (font.glyphs.size() < codes) {
        return Expected<GfxFont>::failure(
            "the GFXglyph table holds " + std::to_string(font.glyphs.size()) +
            " entries, fewer than the " + std::to_string(codes) + " codes of its range");
    }
    // Entries beyond the last code belong to no character and are dropped.
    font.glyphs.resize(codes);
    for (std::size_t k = 0; k < codes; ++k) {
        const GfxGlyph& g = font.glyphs[k];
        // Keeps the reads of drawGfxFont inside the bitmap: a 5x7 glyph at offset 10 needs at
        // least 15 bytes. A glyph without pixels needs none, so its offset may equal the bitmap's
        // size.
        if (g.bitmapOffset + packedBytes(g.width, g.height) > font.bitmap.size()) {
            return Expected<GfxFont>::failure(
                "the glyph of " + codeLabel(static_cast<std::uint16_t>(font.first + k)) +
                " reaches beyond the bitmap's " + std::to_string(font.bitmap.size()) + " bytes");
        }
    }
    return font;
}

// Draws each entry on a grid of its own. All grids share top and bottom, so they have the same
// height and their baselines line up; the width is worked out for each glyph. The offsets are not
// tested here: the font must already satisfy the bounds that readGfxFont checks.
std::vector<DrawnGfxGlyph> drawGfxFont(const GfxFont& font) {
    // Rows count down from the baseline, so the top is negative. The line height is the least that
    // is shown, and ink beyond it widens the range: with yAdvance 16, a glyph at yOffset -6 that
    // is 9 rows high moves bottom to 3, and the grids get 19 rows.
    int top = -static_cast<int>(font.yAdvance);
    int bottom = 0;
    for (const GfxGlyph& g : font.glyphs) {
        if (g.width == 0 || g.height == 0) continue;
        top = std::min(top, static_cast<int>(g.yOffset));
        bottom = std::max(bottom, g.yOffset + g.height);
    }
    std::vector<DrawnGfxGlyph> drawn;
    for (std::size_t k = 0; k < font.glyphs.size(); ++k) {
        const GfxGlyph& g = font.glyphs[k];
        // Covers both the pen's way and the ink. With xOffset -1, width 6 and advance 5, left is
        // -1 and right is 5, so the grid is 6 wide and the ink starts in column 0.
        const int left = std::min(0, static_cast<int>(g.xOffset));
        const int right = std::max(static_cast<int>(g.xAdvance), g.xOffset + g.width);
        PixelGrid pixels(std::max(right - left, 0), std::max(bottom - top, 0));
        // Starts again at 0 for each glyph and runs on across its rows, the same order in which
        // packGfxBitmap stores the bits.
        std::size_t bit = 0;
        for (int y = 0; y < g.height; ++y) {
            for (int x = 0; x < g.width; ++x, ++bit) {
                const std::uint8_t byte = font.bitmap[g.bitmapOffset + bit / 8];
                if (byte & (0x80 >> (bit % 8))) {
                    // Subtracting left and top moves cursor coordinates, which may be negative, to
                    // grid coordinates that start at 0.
                    pixels.set(g.xOffset - left + x, g.yOffset - top + y, true);
                }
            }
        }
        drawn.push_back({static_cast<std::uint16_t>(font.first + k), std::move(pixels)});
    }
    return drawn;
}

}  // namespace dotmold::output
