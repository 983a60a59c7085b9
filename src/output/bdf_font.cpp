/*
 * Converts between BitmapFont and BDF text, in both directions. renderBdfFont has the font
 * checked, measures the ink of its glyphs for the header, then writes one STARTCHAR block for each
 * glyph. Reading goes through a Reader that walks the text once, line by line: read takes the
 * font-wide keywords and hands a STARTCHAR to readGlyph, which gathers the glyph's numbers and
 * passes them to readBitmap, and finish sorts the result. These steps share one cursor, so each
 * must leave it just behind the lines it has used.
 */
#include "output/bdf_font.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

namespace dotmold::output {

namespace {

// Glyphs and sides a reader takes before it allocates: more than any font has.
constexpr std::size_t kMostGlyphs = 0x110000;
constexpr int kMostSide = 1024;

// Eight pixels to a byte, the leftmost in bit 7. Pixels past the width stay 0, so a fully lit row
// of 12 pixels gives "FFF0"; a width of 0 gives an empty string.
std::string hexRow(const FontGlyph& glyph, int y) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string row;
    for (int x = 0; x < glyph.width; x += 8) {
        unsigned byte = 0;
        for (int bit = 0; bit < 8; ++bit) {
            if (x + bit < glyph.width && glyph.at(x + bit, y) != 0) byte |= 0x80U >> bit;
        }
        row += kDigits[byte >> 4];
        row += kDigits[byte & 15];
    }
    return row;
}

// Four digits after "uni" up to 0xFFFF, five or six after "u" above it: 0x41 gives "uni0041",
// 0x1F600 gives "u1F600".
std::string glyphName(char32_t code) {
    char text[16];
    std::snprintf(text, sizeof text, code > 0xFFFF ? "u%05X" : "uni%04X",
                  static_cast<unsigned>(code));
    return text;
}

// The family as an XLFD field: no '-', no quotes.
std::string xlfdWord(std::string text) {
    // A '-' would start a new field of the FONT line, and a quote or line end would break the
    // quoted FAMILY_NAME, so each becomes a space.
    for (char& c : text) {
        if (c == '-' || c == '"' || c == '\n' || c == '\r') c = ' ';
    }
    return text.empty() ? std::string("dotmold") : text;
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    // '\r' goes from the end only, which makes CRLF text read like LF text.
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) {
        text.remove_suffix(1);
    }
    return text;
}

// Splits at runs of spaces and tabs, so no word is empty and a blank line gives an empty list. The
// words are views into the line.
std::vector<std::string_view> wordsOf(std::string_view line) {
    std::vector<std::string_view> words;
    std::size_t at = 0;
    while (at < line.size()) {
        while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
        const std::size_t start = at;
        while (at < line.size() && line[at] != ' ' && line[at] != '\t') ++at;
        if (at > start) words.push_back(line.substr(start, at - start));
    }
    return words;
}

// The whole word must be a decimal number with an optional sign: "12px", "+" and "" give nothing,
// as does a word of more than ten characters.
std::optional<long> integer(std::string_view word) {
    if (word.empty() || word.size() > 10) return std::nullopt;
    bool negative = word.front() == '-';
    if (negative || word.front() == '+') word.remove_prefix(1);
    if (word.empty()) return std::nullopt;
    long value = 0;
    for (char c : word) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return negative ? -value : value;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Keeps a view of the text, not a copy, so the text must outlive the Reader. One Reader serves one
// read: the cursor only moves forward, and finish moves the font out.
class Reader {
  public:
    explicit Reader(std::string_view text) : text_(text) {}

    Expected<BitmapFont> read() {
        std::optional<std::string_view> line = next();
        if (!line || !line->starts_with("STARTFONT"))
            return fail("a BDF font begins with STARTFONT");
        while ((line = next())) {
            const std::vector<std::string_view> words = wordsOf(*line);
            if (words.empty()) continue;
            if (words[0] == "STARTCHAR") {
                // readGlyph consumes everything through ENDCHAR, so this loop goes on with the
                // line after it.
                if (Status glyph = readGlyph(); !glyph.ok()) return glyph;
            } else if (words[0] == "FONT_ASCENT" && words.size() > 1) {
                // A value that is no number counts as 0, here and for the descent and the pixel
                // size; the font is not refused for it.
                font_.ascent = static_cast<int>(integer(words[1]).value_or(0));
            } else if (words[0] == "FONT_DESCENT" && words.size() > 1) {
                font_.descent = static_cast<int>(integer(words[1]).value_or(0));
            } else if (words[0] == "PIXEL_SIZE" && words.size() > 1) {
                font_.pixelSize = static_cast<int>(integer(words[1]).value_or(0));
            } else if (words[0] == "FAMILY_NAME") {
                // Takes the rest of the line, not words[1], because a family may contain spaces.
                // The keyword has 11 characters and the line is already trimmed, so a bare
                // FAMILY_NAME gives an empty name.
                std::string_view family = trimmed(line->substr(11));
                // The size test keeps a lone quote from counting as both the opening and the
                // closing one.
                if (family.size() >= 2 && family.front() == '"' && family.back() == '"') {
                    family = family.substr(1, family.size() - 2);
                }
                font_.family = std::string(family);
            } else if (words[0] == "ENDFONT") {
                return finish();
            }
        }
        return fail("the font has no ENDFONT");
    }

  private:
    std::optional<std::string_view> next() {
        // A '\n' at the very end of the text yields no extra empty line, and a last line without
        // one is still returned.
        if (at_ >= text_.size()) return std::nullopt;
        const std::size_t end = text_.find('\n', at_);
        const std::size_t stop = end == std::string_view::npos ? text_.size() : end;
        const std::string_view line = trimmed(text_.substr(at_, stop - at_));
        at_ = stop + 1;
        ++line_;
        return line;
    }

    Status fail(const std::string& problem) const {
        // line_ counts the lines read so far, so it names the latest one. It is still 0 when the
        // text is empty, hence the max.
        return Status::failure("line " + std::to_string(std::max(line_, 1)) + ": " + problem);
    }

    // Entered with STARTCHAR just read. ENCODING, DWIDTH and BBX may come in any order, but BBX
    // must precede BITMAP because the rows cannot be measured without it. Other keywords are
    // passed over.
    Status readGlyph() {
        if (font_.glyphs.size() >= kMostGlyphs) return fail("more glyphs than Unicode has codes");
        std::optional<long> code;
        std::optional<long> advance;
        std::optional<std::vector<long>> box;
        while (std::optional<std::string_view> line = next()) {
            const std::vector<std::string_view> words = wordsOf(*line);
            if (words.empty()) continue;
            if (words[0] == "ENCODING" && words.size() > 1) {
                // Only the first number counts. A negative code passes here; readBitmap drops its
                // glyph.
                code = integer(words[1]);
                if (!code) return fail("ENCODING takes a number");
            } else if (words[0] == "DWIDTH" && words.size() > 1) {
                advance = integer(words[1]);
            } else if (words[0] == "BBX" && words.size() > 4) {
                std::vector<long> values;
                for (std::size_t k = 1; k <= 4; ++k) {
                    const std::optional<long> value = integer(words[k]);
                    if (!value) return fail("BBX takes four numbers");
                    values.push_back(*value);
                }
                // Tested before readBitmap sizes its buffer, so no glyph takes more than 1024 *
                // 1024 levels and the casts to int there lose nothing.
                if (values[0] < 0 || values[1] < 0 || values[0] > kMostSide ||
                    values[1] > kMostSide || values[2] < -kMostSide || values[2] > kMostSide ||
                    values[3] < -kMostSide || values[3] > kMostSide) {
                    return fail("BBX " + std::to_string(values[0]) + " " +
                                std::to_string(values[1]) + " is out of range");
                }
                box = values;
            } else if (words[0] == "BITMAP") {
                if (!box) return fail("BITMAP comes before the glyph's BBX");
                return readBitmap(code, advance.value_or(0), *box);
            } else if (words[0] == "ENDCHAR") {
                return fail("the glyph has no BITMAP");
            }
        }
        return fail("the glyph begun here has no ENDCHAR");
    }

    Status readBitmap(std::optional<long> code, long advance, const std::vector<long>& box) {
        FontGlyph glyph;
        glyph.width = static_cast<int>(box[0]);
        glyph.height = static_cast<int>(box[1]);
        glyph.left = static_cast<int>(box[2]);
        glyph.bottom = static_cast<int>(box[3]);
        glyph.advance = static_cast<int>(std::clamp<long>(advance, -kMostSide, kMostSide));
        glyph.levels.assign(static_cast<std::size_t>(glyph.width) * glyph.height, 0);
        // Rows are padded to whole bytes: a width of 12 takes 2 bytes, so 4 digits. Digits beyond
        // these are ignored.
        const std::size_t digits = static_cast<std::size_t>((glyph.width + 7) / 8) * 2;
        for (int y = 0; y < glyph.height; ++y) {
            const std::optional<std::string_view> row = next();
            if (!row || row->size() < digits) {
                return fail("the bitmap has fewer rows, or shorter rows, than its BBX " +
                            std::to_string(glyph.width) + "x" + std::to_string(glyph.height));
            }
            for (int x = 0; x < glyph.width; ++x) {
                // Each digit holds four pixels, the leftmost in its high bit: x = 5 reads digit 1,
                // bit 2.
                const int digit = hexDigit((*row)[static_cast<std::size_t>(x / 4)]);
                if (digit < 0) return fail("the bitmap row is not hexadecimal");
                glyph.levels[static_cast<std::size_t>(y * glyph.width + x)] =
                    (digit >> (3 - x % 4)) & 1;
            }
        }
        const std::optional<std::string_view> end = next();
        if (!end || *end != "ENDCHAR") return fail("expected ENDCHAR after the bitmap's rows");
        // Tested only after the rows and ENDCHAR are consumed, so a glyph without a usable code is
        // skipped whole and the cursor stands at what follows it.
        if (code && *code >= 0 && *code <= 0x10FFFF) {
            glyph.code = static_cast<char32_t>(*code);
            font_.glyphs.push_back(std::move(glyph));
        }
        return Status::success();
    }

    Expected<BitmapFont> finish() {
        // The file may list glyphs in any order, while BitmapFont::find needs ascending codes.
        // Sorting also puts equal codes side by side, so comparing neighbours finds every
        // duplicate.
        std::stable_sort(font_.glyphs.begin(), font_.glyphs.end(),
                         [](const FontGlyph& a, const FontGlyph& b) { return a.code < b.code; });
        for (std::size_t k = 1; k < font_.glyphs.size(); ++k) {
            if (font_.glyphs[k].code == font_.glyphs[k - 1].code) {
                return Status::failure("the font has two glyphs of " +
                                       codeName(font_.glyphs[k].code));
            }
        }
        return std::move(font_);
    }

    std::string_view text_;
    std::size_t at_ = 0;
    int line_ = 0;
    // bpp keeps its default of 1, which fits the levels of 0 and 1 that readBitmap stores.
    BitmapFont font_;
};

}  // namespace

Expected<std::string> renderBdfFont(const BitmapFont& font) {
    // The code below relies on this: levels that fill their box keep hexRow's reads in range.
    if (Status whole = checkBitmapFont(font); !whole.ok()) return whole;
    if (font.bpp != 1) {
        return Expected<std::string>::failure("a BDF 2.1 font has 1 bit a pixel, not " +
                                              std::to_string(font.bpp) + ": leave --bpp at 1");
    }
    int left = 0, bottom = 0, right = 0, top = 0;
    long advances = 0;
    bool first = true;
    for (const FontGlyph& glyph : font.glyphs) {
        advances += glyph.advance;
        if (glyph.width == 0 || glyph.height == 0) continue;
        // The first inked box replaces the zeros. Without this, a font whose ink starts at column
        // 2 would report left as 0.
        if (first) {
            left = glyph.left;
            bottom = glyph.bottom;
            right = glyph.left + glyph.width;
            top = glyph.top();
            first = false;
        }
        left = std::min(left, glyph.left);
        bottom = std::min(bottom, glyph.bottom);
        right = std::max(right, glyph.left + glyph.width);
        top = std::max(top, glyph.top());
    }
    // With no pixel size given, the height of the ink stands in, at least 1 because SWIDTH divides
    // by it.
    const int size = font.pixelSize > 0 ? font.pixelSize : std::max(1, top - bottom);
    // In tenths of a pixel: advances of 8 and 11 give 19 * 10 / 2 = 95.
    const long average =
        font.glyphs.empty() ? 0 : advances * 10 / static_cast<long>(font.glyphs.size());
    const std::string family = xlfdWord(font.family);
    // Raised where ink goes further than the font declares: an ascent of 10 with ink up to 12
    // becomes 12, and a bottom of -3 makes the descent at least 3.
    const int ascent = std::max(font.ascent, top);
    const int descent = std::max(font.descent, -bottom);
    std::string text = "STARTFONT 2.1\n";
    text += "FONT -dotmold-" + family + "-Medium-R-Normal--" + std::to_string(size) + "-" +
            std::to_string(size * 10) + "-72-72-P-" + std::to_string(average) + "-ISO10646-1\n";
    text += "SIZE " + std::to_string(size) + " 72 72\n";
    text += "FONTBOUNDINGBOX " + std::to_string(right - left) + " " + std::to_string(top - bottom) +
            " " + std::to_string(left) + " " + std::to_string(bottom) + "\n";
    // The number must match the property lines written from here to ENDPROPERTIES; change both
    // together.
    text += "STARTPROPERTIES 16\n";
    text += "FOUNDRY \"dotmold\"\nFAMILY_NAME \"" + family + "\"\nWEIGHT_NAME \"Medium\"\n";
    text += "SLANT \"R\"\nSETWIDTH_NAME \"Normal\"\nADD_STYLE_NAME \"\"\n";
    text += "PIXEL_SIZE " + std::to_string(size) + "\nPOINT_SIZE " + std::to_string(size * 10) +
            "\nRESOLUTION_X 72\nRESOLUTION_Y 72\nSPACING \"P\"\n";
    text += "AVERAGE_WIDTH " + std::to_string(average) + "\n";
    text += "CHARSET_REGISTRY \"ISO10646\"\nCHARSET_ENCODING \"1\"\n";
    text += "FONT_ASCENT " + std::to_string(ascent) + "\nFONT_DESCENT " + std::to_string(descent) +
            "\n";
    text += "ENDPROPERTIES\n";
    text += "CHARS " + std::to_string(font.glyphs.size()) + "\n";
    for (const FontGlyph& glyph : font.glyphs) {
        text += "STARTCHAR " + glyphName(glyph.code) + "\n";
        text += "ENCODING " + std::to_string(glyph.code) + "\n";
        // Half the divisor is added to round to nearest: an advance of 8 at size 12 gives (8000 +
        // 6) / 12 = 667.
        text += "SWIDTH " + std::to_string((glyph.advance * 1000 + size / 2) / size) + " 0\n";
        text += "DWIDTH " + std::to_string(glyph.advance) + " 0\n";
        text += "BBX " + std::to_string(glyph.width) + " " + std::to_string(glyph.height) + " " +
                std::to_string(glyph.left) + " " + std::to_string(glyph.bottom) + "\n";
        text += "BITMAP\n";
        for (int y = 0; y < glyph.height; ++y) text += hexRow(glyph, y) + "\n";
        text += "ENDCHAR\n";
    }
    text += "ENDFONT\n";
    return text;
}

bool holdsBdfFont(std::string_view text) { return text.starts_with("STARTFONT "); }

Expected<BitmapFont> readBdfFont(std::string_view text) { return Reader(text).read(); }

}  // namespace dotmold::output
