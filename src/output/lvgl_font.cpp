/*
 * Turns a BitmapFont into an LVGL font, either as C source or as a binary of head, cmap, loca and
 * glyf tables, and reads both forms back. The two writers check the font with fitsLvgl and
 * fitsCompression, pack its levels with an MsbBitWriter and map codes to glyph ids with
 * buildLvglCmaps. Ids start at 1 and follow the order of font.glyphs, and both writers put their
 * glyph entries in that same order behind an empty id 0, so numbering and layout must change
 * together. The two readers fill lists of TableGlyph and LvglCmap, which fontOfTables joins into a
 * BitmapFont. A TableGlyph only views the bitmap bytes, so these have to outlive it.
 */
#include "output/lvgl_font.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <map>
#include <optional>

#include "core/text_encoding.h"
#include "output/lvgl_compression.h"
#include "output/renderers.h"

namespace dotmold::output {

namespace {

// ---- the parts both forms share ---------------------------------------------

void putLevels(MsbBitWriter& out, const FontGlyph& glyph, int bpp, LvglCompression compression) {
    // Raw levels go out bpp bits at a time with no padding between rows, which is why the reader
    // in fontOfTables can treat a glyph as one run of width * height levels.
    if (compression == LvglCompression::None) {
        out.putLevels(glyph.levels, bpp);
        return;
    }
    // The two compressed forms differ only in the prefilter: Rle XORs each row with the one above,
    // RleNoPrefilter passes false here.
    putLvglCompressed(out, glyph.levels, glyph.width, bpp, compression == LvglCompression::Rle);
}

// Packs one glyph with a writer of its own, so its bitmap starts on a whole byte, as bitmap_index
// in the C font counts bytes. encodeLvglBinary calls putLevels directly instead, because there the
// pixels follow the glyph's fields without a gap.
std::vector<std::uint8_t> glyphBitmap(const FontGlyph& glyph, int bpp,
                                      LvglCompression compression) {
    MsbBitWriter out;
    putLevels(out, glyph, bpp, compression);
    return out.take();
}

// Checks the limits both writers rely on, so that they can cast widths, offsets and advances to
// their fields without testing them again. The first failing glyph ends the check and is named in
// the message.
Status fitsLvgl(const BitmapFont& font) {
    if (Status whole = checkBitmapFont(font); !whole.ok()) return whole;
    // Glyph ids start at 1, so 65,534 glyphs and the empty id 0 make 65,535 entries, and the
    // largest id still fits the 16 bits the binary cmap gives it.
    if (font.glyphs.size() > 65'534) {
        return Status::failure("an LVGL font holds at most 65,534 glyphs, not " +
                               std::to_string(font.glyphs.size()));
    }
    for (const FontGlyph& glyph : font.glyphs) {
        // Offsets have to fit a signed byte and box sides an unsigned one. The advance is in
        // sixteenths and has to fit 12 bits: 4095 is 255 15/16 pixels, 4096 would be 256 pixels.
        if (glyph.width > 255 || glyph.height > 255 || glyph.left < -128 || glyph.left > 127 ||
            glyph.bottom < -128 || glyph.bottom > 127 || glyph.sixteenths() < 0 ||
            glyph.sixteenths() >= 4096) {
            return Status::failure("the glyph of " + codeName(glyph.code) +
                                   " is too large for LVGL's glyph fields (a box up to 255, "
                                   "offsets -128 to 127, an advance under 256): choose a smaller "
                                   "size");
        }
    }
    return Status::success();
}

// LVGL decompresses 2, 3 and 4 bits a pixel (and, in LVGL 8, 8 too); like
// lv_font_conv, dotmold does not compress one bit a pixel.
Status fitsCompression(int bpp, LvglCompression compression, std::optional<LvglVersion> version) {
    // Uncompressed fonts pass at once, whatever their bpp, so the tests below concern compressed
    // ones only.
    if (compression == LvglCompression::None) return Status::success();
    if (bpp == 1) {
        return Status::failure(
            "LVGL's compressed fonts have 2, 4 or 8 bits a pixel, not 1: choose a grey bpp or "
            "no compression");
    }
    // The binary writer passes no version, since the same bytes may go to either one. A compressed
    // font of 8 bits a pixel is therefore refused only where LVGL 9 is named.
    if (bpp == 8 && version == LvglVersion::V9) {
        return Status::failure(
            "LVGL 9 decompresses fonts of 2 and 4 bits a pixel, not 8: choose bpp 4, LVGL 8 "
            "or no compression");
    }
    return Status::success();
}

// Vertical measures of the whole font in pixels. minY and maxY are the lowest and highest edges of
// the glyph boxes relative to the baseline; only the binary's head table uses them, so the readers
// pass 0 for both.
struct LineFacts {
    int lineHeight = 0;
    int baseLine = 0;  // rows from the line's bottom up to the baseline
    int minY = 0;
    int maxY = 0;
};

// Widens the font's own ascent and descent until its glyph boxes fit in the line. With ascent 12,
// descent 3 and a glyph whose bottom is -5, the base line becomes 5 and the line height 12 + 5 =
// 17.
LineFacts lineFacts(const BitmapFont& font) {
    int top = font.ascent;
    int below = font.descent;
    // Both start at 0, so minY is at most 0 and maxY at least 0 even when the glyphs all lie on
    // one side of the baseline, or there are none.
    int minY = 0, maxY = 0;
    for (const FontGlyph& glyph : font.glyphs) {
        // A glyph without pixels, such as a space, has no box to fit, and its offsets must not
        // stretch the line.
        if (glyph.width == 0 || glyph.height == 0) continue;
        top = std::max(top, glyph.top());
        below = std::max(below, -glyph.bottom);
        minY = std::min(minY, glyph.bottom);
        maxY = std::max(maxY, glyph.top());
    }
    return {top + below, below, minY, maxY};
}

// The codes in the font's own order, which is the order buildLvglCmaps numbers the glyphs in.
std::vector<char32_t> codesOf(const BitmapFont& font) {
    std::vector<char32_t> codes;
    for (const FontGlyph& glyph : font.glyphs) codes.push_back(glyph.code);
    return codes;
}

// The glyph id of each code the maps give, 0 where they give none.
std::map<char32_t, std::uint32_t> idsOfCmaps(const std::vector<LvglCmap>& cmaps) {
    // An ordered map, so fontOfTables gets the codes in ascending order whatever the order of the
    // cmaps. Where two cmaps give the same code, the later one wins.
    std::map<char32_t, std::uint32_t> ids;
    for (const LvglCmap& cmap : cmaps) {
        switch (cmap.type) {
            case LvglCmapType::Format0Tiny:
                // A tiny format 0 map has no list: code and id rise together. With a start of 0x41
                // and a first id of 5, the code 0x43 gets id 7.
                for (std::uint32_t k = 0; k < cmap.rangeLength; ++k) {
                    ids[cmap.rangeStart + k] = cmap.glyphIdStart + k;
                }
                break;
            case LvglCmapType::Format0Full:
                for (std::uint32_t k = 0; k < cmap.rangeLength && k < cmap.glyphIdOfs.size(); ++k) {
                    if (cmap.glyphIdOfs[k] != 0) {
                        ids[cmap.rangeStart + k] = cmap.glyphIdStart + cmap.glyphIdOfs[k];
                    }
                }
                break;
            case LvglCmapType::SparseTiny:
            case LvglCmapType::SparseFull:
                for (std::size_t k = 0; k < cmap.unicodeList.size(); ++k) {
                    // A tiny sparse map takes the position in unicodeList as the id offset; a full
                    // one looks the offset up at that position, with 0 where its list is shorter.
                    const std::uint32_t offset =
                        cmap.type == LvglCmapType::SparseTiny
                            ? static_cast<std::uint32_t>(k)
                            : (k < cmap.glyphIdOfs.size() ? cmap.glyphIdOfs[k] : 0);
                    ids[cmap.rangeStart + cmap.unicodeList[k]] = cmap.glyphIdStart + offset;
                }
                break;
        }
    }
    return ids;
}

// A glyph of the decoded tables: its box, offsets, advance and bitmap bits.
struct TableGlyph {
    // The advance in sixteenths of a pixel. Binary fonts that store whole pixels are scaled to
    // this before they get here.
    std::uint32_t sixteenths = 0;
    int width = 0, height = 0, left = 0, bottom = 0;
    // A view to the end of the bitmap data, not just to the end of this glyph: the length of a
    // compressed code is known only once it is decoded.
    std::span<const std::uint8_t> bitmap;
    std::size_t firstBit = 0;  // where in `bitmap` the glyph's pixels start
};

// Builds a font from the tables of either form. The character maps lead: an entry in `glyphs` that
// no code reaches is dropped, and one that two codes share is decoded for each of them. The index
// into `glyphs` is the glyph id, so the callers have to keep an entry for id 0.
Expected<BitmapFont> fontOfTables(const std::vector<TableGlyph>& glyphs,
                                  const std::vector<LvglCmap>& cmaps, int bpp, LineFacts line,
                                  LvglCompression compression) {
    BitmapFont font;
    font.bpp = bpp;
    // Undoes lineFacts: a line height of 17 with a base line of 5 gives ascent 12 and descent 5.
    font.ascent = line.lineHeight - line.baseLine;
    font.descent = line.baseLine;
    // The C form states no pixel size, so the line height serves as one; decodeLvglBinary replaces
    // it with the size from its head table.
    font.pixelSize = line.lineHeight;
    for (const auto& [code, id] : idsOfCmaps(cmaps)) {
        // Id 0 stands for "no glyph", so a code mapped to it is left out of the font.
        if (id == 0) continue;
        if (code > 0x10FFFF) {
            return Expected<BitmapFont>::failure("the character map gives a glyph to " +
                                                 codeName(code) + ", beyond Unicode's U+10FFFF");
        }
        // The id comes from the font's data and may point past the glyph list, so this has to
        // precede the lookup below.
        if (id >= glyphs.size()) {
            return Expected<BitmapFont>::failure(
                "the character map gives " + codeName(code) + " glyph id " + std::to_string(id) +
                ", but the font has " + std::to_string(glyphs.size()) + " glyph entries");
        }
        const TableGlyph& table = glyphs[id];
        // Keeps the advance small enough for the cast to int and for adding 8 when it is rounded.
        if (table.sixteenths >= (1U << 24)) {
            return Expected<BitmapFont>::failure("the glyph of " + codeName(code) + " advances " +
                                                 std::to_string(table.sixteenths) +
                                                 " sixteenths of a pixel, more than a font's line");
        }
        // The whole-pixel advance is rounded to the nearest, halves up: 135 sixteenths give 143 /
        // 16 = 8 pixels, 136 give 144 / 16 = 9. The exact sixteenths are kept beside it.
        FontGlyph glyph{code,
                        table.width,
                        table.height,
                        table.left,
                        table.bottom,
                        static_cast<int>((table.sixteenths + 8) / 16),
                        static_cast<int>(table.sixteenths),
                        {}};
        const std::size_t pixels = static_cast<std::size_t>(table.width) * table.height;
        // A compressed glyph cannot be measured before it is decoded, so decompressLvglGlyph
        // reports a code that runs past the data, and the size check further down is for raw
        // bitmaps alone.
        if (compression != LvglCompression::None) {
            Expected<std::vector<std::uint8_t>> levels =
                decompressLvglGlyph(table.bitmap, table.firstBit, table.width, table.height, bpp,
                                    compression == LvglCompression::Rle);
            if (!levels) {
                return Expected<BitmapFont>::failure("the glyph of " + codeName(code) + ": " +
                                                     levels.message());
            }
            glyph.levels = std::move(*levels);
            font.glyphs.push_back(std::move(glyph));
            continue;
        }
        // Counted in bits because a binary font's pixels need not start on a byte. Once this
        // holds, the reads in the loop below stay inside the data, and that is what lets them
        // dereference get() without a test.
        if (table.firstBit + pixels * static_cast<std::size_t>(bpp) > table.bitmap.size() * 8) {
            return Expected<BitmapFont>::failure(
                "the bitmap of " + codeName(code) + " (" + std::to_string(table.width) + "x" +
                std::to_string(table.height) + ") runs past the font's bitmap data");
        }
        MsbBitReader in(table.bitmap, table.firstBit);
        glyph.levels.reserve(pixels);
        for (std::size_t k = 0; k < pixels; ++k) {
            glyph.levels.push_back(static_cast<std::uint8_t>(*in.get(bpp)));
        }
        font.glyphs.push_back(std::move(glyph));
    }
    return font;
}

// ---- C source ----------------------------------------------------------------

std::string cmapTypeName(LvglCmapType type) {
    // The names readLvglSource looks for when it reads a cmaps entry back; a new type has to be
    // added in both places.
    switch (type) {
        case LvglCmapType::Format0Full:
            return "LV_FONT_FMT_TXT_CMAP_FORMAT0_FULL";
        case LvglCmapType::SparseFull:
            return "LV_FONT_FMT_TXT_CMAP_SPARSE_FULL";
        case LvglCmapType::Format0Tiny:
            return "LV_FONT_FMT_TXT_CMAP_FORMAT0_TINY";
        case LvglCmapType::SparseTiny:
            return "LV_FONT_FMT_TXT_CMAP_SPARSE_TINY";
    }
    return {};
}

std::string hexWord(unsigned value) {
    // Room for "0x", the eight digits of a 32-bit value and the closing zero, eleven characters in
    // all.
    char text[12];
    std::snprintf(text, sizeof text, "0x%X", value);
    return text;
}

// Names a character inside a C block comment, followed by the character itself where it can stand
// there. An asterisk or a slash could close or open a comment beside its neighbours, and
// surrogates have no UTF-8 form, so for these only the code name is written.
std::string characterComment(char32_t code) {
    std::string text = codeName(code);
    if (code >= 0x20 && code != 0x7F && code != '*' && code != '/' && code != '"' && code != '\\' &&
        !(code >= 0xD800 && code <= 0xDFFF)) {
        text += " \"" + utf8Of(code) + "\"";
    }
    return text;
}

// "    0x12, 0x34,\n", sixteen bytes a line, written straight into the text:
// nearly all of a font's text is these.
constexpr std::size_t kBytesALine = 16;
// Together with kLineTextSize this has to match what writeByteLines puts out to the character,
// because the text is sized from these constants before it is written.
constexpr std::size_t kByteTextSize = 6;  // " 0x12,"
constexpr std::size_t kLineTextSize = 4;  // "   " and "\n"

// The exact length of the text for `bytes` bytes, the line count rounded up. Twenty bytes take (20
// + 15) / 16 = 2 lines, so 2 * 4 + 20 * 6 = 128 characters; no bytes take none.
std::size_t byteLinesSize(std::size_t bytes) {
    return (bytes + kBytesALine - 1) / kBytesALine * kLineTextSize + bytes * kByteTextSize;
}

void writeByteLines(std::string& text, const std::vector<std::uint8_t>& bytes) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    // The text grows once to its final size and is then filled through a pointer. Nothing may
    // resize the string while `out` is in use, since that could move its characters.
    const std::size_t start = text.size();
    text.resize(start + byteLinesSize(bytes.size()));
    char* out = text.data() + start;
    for (std::size_t k = 0; k < bytes.size(); ++k) {
        if (k % kBytesALine == 0) out = std::copy_n("   ", 3, out);
        const std::uint8_t byte = bytes[k];
        *out++ = ' ';
        *out++ = '0';
        *out++ = 'x';
        *out++ = kDigits[byte >> 4];
        *out++ = kDigits[byte & 15];
        *out++ = ',';
        // A line ends after its sixteenth byte or after the last byte. As one test covers both, a
        // list of exactly 16 bytes gets a single newline, as byteLinesSize counts.
        if (k % kBytesALine == kBytesALine - 1 || k + 1 == bytes.size()) *out++ = '\n';
    }
}

// The text between `open` (as in "glyph_bitmap[] = {") and the next "};".
std::optional<std::string_view> bodyOf(std::string_view text, std::string_view open) {
    const std::size_t at = text.find(open);
    if (at == std::string_view::npos) return std::nullopt;
    // The search starts at the last character of `open`. If that is the brace itself, it is found
    // at once; with "cmaps[] =" the search goes on to the brace after it.
    const std::size_t start = text.find('{', at + open.size() - 1);
    const std::size_t end = text.find("};", start);
    // A missing brace makes `start` npos, and the search for the end then finds nothing either, so
    // both cases come back as nullopt.
    if (start == std::string_view::npos || end == std::string_view::npos) return std::nullopt;
    return text.substr(start + 1, end - start - 1);
}

// Copies the text without its block comments, so that digits, braces or field names inside them
// are not taken for data. Line comments that begin with two slashes stay in.
std::string withoutComments(std::string_view text) {
    std::string plain;
    std::size_t at = 0;
    while (at < text.size()) {
        if (text.substr(at, 2) == "/*") {
            const std::size_t end = text.find("*/", at + 2);
            // A comment that is not closed swallows the rest of the text.
            if (end == std::string_view::npos) break;
            at = end + 2;
            // A space takes the comment's place, so that the words on either side of it do not
            // join into one.
            plain += ' ';
            continue;
        }
        plain += text[at++];
    }
    return plain;
}

// Reads one decimal or hexadecimal number at `at`, after spaces and an optional minus: " -0x1F"
// gives -31. What follows the digits is ignored, and nullopt means there were none.
std::optional<long> numberAt(std::string_view text, std::size_t at) {
    while (at < text.size() && text[at] == ' ') ++at;
    bool negative = false;
    if (at < text.size() && text[at] == '-') {
        negative = true;
        ++at;
    }
    int base = 10;
    if (text.substr(at, 2) == "0x" || text.substr(at, 2) == "0X") {
        base = 16;
        at += 2;
    }
    long value = 0;
    std::size_t digits = 0;
    // Stops after twelve digits, which in hexadecimal are 48 bits; the digits beyond them are left
    // unread.
    while (at < text.size() && digits < 12) {
        const char c = text[at];
        int digit = -1;
        if (c >= '0' && c <= '9') digit = c - '0';
        if (base == 16 && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        if (base == 16 && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        if (digit < 0) break;
        value = value * base + digit;
        ++digits;
        ++at;
    }
    if (digits == 0) return std::nullopt;
    return negative ? -value : value;
}

// Every number of a list such as "0x1f, 12, 0x0".
std::vector<long> numbersOf(std::string_view text) {
    // Comments have to go first: the glyph names in a bitmap's comments hold digits that would
    // otherwise be read as bytes.
    const std::string plain = withoutComments(text);
    std::vector<long> numbers;
    std::size_t at = 0;
    while (at < plain.size()) {
        const char c = plain[at];
        if ((c >= '0' && c <= '9') || c == '-') {
            const std::optional<long> value = numberAt(plain, at);
            if (value) numbers.push_back(*value);
            // numberAt does not say where it stopped, so the number is stepped over here by its
            // characters. Without this, "0x1f" would give 31 and then a stray 1 from the digit
            // after the x.
            ++at;
            while (at < plain.size() && ((plain[at] >= '0' && plain[at] <= '9') ||
                                         (plain[at] >= 'a' && plain[at] <= 'f') ||
                                         (plain[at] >= 'A' && plain[at] <= 'F') ||
                                         plain[at] == 'x' || plain[at] == 'X')) {
                ++at;
            }
            continue;
        }
        ++at;
    }
    return numbers;
}

// The value after ".key =" in text, from `from` on.
std::optional<long> fieldOf(std::string_view text, std::string_view key) {
    // The dot in front and the " =" behind make the match exact: "bpp" does not match a longer
    // field that only ends or begins with it. A field written without the space before the equals
    // sign is not found.
    const std::string pattern = "." + std::string(key) + " =";
    const std::size_t at = text.find(pattern);
    if (at == std::string_view::npos) return std::nullopt;
    return numberAt(text, at + pattern.size());
}

// As fieldOf, but for values that are names, such as a list or a cmap type. The word ends at a
// comma, space, newline or closing brace, and a missing field gives an empty string.
std::string fieldWord(std::string_view text, std::string_view key) {
    const std::string pattern = "." + std::string(key) + " =";
    const std::size_t at = text.find(pattern);
    if (at == std::string_view::npos) return {};
    std::size_t start = at + pattern.size();
    while (start < text.size() && text[start] == ' ') ++start;
    std::size_t end = start;
    while (end < text.size() && text[end] != ',' && text[end] != '\n' && text[end] != ' ' &&
           text[end] != '}') {
        ++end;
    }
    return std::string(text.substr(start, end - start));
}

// The "{ ... }" items of a table body, each as text.
std::vector<std::string_view> itemsOf(std::string_view body) {
    // The items are views into `body`, so its text has to outlive them. They may not hold braces
    // of their own, as an item ends at the first closing one; an item left open is dropped.
    std::vector<std::string_view> items;
    std::size_t at = 0;
    while (true) {
        const std::size_t open = body.find('{', at);
        if (open == std::string_view::npos) return items;
        const std::size_t close = body.find('}', open);
        if (close == std::string_view::npos) return items;
        items.push_back(body.substr(open + 1, close - open - 1));
        at = close + 1;
    }
}

// ---- binary --------------------------------------------------------------------

void putLittle(std::vector<std::uint8_t>& bytes, std::uint32_t value, int size) {
    // The lowest byte goes first, so 0x1234 in two bytes becomes 34 12. Higher bytes are cut off
    // without notice, which lets negative values be passed as their unsigned form.
    for (int i = 0; i < size; ++i) bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

void padTo4(std::vector<std::uint8_t>& bytes) {
    while (bytes.size() % 4 != 0) bytes.push_back(0);
}

// A table: its length (itself included), its name, its content, padded.
std::vector<std::uint8_t> table(const char* name, std::vector<std::uint8_t> content) {
    // Padding comes before the length is taken, so the length counts it and the next table starts
    // on a multiple of four. Ten bytes of content are padded to twelve and make a table of 20
    // bytes.
    padTo4(content);
    std::vector<std::uint8_t> bytes;
    bytes.reserve(8 + content.size());
    putLittle(bytes, static_cast<std::uint32_t>(content.size() + 8), 4);
    // Copies exactly four characters, so `name` must have at least that many.
    bytes.insert(bytes.end(), name, name + 4);
    bytes.insert(bytes.end(), content.begin(), content.end());
    return bytes;
}

// The bits needed to hold `largest`: 255 takes 8, 256 takes 9 and 0 takes none, which is why the
// callers raise the result to at least 1.
int unsignedBits(unsigned largest) {
    int bits = 0;
    while (bits < 32 && (largest >> bits) != 0) ++bits;
    return bits;
}

// The narrowest two's complement width that holds both ends. For -3 and 5, three bits reach only
// from -4 to 3, so the result is four, which reach from -8 to 7. It starts at one bit, which holds
// 0 and -1.
int signedBits(int smallest, int largest) {
    int bits = 1;
    while (smallest < -(1 << (bits - 1)) || largest > (1 << (bits - 1)) - 1) ++bits;
    return bits;
}

// Reads from the highest byte down, so the bytes 34 12 give 0x1234. It does not check the range:
// the caller has to know that at + size lies within `bytes`.
std::uint32_t little(std::span<const std::uint8_t> bytes, std::size_t at, int size) {
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = value << 8 | bytes[at + static_cast<std::size_t>(i)];
    return value;
}

// Where a table lies in the font. The length counts the table's own eight bytes of length and
// name, so start + length is where the next table begins.
struct TableSpan {
    std::size_t start = 0;  // the table's first byte (its length)
    std::size_t length = 0;
};

// Finds the named table at a known place rather than searching for it. After success the whole
// table lies within `bytes`, and decodeLvglBinary then checks its offsets only against the table's
// length.
Expected<TableSpan> tableAt(std::span<const std::uint8_t> bytes, std::size_t at,
                            std::string_view name) {
    using Span = Expected<TableSpan>;
    // Has to come before the length and the name are read; it also keeps the subtraction from `at`
    // below from wrapping round.
    if (at + 8 > bytes.size()) {
        return Span::failure("the font ends at byte " + std::to_string(bytes.size()) +
                             " before its " + std::string(name) + " table");
    }
    const std::size_t length = little(bytes, at, 4);
    if (std::string_view(reinterpret_cast<const char*>(bytes.data() + at + 4), 4) != name) {
        return Span::failure("expected the " + std::string(name) + " table at byte " +
                             std::to_string(at));
    }
    if (length < 8 || length > bytes.size() - at) {
        return Span::failure("the " + std::string(name) + " table claims " +
                             std::to_string(length) + " bytes, which the font does not hold");
    }
    return TableSpan{at, length};
}

}  // namespace

// Splits the codes into maps: long runs of consecutive codes become tiny format 0 maps, and what
// lies between them is gathered in tiny sparse ones. The codes have to ascend, since offsets are
// unsigned differences from a map's first code. Glyph k of the font gets id k + 1, as the maps are
// built in order and the ids follow on without gaps.
std::vector<LvglCmap> buildLvglCmaps(const std::vector<char32_t>& codes) {
    std::vector<LvglCmap> cmaps;
    std::uint32_t id = 1;
    std::size_t k = 0;
    LvglCmap sparse;
    // Ends the sparse map being gathered, if there is one. Only here does `id` move past its
    // glyphs, so it has to run before another map takes its first id.
    const auto closeSparse = [&] {
        if (sparse.unicodeList.empty()) return;
        // The range reaches to the last code listed: 0x41, 0x43 and 0x50 in one map are listed as
        // 0, 2 and 15, with a range length of 16.
        sparse.rangeLength = sparse.unicodeList.back() + 1U;
        cmaps.push_back(sparse);
        id += static_cast<std::uint32_t>(sparse.unicodeList.size());
        sparse = LvglCmap{};
    };
    while (k < codes.size()) {
        std::size_t run = 1;
        while (k + run < codes.size() && codes[k + run] == codes[k] + run && run < 65'535) ++run;
        if (run >= kLvglFormat0MinRun) {
            // The codes gathered so far come before this run, so their map has to be closed first;
            // otherwise both would start at the same id.
            closeSparse();
            cmaps.push_back(
                {codes[k], static_cast<std::uint32_t>(run), id, {}, {}, LvglCmapType::Format0Tiny});
            id += static_cast<std::uint32_t>(run);
            k += run;
            continue;
        }
        // An offset of at most 0xFFFE keeps the range length, which is one more, within 16 bits. A
        // code further away starts a new sparse map.
        if (!sparse.unicodeList.empty() && codes[k] - sparse.rangeStart > 0xFFFE) closeSparse();
        if (sparse.unicodeList.empty()) {
            sparse.rangeStart = codes[k];
            sparse.glyphIdStart = id;
            sparse.type = LvglCmapType::SparseTiny;
        }
        sparse.unicodeList.push_back(static_cast<std::uint16_t>(codes[k] - sparse.rangeStart));
        // Moves on by one code only, even within a short run; the next round measures the run
        // again from there.
        ++k;
    }
    closeSparse();
    return cmaps;
}

namespace {

// Where each glyph's bitmap starts, and last the bitmap's size.
std::vector<std::uint64_t> bitmapOffsets(const BitmapFont& font, LvglCompression compression) {
    // Has one entry more than the font has glyphs. Starts do not fall from one glyph to the next,
    // as sizes are only added up.
    std::vector<std::uint64_t> offsets{0};
    for (const FontGlyph& glyph : font.glyphs) {
        if (compression != LvglCompression::None) {
            // The size of a compressed glyph is known only by coding it, so this costs as much as
            // rendering all the bitmaps.
            offsets.push_back(offsets.back() + glyphBitmap(glyph, font.bpp, compression).size());
            continue;
        }
        const std::uint64_t bits = static_cast<std::uint64_t>(glyph.width) *
                                   static_cast<std::uint64_t>(glyph.height) *
                                   static_cast<std::uint64_t>(font.bpp);
        // The raw size needs no packing: a glyph of 5 x 7 pixels at 2 bits has 70 bits, which take
        // (70 + 7) / 8 = 9 bytes. This has to agree with the padding of MsbBitWriter::take().
        offsets.push_back(offsets.back() + (bits + 7) / 8);
    }
    return offsets;
}

// The last entry is the end, not a glyph's start.
bool startsPastCompactIndex(const std::vector<std::uint64_t>& offsets) {
    // Starts do not fall, so the last glyph's is the largest and testing it is enough. 1,048,575
    // is the last start that fits 20 bits; the bitmap itself may reach further. With no glyphs
    // there is only the entry 0, and the answer is no.
    return offsets.size() > 1 && offsets[offsets.size() - 2] >= (1U << 20);
}

}  // namespace

bool lvglNeedsLarge(const BitmapFont& font, LvglCompression compression) {
    return startsPastCompactIndex(bitmapOffsets(font, compression));
}

// Adds up the bitmap, the glyph descriptions and the character maps. The lists of a map count two
// bytes an entry on top of its 20. For 95 glyphs in one run without lists, that is 8 * 96 + 20 =
// 788 bytes beside the bitmap.
std::uint64_t lvglFontDeviceBytes(const BitmapFont& font, LvglCompression compression) {
    const std::vector<std::uint64_t> offsets = bitmapOffsets(font, compression);
    const std::uint64_t bitmap = offsets.back();
    // A font past the compact index is read with the larger descriptions for all of its glyphs, so
    // the size doubles for the whole table and not just for the glyphs that lie beyond.
    const std::uint64_t descriptor = startsPastCompactIndex(offsets) ? 16 : 8;
    std::uint64_t maps = 0;
    for (const LvglCmap& cmap : buildLvglCmaps(codesOf(font))) {
        maps += 20 + 2 * cmap.unicodeList.size() + 2 * cmap.glyphIdOfs.size();
    }
    // The extra description is the one for id 0, which both forms carry.
    return bitmap + descriptor * (font.glyphs.size() + 1) + maps;
}

// Writes the font as one C file. The parts come in the order C needs them: bitmap, glyph
// descriptions and code lists before the cmaps, and these before font_dsc and the lv_font_t that
// point to them. The array and field names, with their spaces, are also what readLvglSource
// searches for.
Expected<std::string> renderLvglSource(const BitmapFont& font, const LvglSourceOptions& options) {
    if (Status suited = fitsLvgl(font); !suited.ok()) return suited;
    if (Status suited = fitsCompression(font.bpp, options.compression, options.version);
        !suited.ok()) {
        return suited;
    }
    const std::string& name = options.name;
    const bool v8 = options.version == LvglVersion::V8;
    std::string text = "/*\n";
    // The comment lines go into a C block comment as they are, so none of them may contain the
    // characters that end one.
    for (const std::string& comment : options.comments) text += " * " + comment + "\n";
    text += " */\n\n";
    text +=
        "#ifdef LV_LVGL_H_INCLUDE_SIMPLE\n#include \"lvgl.h\"\n#else\n#include \"lvgl/lvgl.h\"\n"
        "#endif\n\n";
    // LVGL's own fonts are switched on and off by their name in capitals.
    std::string guard;
    for (char c : name) guard += static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    // A name without small letters would equal its own guard, and defining the guard as 1 would
    // then replace the font variable's name with 1. So FONT_14 gets the guard FONT_14_ENABLED,
    // while font_14 simply gets FONT_14.
    if (guard == name) guard += "_ENABLED";
    text += "#ifndef " + guard + "\n#define " + guard + " 1\n#endif\n\n#if " + guard + "\n\n";

    // The bitmaps, each glyph on its own lines.
    const LvglCompression compression = options.compression;
    // Packed once and kept: the offsets are worked out from the sizes, and the bytes are written
    // out further down.
    std::vector<std::vector<std::uint8_t>> bitmaps;
    std::vector<std::uint64_t> offsets{0};
    for (const FontGlyph& glyph : font.glyphs) {
        bitmaps.push_back(glyphBitmap(glyph, font.bpp, compression));
        offsets.push_back(offsets.back() + bitmaps.back().size());
    }
    // Room for the whole text at once: its bitmap lines, and about a glyph's
    // comment, description and code a glyph.
    std::size_t bitmapText = 0;
    for (const std::vector<std::uint8_t>& bitmap : bitmaps)
        bitmapText += byteLinesSize(bitmap.size());
    text.reserve(text.size() + bitmapText + 200 * font.glyphs.size() + 4096);
    if (offsets.back() > 0xFFFF'FFFFU) {
        return Expected<std::string>::failure(
            "the glyphs' bitmaps take " + std::to_string(offsets.back()) +
            " bytes, more than an LVGL font's 32-bit bitmap_index reaches: choose fewer "
            "characters or a smaller size or bpp");
    }
    // The font cannot switch LVGL's index size itself, so the C file stops the build with a
    // message that says which setting it needs.
    if (startsPastCompactIndex(offsets)) {
        text +=
            "/* The bitmap passes 1 MB, as far as the 20-bit bitmap_index of LVGL's compact\n"
            " * glyph descriptions reaches: LVGL reads this font with the 32-bit ones. */\n"
            "#if !LV_FONT_FMT_TXT_LARGE\n#error \"" +
            name +
            ": set LV_FONT_FMT_TXT_LARGE to 1 in lv_conf.h (the font's bitmap passes 1 MB)\"\n"
            "#endif\n\n";
    }
    if (compression == LvglCompression::None) {
        text += "/* The glyphs' bitmaps, " + std::to_string(font.bpp) +
                " bits a pixel, rows not padded */\n";
    } else {
        text +=
            "/* LVGL draws compressed bitmaps only where lv_conf.h enables them. */\n"
            "#if !LV_USE_FONT_COMPRESSED\n#error \"" +
            name +
            ": set LV_USE_FONT_COMPRESSED to 1 in lv_conf.h (the font's bitmaps are "
            "compressed)\"\n#endif\n\n";
        text += "/* The glyphs' bitmaps, " + std::to_string(font.bpp) + " bits a pixel, " +
                (compression == LvglCompression::Rle ? "each row XORed with the one above, " : "") +
                "run-length coded */\n";
    }
    text += "static LV_ATTRIBUTE_LARGE_CONST const uint8_t glyph_bitmap[] = {\n";
    for (std::size_t k = 0; k < font.glyphs.size(); ++k) {
        // Blank glyphs have no lines here, though they still get a description below; their offset
        // equals the start of the next glyph.
        if (bitmaps[k].empty()) continue;
        text += "    /* ";
        text += characterComment(font.glyphs[k].code);
        text += " */\n";
        writeByteLines(text, bitmaps[k]);
    }
    // If no glyph has any pixels, the array would be empty, which standard C does not allow, so it
    // gets one unused byte.
    if (offsets.back() == 0) text += "    0x00,\n";
    text += "};\n\n";

    text += "/* Each glyph's place in the bitmap, advance (1/16 pixel), box and offsets */\n";
    text += "static const lv_font_fmt_txt_glyph_dsc_t glyph_dsc[] = {\n";
    text +=
        "    {.bitmap_index = 0, .adv_w = 0, .box_w = 0, .box_h = 0, .ofs_x = 0, .ofs_y = 0} "
        "/* id 0: none */,\n";
    // One line a glyph, appended piece by piece.
    const auto field = [&text](std::string_view name, long long value) {
        char digits[24];
        text += name;
        text.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
    };
    // The description at place k + 1 belongs to glyph k, because the line for id 0 was written
    // first. That is the id buildLvglCmaps gives this glyph.
    for (std::size_t k = 0; k < font.glyphs.size(); ++k) {
        const FontGlyph& glyph = font.glyphs[k];
        field("    {.bitmap_index = ", static_cast<long long>(offsets[k]));
        field(", .adv_w = ", glyph.sixteenths());
        field(", .box_w = ", glyph.width);
        field(", .box_h = ", glyph.height);
        field(", .ofs_x = ", glyph.left);
        field(", .ofs_y = ", glyph.bottom);
        text += "} /* ";
        text += codeName(glyph.code);
        text += " */,\n";
    }
    text += "};\n\n";

    const std::vector<LvglCmap> cmaps = buildLvglCmaps(codesOf(font));
    for (std::size_t k = 0; k < cmaps.size(); ++k) {
        // Only sparse maps have a list. The list is numbered by its map's place in `cmaps`, so the
        // numbers may skip, and the loop below forms the same name from the same index.
        if (cmaps[k].unicodeList.empty()) continue;
        text += "static const uint16_t unicode_list_" + std::to_string(k) + "[] = {\n";
        for (std::size_t at = 0; at < cmaps[k].unicodeList.size(); at += 8) {
            text += "   ";
            for (std::size_t i = at; i < std::min(at + 8, cmaps[k].unicodeList.size()); ++i) {
                text += " " + hexWord(cmaps[k].unicodeList[i]) + ",";
            }
            text += "\n";
        }
        text += "};\n\n";
    }
    text += "/* Characters to glyph ids */\nstatic const lv_font_fmt_txt_cmap_t cmaps[] = {\n";
    for (std::size_t k = 0; k < cmaps.size(); ++k) {
        const LvglCmap& cmap = cmaps[k];
        const bool sparse = !cmap.unicodeList.empty();
        text += "    {.range_start = " + std::to_string(cmap.rangeStart) +
                ", .range_length = " + std::to_string(cmap.rangeLength) +
                ", .glyph_id_start = " + std::to_string(cmap.glyphIdStart) +
                ",\n     .unicode_list = " +
                (sparse ? "unicode_list_" + std::to_string(k) : std::string("NULL")) +
                ", .glyph_id_ofs_list = NULL, .list_length = " +
                std::to_string(cmap.unicodeList.size()) + ", .type = " + cmapTypeName(cmap.type) +
                "},\n";
    }
    // A font without glyphs has no maps, but the array still needs an entry. This one covers a
    // range of length 0, so it matches no code; .cmap_num below counts it by taking at least 1.
    if (cmaps.empty()) {
        text +=
            "    {.range_start = 0, .range_length = 0, .glyph_id_start = 0, .unicode_list = NULL,\n"
            "     .glyph_id_ofs_list = NULL, .list_length = 0, .type = "
            "LV_FONT_FMT_TXT_CMAP_FORMAT0_TINY},\n";
    }
    text += "};\n\n";

    // The cache is written for LVGL 8 only, both here and as the .cache field of font_dsc; the two
    // have to stay together.
    if (v8) text += "static lv_font_fmt_txt_glyph_cache_t cache;\n\n";
    text += "static const lv_font_fmt_txt_dsc_t font_dsc = {\n";
    text += "    .glyph_bitmap = glyph_bitmap,\n    .glyph_dsc = glyph_dsc,\n    .cmaps = cmaps,\n";
    text += "    .kern_dsc = NULL,\n    .kern_scale = 0,\n";
    text += "    .cmap_num = " + std::to_string(std::max<std::size_t>(cmaps.size(), 1)) + ",\n";
    text += "    .bpp = " + std::to_string(font.bpp) + ",\n";
    // The number is the enum's own value, so the values of LvglCompression are part of the font's
    // format and must not be renumbered.
    text += "    .kern_classes = 0,\n    .bitmap_format = " +
            std::to_string(static_cast<int>(compression)) + ",\n";
    if (v8) text += "    .cache = &cache,\n";
    text += "};\n\n";

    const LineFacts line = lineFacts(font);
    text += "const lv_font_t " + name + " = {\n";
    text += "    .get_glyph_dsc = lv_font_get_glyph_dsc_fmt_txt,\n";
    text += "    .get_glyph_bitmap = lv_font_get_bitmap_fmt_txt,\n";
    text += "    .line_height = " + std::to_string(line.lineHeight) + ",\n";
    text += "    .base_line = " + std::to_string(line.baseLine) + ",\n";
    text += "    .subpx = LV_FONT_SUBPX_NONE,\n";
    text += "    .underline_position = -1,\n    .underline_thickness = 1,\n";
    text += "    .dsc = &font_dsc,\n";
    // Within LVGL 8 the field is kept for 8.2 and later by the C file itself, as the option names
    // only the major version.
    if (v8) text += "#if LV_VERSION_CHECK(8, 2, 0)\n";
    text += "    .fallback = NULL,\n";
    if (v8) text += "#endif\n";
    text += "    .user_data = NULL,\n};\n\n#endif /* " + guard + " */\n";
    return text;
}

// A quick test by the name of the glyph description type, which the C form has to use. It does not
// promise that readLvglSource can read the text.
bool holdsLvglFont(std::string_view text) {
    return text.find("lv_font_fmt_txt_glyph_dsc_t") != std::string_view::npos;
}

// Gives the compression without reading the whole font. A missing font_dsc, a missing field or an
// unknown number all count as None here, while readLvglSource fails on an unknown number.
LvglCompression lvglSourceCompression(std::string_view text) {
    const std::optional<std::string_view> fontDsc = bodyOf(text, "font_dsc = {");
    const long format = fontDsc ? fieldOf(*fontDsc, "bitmap_format").value_or(0) : 0;
    return format == 1 || format == 2 ? static_cast<LvglCompression>(format)
                                      : LvglCompression::None;
}

// Reads the C form by searching for its arrays and fields as text; nothing is preprocessed or
// evaluated. The arrays are found by the names LVGL's converter and renderLvglSource give them,
// and the fields by name, so their order within an entry does not matter.
Expected<BitmapFont> readLvglSource(std::string_view text) {
    using Font = Expected<BitmapFont>;
    const std::optional<std::string_view> bitmapBody = bodyOf(text, "glyph_bitmap[] = {");
    const std::optional<std::string_view> dscBody = bodyOf(text, "glyph_dsc[] = {");
    const std::optional<std::string_view> cmapBody = bodyOf(text, "cmaps[] =");
    const std::optional<std::string_view> fontDsc = bodyOf(text, "font_dsc = {");
    if (!bitmapBody || !dscBody || !cmapBody || !fontDsc) {
        return Font::failure(
            "an LVGL font has glyph_bitmap[], glyph_dsc[], cmaps[] and font_dsc; one is missing "
            "or not closed with \"};\"");
    }
    const std::optional<long> bpp = fieldOf(*fontDsc, "bpp");
    if (!bpp || (*bpp != 1 && *bpp != 2 && *bpp != 4 && *bpp != 8)) {
        return Font::failure("font_dsc gives no .bpp of 1, 2, 4 or 8 (3 is not read)");
    }
    // The field may be absent, which means raw bitmaps.
    const long bitmapFormat = fieldOf(*fontDsc, "bitmap_format").value_or(0);
    if (bitmapFormat < 0 || bitmapFormat > 2) {
        return Font::failure("font_dsc gives .bitmap_format " + std::to_string(bitmapFormat) +
                             "; 0 (raw), 1 and 2 (compressed) are read");
    }
    // Has to be complete before the glyphs are read: they hold spans into it, and adding a byte
    // later could move the data from under them.
    std::vector<std::uint8_t> bitmap;
    for (long value : numbersOf(*bitmapBody)) {
        if (value < 0 || value > 0xFF)
            return Font::failure("glyph_bitmap holds a value above 0xFF");
        bitmap.push_back(static_cast<std::uint8_t>(value));
    }
    std::vector<TableGlyph> glyphs;
    // The items below are views into this text, so it is held in a variable for as long as the
    // loop runs.
    const std::string dscText = withoutComments(*dscBody);
    for (std::string_view item : itemsOf(dscText)) {
        const std::optional<long> index = fieldOf(item, "bitmap_index");
        const std::optional<long> advance = fieldOf(item, "adv_w");
        const std::optional<long> width = fieldOf(item, "box_w");
        const std::optional<long> height = fieldOf(item, "box_h");
        const std::optional<long> left = fieldOf(item, "ofs_x");
        const std::optional<long> bottom = fieldOf(item, "ofs_y");
        // The first failing test ends the check, so the values are read only once all six are
        // known to be there. An index equal to the bitmap's size passes, because a blank glyph at
        // the end of the font starts exactly there.
        if (!index || !advance || !width || !height || !left || !bottom || *index < 0 ||
            *advance < 0 || *width < 0 || *height < 0 || *width > 255 || *height > 255 ||
            static_cast<std::size_t>(*index) > bitmap.size()) {
            return Font::failure("glyph_dsc entry " + std::to_string(glyphs.size()) +
                                 " lacks a field or lies outside glyph_bitmap");
        }
        // The span runs from the glyph's start to the end of the whole bitmap, and firstBit stays
        // 0, since glyphs in the C form start on a byte. fontOfTables checks that the pixels fit.
        glyphs.push_back(
            {static_cast<std::uint32_t>(*advance), static_cast<int>(*width),
             static_cast<int>(*height), static_cast<int>(*left), static_cast<int>(*bottom),
             std::span<const std::uint8_t>(bitmap).subspan(static_cast<std::size_t>(*index))});
    }
    // Keep the text of the lists the cmaps name.
    const std::string cmapText = withoutComments(*cmapBody);
    std::vector<LvglCmap> cmaps;
    std::size_t at = 0;
    // An entry is taken from its .range_start to the end of its .type value, so .type has to come
    // last of the fields that are read. Braces play no part, and entries may spread over several
    // lines.
    while ((at = cmapText.find(".range_start", at)) != std::string::npos) {
        const std::size_t end = cmapText.find(".type", at);
        if (end == std::string::npos) return Font::failure("a cmaps entry has no .type");
        const std::size_t stop = cmapText.find_first_of(",}", end);
        const std::size_t from = at == 0 ? 0 : at - 1;  // the body may start with the field
        const std::string_view item = std::string_view(cmapText).substr(from, stop - from);
        at = stop;
        LvglCmap cmap;
        cmap.rangeStart = static_cast<std::uint32_t>(fieldOf(item, "range_start").value_or(0));
        cmap.rangeLength = static_cast<std::uint32_t>(fieldOf(item, "range_length").value_or(0));
        cmap.glyphIdStart = static_cast<std::uint32_t>(fieldOf(item, "glyph_id_start").value_or(0));
        const std::string type = fieldWord(item, "type");
        // The place in this list is cast to LvglCmapType below, so the order has to follow the
        // enum's values, the same ones the binary form stores as a byte.
        const std::vector<std::string> names = {
            "LV_FONT_FMT_TXT_CMAP_FORMAT0_FULL", "LV_FONT_FMT_TXT_CMAP_SPARSE_FULL",
            "LV_FONT_FMT_TXT_CMAP_FORMAT0_TINY", "LV_FONT_FMT_TXT_CMAP_SPARSE_TINY"};
        const auto kind = std::find(names.begin(), names.end(), type);
        if (kind == names.end())
            return Font::failure("a cmaps entry has the unknown .type " + type);
        cmap.type = static_cast<LvglCmapType>(kind - names.begin());
        // Follows a field such as .unicode_list to the array it names and reads its numbers. NULL
        // or a missing field gives an empty list; nullopt means the array is missing or holds a
        // value that does not fit 16 bits.
        const auto listOf =
            [&](const std::string& field) -> std::optional<std::vector<std::uint16_t>> {
            const std::string list = fieldWord(item, field);
            if (list.empty() || list == "NULL") return std::vector<std::uint16_t>{};
            // Code lists are arrays of 16-bit values, while id offsets may be stored as bytes, so
            // both element types are tried.
            const std::optional<std::string_view> body =
                bodyOf(text, "uint16_t " + list + "[] = {").has_value()
                    ? bodyOf(text, "uint16_t " + list + "[] = {")
                    : bodyOf(text, "uint8_t " + list + "[] = {");
            if (!body) return std::nullopt;
            std::vector<std::uint16_t> values;
            for (long value : numbersOf(*body)) {
                if (value < 0 || value > 0xFFFF) return std::nullopt;
                values.push_back(static_cast<std::uint16_t>(value));
            }
            return values;
        };
        const std::optional<std::vector<std::uint16_t>> unicode = listOf("unicode_list");
        const std::optional<std::vector<std::uint16_t>> ofs = listOf("glyph_id_ofs_list");
        if (!unicode || !ofs) return Font::failure("a list a cmaps entry names is missing");
        cmap.unicodeList = *unicode;
        cmap.glyphIdOfs = *ofs;
        cmaps.push_back(std::move(cmap));
    }
    // Searched for in the whole text, because the lv_font_t that holds them bears the font's own
    // name, which is not known here. Either one counts as 0 if it is missing.
    const std::optional<long> lineHeight = fieldOf(text, "line_height");
    const std::optional<long> baseLine = fieldOf(text, "base_line");
    LineFacts line{static_cast<int>(lineHeight.value_or(0)), static_cast<int>(baseLine.value_or(0)),
                   0, 0};
    return fontOfTables(glyphs, cmaps, static_cast<int>(*bpp), line,
                        static_cast<LvglCompression>(bitmapFormat));
}

// Writes the binary form. The glyphs are packed first, since the head table states field widths
// and an offset size that depend on them; the tables are joined only at the end. If the font does
// not fit, it returns before needsLarge is written.
Expected<std::vector<std::uint8_t>> encodeLvglBinary(const BitmapFont& font,
                                                     LvglCompression compression,
                                                     bool* needsLarge) {
    if (Status suited = fitsLvgl(font); !suited.ok()) return suited;
    if (Status suited = fitsCompression(font.bpp, compression, std::nullopt); !suited.ok()) {
        return suited;
    }
    const LineFacts line = lineFacts(font);
    int minXY = 0, maxXY = 0;
    unsigned widest = 0, largestAdvance = 0;
    for (const FontGlyph& glyph : font.glyphs) {
        // Both offsets share one field width and both box sides another, so their extremes are
        // gathered together.
        minXY = std::min({minXY, glyph.left, glyph.bottom});
        maxXY = std::max({maxXY, glyph.left, glyph.bottom});
        widest = std::max(
            {widest, static_cast<unsigned>(glyph.width), static_cast<unsigned>(glyph.height)});
        largestAdvance = std::max(largestAdvance, static_cast<unsigned>(glyph.sixteenths()));
    }
    const int xyBits = signedBits(minXY, maxXY);
    const int whBits = std::max(1, unsignedBits(widest));
    // At least one bit, because a width of 0 tells a reader such as decodeLvglBinary that glyphs
    // have no advance of their own and take the default one.
    const int advanceBits = std::max(1, unsignedBits(largestAdvance));

    // glyf: id 0 has no bytes.
    std::vector<std::uint8_t> glyf;
    // Offsets count from the start of the glyf table, whose length and name take the first eight
    // bytes. Id 0 has no data, so it and the first glyph both point to 8.
    std::vector<std::uint32_t> offsets{8};
    // Where each bitmap starts once LVGL holds them on whole bytes, as in a C
    // font: a glyph's code has the same bits wherever it starts.
    std::vector<std::uint64_t> bitmapStarts{0};
    // The bits in front of each glyph's pixels, the same for the whole font: with 12 bits of
    // advance, 5 for an offset and 5 for a box side, 12 + 10 + 10 = 32.
    const std::size_t fieldBits = static_cast<std::size_t>(advanceBits + 2 * xyBits + 2 * whBits);
    for (const FontGlyph& glyph : font.glyphs) {
        offsets.push_back(static_cast<std::uint32_t>(glyf.size() + 8));
        MsbBitWriter bits;
        // The order of these five fields is fixed by the format, and decodeLvglBinary reads them
        // back in the same order.
        bits.put(static_cast<unsigned>(glyph.sixteenths()), advanceBits);
        // Keeps the low xyBits bits of the two's complement form: -3 in 5 bits is 29, which
        // getSigned turns back into -3.
        bits.put(static_cast<unsigned>(glyph.left) & ((1U << xyBits) - 1), xyBits);
        bits.put(static_cast<unsigned>(glyph.bottom) & ((1U << xyBits) - 1), xyBits);
        bits.put(static_cast<unsigned>(glyph.width), whBits);
        bits.put(static_cast<unsigned>(glyph.height), whBits);
        putLevels(bits, glyph, font.bpp, compression);
        // Counts the pixel bits alone and rounds them up to bytes. With 32 field bits and 102 bits
        // in all, the pixels take (70 + 7) / 8 = 9 bytes, the same as in bitmapOffsets.
        bitmapStarts.push_back(bitmapStarts.back() + (bits.bitCount() - fieldBits + 7) / 8);
        const std::vector<std::uint8_t> data = bits.take();
        glyf.insert(glyf.end(), data.begin(), data.end());
    }
    if (needsLarge) *needsLarge = startsPastCompactIndex(bitmapStarts);
    // No offset exceeds the size of the glyf table, so two bytes serve for the loca entries as
    // long as that size fits them.
    const bool longOffsets = glyf.size() + 8 > 0xFFFF;
    const bool wideIds = font.glyphs.size() + 1 > 0xFF;

    std::vector<std::uint8_t> head;
    // The fields follow at fixed places, 40 bytes in all, and decodeLvglBinary reads them by their
    // distance from the start. Inserting or resizing one would shift those behind it.
    putLittle(head, 1, 4);  // version
    putLittle(head, 3, 2);  // tables after head: cmap, loca, glyf
    putLittle(head, static_cast<std::uint32_t>(font.pixelSize), 2);
    putLittle(head, static_cast<std::uint32_t>(line.lineHeight - line.baseLine), 2);
    // The descent is stored as a negative number in 16 bits: a base line of 3 becomes 0xFFFD.
    putLittle(head, static_cast<std::uint32_t>(-line.baseLine) & 0xFFFF, 2);
    putLittle(head, static_cast<std::uint32_t>(line.lineHeight - line.baseLine), 2);
    putLittle(head, static_cast<std::uint32_t>(-line.baseLine) & 0xFFFF, 2);
    putLittle(head, 0, 2);  // typographic line gap
    putLittle(head, static_cast<std::uint32_t>(line.minY) & 0xFFFF, 2);
    putLittle(head, static_cast<std::uint32_t>(line.maxY) & 0xFFFF, 2);
    putLittle(head, 0, 2);  // default advance: every glyph has its own
    putLittle(head, 0, 2);  // kerning scale: no kerning
    head.push_back(longOffsets ? 1 : 0);
    head.push_back(wideIds ? 1 : 0);
    head.push_back(1);  // advances with 4 fractional bits
    head.push_back(static_cast<std::uint8_t>(font.bpp));
    head.push_back(static_cast<std::uint8_t>(xyBits));
    head.push_back(static_cast<std::uint8_t>(whBits));
    head.push_back(static_cast<std::uint8_t>(advanceBits));
    head.push_back(static_cast<std::uint8_t>(compression));
    head.push_back(0);  // no subpixels
    head.push_back(0);
    putLittle(head, static_cast<std::uint32_t>(-1) & 0xFFFF, 2);  // underline position
    putLittle(head, 1, 2);                                        // underline thickness

    const std::vector<LvglCmap> cmaps = buildLvglCmaps(codesOf(font));
    std::vector<std::uint8_t> cmap;
    putLittle(cmap, static_cast<std::uint32_t>(cmaps.size()), 4);
    std::vector<std::uint8_t> data;
    // The lists come after the table's length and name, the count of maps and 16 bytes for each
    // map. Offsets count from the table's start, so with one map its list starts at 8 + 4 + 16 =
    // 28.
    const std::size_t dataStart = 8 + 4 + 16 * cmaps.size();
    for (const LvglCmap& map : cmaps) {
        const bool sparse = !map.unicodeList.empty();
        // Taken before this map's codes are added to `data`, so it points to the first of them. A
        // map without a list gets 0.
        putLittle(cmap, sparse ? static_cast<std::uint32_t>(dataStart + data.size()) : 0, 4);
        putLittle(cmap, map.rangeStart, 4);
        putLittle(cmap, map.rangeLength, 2);
        putLittle(cmap, map.glyphIdStart, 2);
        putLittle(cmap, static_cast<std::uint32_t>(map.unicodeList.size()), 2);
        cmap.push_back(static_cast<std::uint8_t>(map.type));
        cmap.push_back(0);
        for (std::uint16_t code : map.unicodeList) putLittle(data, code, 2);
        // Lets the next list start on a multiple of four, whatever the number of codes in this
        // one.
        padTo4(data);
    }
    cmap.insert(cmap.end(), data.begin(), data.end());

    std::vector<std::uint8_t> loca;
    // The count includes id 0, so it is one more than the number of glyphs.
    putLittle(loca, static_cast<std::uint32_t>(offsets.size()), 4);
    for (std::uint32_t at : offsets) putLittle(loca, at, longOffsets ? 4 : 2);

    std::vector<std::uint8_t> bytes = table("head", std::move(head));
    // The order matters: the tables are not listed anywhere, and a reader finds each one where the
    // table before it ends.
    for (auto&& part : {table("cmap", std::move(cmap)), table("loca", std::move(loca)),
                        table("glyf", std::move(glyf))}) {
        bytes.insert(bytes.end(), part.begin(), part.end());
    }
    return bytes;
}

// Tests only that the first table is named "head", after its four bytes of length. The tables
// themselves are checked by decodeLvglBinary.
bool looksLikeLvglBinary(std::span<const std::uint8_t> bytes) {
    return bytes.size() >= 8 &&
           std::string_view(reinterpret_cast<const char*>(bytes.data() + 4), 4) == "head";
}

// Reads the four tables in turn, each starting where the one before it ends. Counts, offsets and
// widths come from the data, so they are checked against the length of their table before anything
// is read through them.
Expected<BitmapFont> decodeLvglBinary(std::span<const std::uint8_t> bytes) {
    using Font = Expected<BitmapFont>;
    const Expected<TableSpan> head = tableAt(bytes, 0, "head");
    if (!head) return head.status();
    // The fixed reads of the head table below go up to its byte 33 after the name, so with 40
    // bytes there they stay within it.
    if (head->length < 8 + 40) return Font::failure("the head table is shorter than 48 bytes");
    const std::size_t h = 8;
    const int pixelSize = static_cast<int>(little(bytes, h + 6, 2));
    const int ascent = static_cast<int>(little(bytes, h + 8, 2));
    // The cast to 16 signed bits brings back the minus: 0xFFFD becomes -3.
    const int descent = static_cast<std::int16_t>(little(bytes, h + 10, 2));
    const int locaFormat = bytes[h + 26];
    const int advanceFormat = bytes[h + 28];
    const int bpp = bytes[h + 29];
    const int xyBits = bytes[h + 30];
    const int whBits = bytes[h + 31];
    const int advanceBits = bytes[h + 32];
    const int compression = bytes[h + 33];
    const unsigned defaultAdvance = little(bytes, h + 22, 2);
    if (bpp != 1 && bpp != 2 && bpp != 4 && bpp != 8) {
        return Font::failure("the head table gives " + std::to_string(bpp) +
                             " bits a pixel; 1, 2, 4 and 8 are read");
    }
    if (compression > 2) {
        return Font::failure("the head table gives the compression " + std::to_string(compression) +
                             "; 0 (raw), 1 and 2 (run-length coded) are read");
    }
    // Widths up to these limits fit the values they are read into, and an advance of 24 bits can
    // still be multiplied by 16 in 32 bits.
    if (xyBits > 16 || whBits > 16 || advanceBits > 24 || locaFormat > 1) {
        return Font::failure("the head table's field widths are out of range");
    }

    const Expected<TableSpan> cmapTable = tableAt(bytes, head->length, "cmap");
    if (!cmapTable) return cmapTable.status();
    const std::size_t c = cmapTable->start;
    if (cmapTable->length < 12) return Font::failure("the cmap table is too short");
    const std::size_t count = little(bytes, c + 8, 4);
    // Divides the space instead of multiplying the count, so that a huge count cannot overflow and
    // pass. The length was found to be at least 12 just before, so the subtraction cannot wrap.
    if (count > (cmapTable->length - 12) / 16) {
        return Font::failure("the cmap table claims " + std::to_string(count) +
                             " subtables, more than it holds");
    }
    std::vector<LvglCmap> cmaps;
    for (std::size_t k = 0; k < count; ++k) {
        const std::size_t at = c + 12 + 16 * k;
        LvglCmap map;
        const std::size_t dataOffset = little(bytes, at, 4);
        map.rangeStart = little(bytes, at + 4, 4);
        map.rangeLength = little(bytes, at + 8, 2);
        map.glyphIdStart = little(bytes, at + 10, 2);
        const std::size_t entries = little(bytes, at + 12, 2);
        if (bytes[at + 14] > 3)
            return Font::failure("a cmap subtable has the unknown format " +
                                 std::to_string(bytes[at + 14]));
        map.type = static_cast<LvglCmapType>(bytes[at + 14]);
        // A full format 0 map lists its id offsets as single bytes; the two sparse types use
        // 16-bit values.
        const std::size_t wordSize = map.type == LvglCmapType::Format0Full ? 1 : 2;
        // A full sparse map has two lists of the same length, the codes and then their id offsets.
        // A tiny format 0 map has none, so its data offset is not used for reading.
        std::size_t lists = map.type == LvglCmapType::SparseFull ? 2 : 1;
        if (map.type == LvglCmapType::Format0Tiny) lists = 0;
        if (dataOffset + lists * entries * wordSize > cmapTable->length) {
            return Font::failure("a cmap subtable's data lies outside the cmap table");
        }
        for (std::size_t e = 0; e < entries && lists > 0; ++e) {
            // Data offsets count from the start of the cmap table, its length and name included,
            // just as encodeLvglBinary writes them.
            const std::size_t where = c + dataOffset + e * wordSize;
            if (map.type == LvglCmapType::Format0Full) {
                map.glyphIdOfs.push_back(bytes[where]);
            } else {
                map.unicodeList.push_back(static_cast<std::uint16_t>(little(bytes, where, 2)));
            }
        }
        // The id offsets start right after the codes: with 10 entries, the first one lies 20 bytes
        // into the map's data. The check above already counted both lists.
        if (map.type == LvglCmapType::SparseFull) {
            for (std::size_t e = 0; e < entries; ++e) {
                map.glyphIdOfs.push_back(static_cast<std::uint16_t>(
                    little(bytes, c + dataOffset + (entries + e) * 2, 2)));
            }
        }
        cmaps.push_back(std::move(map));
    }

    const Expected<TableSpan> locaTable = tableAt(bytes, c + cmapTable->length, "loca");
    if (!locaTable) return locaTable.status();
    const std::size_t l = locaTable->start;
    if (locaTable->length < 12) return Font::failure("the loca table is too short");
    const std::size_t glyphCount = little(bytes, l + 8, 4);
    const int offsetSize = locaFormat == 0 ? 2 : 4;
    // Divided rather than multiplied, as with the cmap count. The 12 bytes taken off are the
    // table's length, name and entry count.
    if (glyphCount > (locaTable->length - 12) / static_cast<std::size_t>(offsetSize)) {
        return Font::failure("the loca table claims " + std::to_string(glyphCount) +
                             " glyphs, more than it holds");
    }
    const Expected<TableSpan> glyfTable = tableAt(bytes, l + locaTable->length, "glyf");
    if (!glyfTable) return glyfTable.status();
    // The span includes the table's first eight bytes, because the loca offsets are counted from
    // there.
    const std::span<const std::uint8_t> glyf = bytes.subspan(glyfTable->start, glyfTable->length);
    std::vector<TableGlyph> glyphs;
    for (std::size_t k = 0; k < glyphCount; ++k) {
        const std::size_t at =
            little(bytes, l + 12 + k * static_cast<std::size_t>(offsetSize), offsetSize);
        // Keeps the subspan below within the table and keeps glyf.size() - at from wrapping round.
        if (at > glyf.size())
            return Font::failure("glyph " + std::to_string(k) + " lies outside the glyf table");
        // Id 0 is never drawn, so its data is not read; the empty entry keeps the index in
        // `glyphs` equal to the glyph id.
        if (k == 0) {
            glyphs.emplace_back();
            continue;
        }
        MsbBitReader in(glyf.subspan(at));
        TableGlyph glyph;
        const std::optional<unsigned> advance =
            advanceBits == 0 ? std::optional<unsigned>(defaultAdvance) : in.get(advanceBits);
        const std::optional<int> left = in.getSigned(xyBits);
        const std::optional<int> bottom = in.getSigned(xyBits);
        const std::optional<unsigned> width = in.get(whBits);
        const std::optional<unsigned> height = in.get(whBits);
        // The reader returns nullopt past the end of the table, so one test after all five reads
        // is enough. Box sides are held to 255, as in the C form.
        if (!advance || !left || !bottom || !width || !height || *width > 255 || *height > 255) {
            return Font::failure("glyph " + std::to_string(k) + " is cut short");
        }
        // Format 0 stores whole pixels, so an advance of 9 becomes 144 sixteenths; otherwise the
        // value already has four fractional bits. The default advance goes through the same step.
        glyph.sixteenths = advanceFormat == 0 ? *advance * 16 : *advance;
        glyph.left = *left;
        glyph.bottom = *bottom;
        glyph.width = static_cast<int>(*width);
        glyph.height = static_cast<int>(*height);
        const std::size_t headerBits =
            static_cast<std::size_t>(advanceBits + 2 * xyBits + 2 * whBits);
        // The pixels follow the fields directly and are read where they
        // stand; a compressed code's length is known only decoded.
        glyph.bitmap = glyf.subspan(at);
        glyph.firstBit = headerBits;
        const std::size_t pixels = static_cast<std::size_t>(glyph.width) * glyph.height;
        // Only raw pixels have a size known in advance: 32 field bits and 70 pixel bits need (102
        // + 7) / 8 = 13 bytes from the glyph's start. Compressed ones are checked while
        // fontOfTables decodes them.
        if (compression == 0 &&
            (headerBits + pixels * static_cast<std::size_t>(bpp) + 7) / 8 > glyf.size() - at) {
            return Font::failure("the bitmap of glyph " + std::to_string(k) +
                                 " runs past the glyf table");
        }
        glyphs.push_back(glyph);
    }
    // The descent read from the head table is negative below the baseline, so an ascent of 12 and
    // a descent of -3 give a line height of 15 and a base line of 3.
    LineFacts line{ascent - descent, -descent, 0, 0};
    Expected<BitmapFont> font =
        fontOfTables(glyphs, cmaps, bpp, line, static_cast<LvglCompression>(compression));
    // fontOfTables put the line height in its place; the head table knows the real size. A failed
    // font has no value to set it on, hence the test.
    if (font) font->pixelSize = pixelSize;
    return font;
}

}  // namespace dotmold::output
