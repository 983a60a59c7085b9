/*
 * Parses and names byte layouts, and packs pixel grids into bytes and unpacks them again.
 * parseLayout splits its text at commas, takes the scan from the first token and applies the rest
 * as options. The encoder and decoder walk the scanned glyph, which is the glyph after mirroring
 * and turning; sourceOf gives the original pixel for each position and bitPlace its byte and bit,
 * so both directions agree. bytesPerGlyph sizes the buffer with the same word arithmetic that
 * places the pixels, so wordCount and wordPlace must change together.
 */
#include "core/layout.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <charconv>
#include <optional>

#include "core/glyph_orders.h"

namespace dotmold {

namespace {

struct ScanName {
    std::string_view name;
    Scan scan;
    BitOrder bitOrder;
};

// The named orders (row-msb, ...) are read as well: see glyph_orders.h.
constexpr std::array<ScanName, 8> kScanNames = {{
    {"rows-msb", Scan::Rows, BitOrder::MsbFirst},
    {"rows-lsb", Scan::Rows, BitOrder::LsbFirst},
    {"columns-msb", Scan::Columns, BitOrder::MsbFirst},
    {"columns-lsb", Scan::Columns, BitOrder::LsbFirst},
    {"pages-msb", Scan::Pages, BitOrder::MsbFirst},
    {"pages-lsb", Scan::Pages, BitOrder::LsbFirst},
    {"groups-msb", Scan::Groups, BitOrder::MsbFirst},
    {"groups-lsb", Scan::Groups, BitOrder::LsbFirst},
}};

struct WordName {
    std::string_view name;
    int bits;
    ByteOrder byteOrder;
};

// The byte order of word8 has no effect, as a word of one byte has its only byte at offset 0
// either way.
constexpr std::array<WordName, 5> kWordNames = {{
    {"word8", 8, ByteOrder::Big},
    {"word16be", 16, ByteOrder::Big},
    {"word16le", 16, ByteOrder::Little},
    {"word32be", 32, ByteOrder::Big},
    {"word32le", 32, ByteOrder::Little},
}};

struct RotationName {
    std::string_view name;
    Rotation rotation;
};

constexpr std::array<RotationName, 4> kRotationNames = {{
    {"rot0", Rotation::None},
    {"rot90", Rotation::Quarter},
    {"rot180", Rotation::Half},
    {"rot270", Rotation::ThreeQuarters},
}};

// These lists are written out by hand for the messages, so a name added to a table above must be
// added here as well.
constexpr std::string_view kScanChoices =
    "rows-msb, rows-lsb, columns-msb, columns-lsb, pages-msb, pages-lsb, groups-msb, "
    "groups-lsb, or one of the named orders row-msb, row-lsb, column-lsb, column-msb";
constexpr std::string_view kOptionChoices =
    "word8, word16be, word16le, word32be, word32le, invert, rot0, rot90, rot180, rot270, mirror";

// Strips spaces and tabs at both ends only; those inside the text stay and make a later name
// lookup fail. Text of nothing but blanks gives an empty string.
std::string lowercaseTrimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t");
    std::string token(text.substr(first, last - first + 1));
    std::transform(token.begin(), token.end(), token.begin(), [](unsigned char c) {
        // Only A to Z are changed, so the result does not depend on the locale and other bytes
        // pass through as they are.
        return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    });
    return token;
}

// Gives at least one token even for empty text, which lets parseLayout call front() unchecked.
// Empty pieces are kept so that they can be reported: "rows-msb," gives "rows-msb" and "".
std::vector<std::string> splitTokens(std::string_view text) {
    std::vector<std::string> tokens;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = text.find(',', start);
        // Without a further comma the count is npos - start, which substr cuts down to the rest of
        // the text.
        tokens.push_back(lowercaseTrimmed(text.substr(start, comma - start)));
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    return tokens;
}

// Works on a table whose entries have a `name`. The pointer leads into the table itself, so the
// table must outlive it; the constant tables above do.
template <typename Table>
auto findName(const Table& table, std::string_view name) -> const typename Table::value_type* {
    for (const auto& entry : table) {
        if (entry.name == name) return &entry;
    }
    return nullptr;
}

std::string problem(std::string_view text, const std::string& detail) {
    return "layout '" + std::string(text) + "': " + detail;
}

// Tries the scan names, then the named orders, then the words that only lack a bit order, so that
// "rows" is answered with "rows-msb or rows-lsb" and not with the whole list. `text` is the full
// layout and serves the messages only.
Expected<Layout> scanOf(std::string_view text, const std::string& token) {
    if (const ScanName* scan = findName(kScanNames, token)) {
        Layout layout;
        layout.scan = scan->scan;
        layout.bitOrder = scan->bitOrder;
        return layout;
    }
    if (const std::optional<GlyphOrder> order = parseGlyphOrder(token)) return layoutOf(*order);
    for (std::string_view bare : {"rows", "columns", "pages", "groups", "row", "column"}) {
        if (token == bare) {
            return Expected<Layout>::failure(problem(
                text,
                "'" + token + "' needs its bit order: " + token + "-msb or " + token + "-lsb"));
        }
    }
    return Expected<Layout>::failure(problem(
        text,
        (token.empty() ? std::string("it starts with no scan") : "'" + token + "' is not a scan") +
            "; it starts with " + std::string(kScanChoices)));
}

// Applies one option token; false when the token is no option.
bool applyOption(const std::string& token, Layout& layout, std::string& kind) {
    // `kind` is the group an option belongs to, not its spelling, so that parseLayout can refuse
    // word8 together with word16be. When the result is false, neither `layout` nor `kind` has been
    // changed.
    if (const WordName* word = findName(kWordNames, token)) {
        layout.wordBits = word->bits;
        layout.byteOrder = word->byteOrder;
        kind = "word";
        return true;
    }
    if (const RotationName* turn = findName(kRotationNames, token)) {
        layout.rotation = turn->rotation;
        kind = "rot";
        return true;
    }
    if (token == "invert") {
        layout.polarity = Polarity::LitIsZero;
        kind = "invert";
        return true;
    }
    if (token == "mirror") {
        layout.mirror = true;
        kind = "mirror";
        return true;
    }
    return false;
}

// Called after applyOption has refused the token, to pick the most helpful reason. A second scan,
// as in "rows-msb,pages-lsb", is told apart from an unknown word.
std::string unknownOption(const std::string& token) {
    if (token == "word16" || token == "word32") {
        return "'" + token + "' needs its byte order: " + token + "be or " + token + "le";
    }
    if (findName(kScanNames, token) || parseGlyphOrder(token)) {
        return "the scan '" + token + "' comes first, and only once";
    }
    return (token.empty() ? std::string("an empty option") : "'" + token + "' is no option") +
           " (options: " + std::string(kOptionChoices) + ")";
}

// Where pixel (x, y) of the scanned glyph lives: the word and the position of
// the pixel within it, counted from the word's first pixel.
struct WordPlace {
    std::size_t word;
    int position;
};

// Rounds up, so a partly filled word counts whole: 12 pixels in 8-bit words give (12 + 7) / 8 = 2.
int wordsFor(int pixels, int wordBits) { return (pixels + wordBits - 1) / wordBits; }

// x and y are positions in the scanned glyph, not in the original. In a 16x16 glyph with 8-bit
// words, pixel (10, 3) is word 3*2+1 = 7, position 2 for Rows; word 10*2+0 = 20, position 3 for
// Columns; word 0*16+10 = 10, position 3 for Pages; and word 1*16+3 = 19, position 2 for Groups.
WordPlace wordPlace(int x, int y, ScannedSize size, const Layout& layout) {
    const int bits = layout.wordBits;
    switch (layout.scan) {
        case Scan::Rows:
            return {static_cast<std::size_t>(y * wordsFor(size.width, bits) + x / bits), x % bits};
        case Scan::Columns:
            return {static_cast<std::size_t>(x * wordsFor(size.height, bits) + y / bits), y % bits};
        case Scan::Pages:
            return {static_cast<std::size_t>((y / bits) * size.width + x), y % bits};
        case Scan::Groups:
            return {static_cast<std::size_t>((x / bits) * size.height + y), x % bits};
    }
    return {0, 0};
}

// Only the side along which the words run is rounded up, so scans can differ in size: 13x9 pixels
// in 8-bit words take 9*2 = 18 words in Rows but 2*13 = 26 in Pages. The product is formed in int,
// so the sides must be small enough for it.
std::size_t wordCount(ScannedSize size, const Layout& layout) {
    const int bits = layout.wordBits;
    switch (layout.scan) {
        case Scan::Rows:
            return static_cast<std::size_t>(size.height * wordsFor(size.width, bits));
        case Scan::Columns:
            return static_cast<std::size_t>(size.width * wordsFor(size.height, bits));
        case Scan::Pages:
            return static_cast<std::size_t>(wordsFor(size.height, bits) * size.width);
        case Scan::Groups:
            return static_cast<std::size_t>(wordsFor(size.width, bits) * size.height);
    }
    return 0;
}

struct BitPlace {
    std::size_t byte;
    // Counted from the least significant bit, so 1 << bit is its mask.
    int bit;
};

// Finds the bit within the whole word first and only then the byte that holds it, so bit order and
// byte order stay independent. For word16le with MsbFirst, position 2 of word 3 is bit 15 - 2 =
// 13, in the more significant byte; little-endian puts that at offset 1, so the result is byte
// 3*2+1 = 7, bit 5. With word16be it would be byte 6, bit 5.
BitPlace bitPlace(int x, int y, ScannedSize size, const Layout& layout) {
    const WordPlace place = wordPlace(x, y, size, layout);
    const int bits = layout.wordBits;
    const int bit =
        layout.bitOrder == BitOrder::MsbFirst ? bits - 1 - place.position : place.position;
    const int wordBytes = bits / 8;
    const int significance = bit / 8;  // 0 = the least significant byte
    const int offset =
        layout.byteOrder == ByteOrder::Big ? wordBytes - 1 - significance : significance;
    return {place.word * static_cast<std::size_t>(wordBytes) + static_cast<std::size_t>(offset),
            bit % 8};
}

bool quarterTurn(Rotation rotation) {
    return rotation == Rotation::Quarter || rotation == Rotation::ThreeQuarters;
}

// The pixel of the original glyph that lands at (x, y) of the scanned glyph:
// the glyph is mirrored first, then turned clockwise.
struct Point {
    int x;
    int y;
};

// `width` and `height` are those of the original glyph, while x and y run over the scanned size.
// An 8x16 glyph turned by a quarter is scanned as 16x8: its (0, 0) comes from (0, 15), the bottom
// left pixel, and its (15, 0) from (0, 0).
Point sourceOf(int x, int y, int width, int height, const Layout& layout) {
    Point turned{};  // in the mirrored glyph
    switch (layout.rotation) {
        case Rotation::None:
            turned = {x, y};
            break;
        case Rotation::Quarter:  // the left column becomes the top row
            turned = {y, height - 1 - x};
            break;
        case Rotation::Half:
            turned = {width - 1 - x, height - 1 - y};
            break;
        case Rotation::ThreeQuarters:  // the right column becomes the top row
            turned = {width - 1 - y, x};
            break;
    }
    // Going back from the scanned glyph undoes the steps in reverse, so the mirror comes after the
    // turn here. It uses the original width, because `turned` is already in unturned coordinates.
    if (layout.mirror) turned.x = width - 1 - turned.x;
    return turned;
}

// Rows of bytes, unturned: the glyph's own rows, each packed a byte at a time.
bool packsRowsAsTheyAre(const Layout& layout) {
    // Bit order and polarity are not asked about: packRows takes the first as an argument, and
    // encodeBitmap inverts the bytes afterwards.
    return layout.scan == Scan::Rows && layout.wordBits == 8 && layout.rotation == Rotation::None &&
           !layout.mirror;
}

// Writes height * ceil(width / 8) bytes, for which `out` must have room. Each row starts a new
// byte.
void packRows(const PixelGrid& pixels, BitOrder order, std::uint8_t* out) {
    const int width = pixels.width();
    for (int y = 0; y < pixels.height(); ++y) {
        const std::uint8_t* row = pixels.row(y);
        for (int x0 = 0; x0 < width; x0 += 8) {
            unsigned byte = 0;
            // The last byte of a row may be partly filled: at width 12 it takes 4 pixels, in bits
            // 7 to 4 for MsbFirst or 0 to 3 for LsbFirst, and its other bits stay 0.
            const int end = std::min(width - x0, 8);
            for (int i = 0; i < end; ++i) {
                // The shift relies on a row holding 0 or 1 for each pixel; a larger value would
                // spill into neighbouring bits.
                byte |= static_cast<unsigned>(row[x0 + i])
                        << (order == BitOrder::MsbFirst ? 7 - i : i);
            }
            *out++ = static_cast<std::uint8_t>(byte);
        }
    }
}

bool sideInRange(int side) { return side >= 1 && side <= kMaxGlyphSide; }
bool bitmapSideInRange(int side) { return side >= 1 && side <= kMaxBitmapSide; }

// Accepts one to four decimal digits and nothing else, so signs and blanks are refused and the
// value, at most 9999, fits an int. Leading zeros are allowed: "0012" is 12. The range is left to
// the caller.
std::optional<int> parseSide(std::string_view text) {
    if (text.empty() || text.size() > 4 ||
        text.find_first_not_of("0123456789") != std::string_view::npos) {
        return std::nullopt;
    }
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || stop != end) return std::nullopt;
    return value;
}

}  // namespace

// The scan must come first, but the options may follow in any order, since each kind sets members
// of its own. Every failure message quotes the whole text given.
Expected<Layout> parseLayout(std::string_view text) {
    const std::vector<std::string> tokens = splitTokens(text);
    Expected<Layout> layout = scanOf(text, tokens.front());
    if (!layout) return layout;
    std::vector<std::string> kinds;
    for (std::size_t i = 1; i < tokens.size(); ++i) {
        std::string kind;
        if (!applyOption(tokens[i], *layout, kind)) {
            return Expected<Layout>::failure(problem(text, unknownOption(tokens[i])));
        }
        // Compares kinds, so "rot90,rot180" is refused, and so is "rot0,rot90" although rot0
        // changes nothing. The option has already been applied by now, which does not matter
        // because the layout is dropped with the failure.
        if (std::find(kinds.begin(), kinds.end(), kind) != kinds.end()) {
            return Expected<Layout>::failure(
                problem(text, "it gives " + kind + " twice; give each option once"));
        }
        kinds.push_back(kind);
    }
    return layout;
}

// Writes one fixed spelling that parseLayout reads back: scan, word, invert, rotation, mirror,
// with defaults left out. "row-msb" thus comes out as "rows-msb", and "rows-lsb,mirror,word16le"
// as "rows-lsb,word16le,mirror".
std::string layoutName(const Layout& layout) {
    std::string name;
    for (const ScanName& scan : kScanNames) {
        if (scan.scan == layout.scan && scan.bitOrder == layout.bitOrder) {
            name = scan.name;
            break;
        }
    }
    if (layout.wordBits != 8) {
        for (const WordName& word : kWordNames) {
            if (word.bits == layout.wordBits && word.byteOrder == layout.byteOrder) {
                name += ",";
                name += word.name;
            }
        }
    }
    if (layout.polarity == Polarity::LitIsZero) name += ",invert";
    if (layout.rotation != Rotation::None) {
        name += ",";
        for (const RotationName& turn : kRotationNames) {
            if (turn.rotation == layout.rotation) name += turn.name;
        }
    }
    if (layout.mirror) name += ",mirror";
    return name;
}

ScannedSize scannedSize(int width, int height, const Layout& layout) {
    if (quarterTurn(layout.rotation)) return {height, width};
    return {width, height};
}

// The turn is applied before counting, because it decides which side is padded: 12x24 in rows-msb
// takes 24 rows of 2 bytes, 48 in all, but with rot90 it is scanned as 24x12 and takes 12 rows of
// 3 bytes, 36 in all.
std::size_t bytesPerGlyph(int width, int height, const Layout& layout) {
    return wordCount(scannedSize(width, height, layout), layout) *
           static_cast<std::size_t>(layout.wordBits / 8);
}

std::vector<std::uint8_t> encodeGlyph(const PixelGrid& pixels, const Layout& layout) {
    // The sides are a precondition checked by assert only, whereas decodeGlyph reports bad sides
    // as a failure.
    assert(sideInRange(pixels.width()) && sideInRange(pixels.height()));
    return encodeBitmap(pixels, layout);
}

// The buffer starts as zeros and only lit pixels set bits, so the padding is 0 until the polarity
// is applied.
std::vector<std::uint8_t> encodeBitmap(const PixelGrid& pixels, const Layout& layout) {
    const int width = pixels.width();
    const int height = pixels.height();
    assert(bitmapSideInRange(width) && bitmapSideInRange(height));
    const ScannedSize size = scannedSize(width, height, layout);
    std::vector<std::uint8_t> bytes(bytesPerGlyph(width, height, layout), 0);
    // A shortcut for the plainest layouts that must give the same bytes as the loop below, which
    // finds a place for each pixel separately.
    if (packsRowsAsTheyAre(layout)) {
        packRows(pixels, layout.bitOrder, bytes.data());
        if (layout.polarity == Polarity::LitIsZero) {
            for (std::uint8_t& byte : bytes) byte = static_cast<std::uint8_t>(~byte);
        }
        return bytes;
    }
    // Unturned and unmirrored, each pixel comes from where it lands.
    const bool asDrawn = layout.rotation == Rotation::None && !layout.mirror;
    for (int y = 0; y < size.height; ++y) {
        for (int x = 0; x < size.width; ++x) {
            const Point from = asDrawn ? Point{x, y} : sourceOf(x, y, width, height, layout);
            if (!pixels.at(from.x, from.y)) continue;
            const BitPlace place = bitPlace(x, y, size, layout);
            bytes[place.byte] = static_cast<std::uint8_t>(bytes[place.byte] | (1u << place.bit));
        }
    }
    // Inverting whole bytes at the end turns the padding to 1 bits too, as kLayoutHelp promises: a
    // fully lit row of 12 pixels in rows-msb goes from FF F0 to 00 0F.
    if (layout.polarity == Polarity::LitIsZero) {
        for (std::uint8_t& byte : bytes) byte = static_cast<std::uint8_t>(~byte);
    }
    return bytes;
}

Expected<PixelGrid> decodeGlyph(std::span<const std::uint8_t> bytes, int width, int height,
                                const Layout& layout) {
    if (!sideInRange(width) || !sideInRange(height)) {
        return Expected<PixelGrid>::failure(
            "a glyph of " + std::to_string(width) + "x" + std::to_string(height) +
            " pixels cannot be read: each side is 1 to " + std::to_string(kMaxGlyphSide));
    }
    return decodeBitmap(bytes, width, height, layout);
}

Expected<PixelGrid> decodeBitmap(std::span<const std::uint8_t> bytes, int width, int height,
                                 const Layout& layout) {
    if (!bitmapSideInRange(width) || !bitmapSideInRange(height)) {
        return Expected<PixelGrid>::failure(
            "a picture of " + std::to_string(width) + "x" + std::to_string(height) +
            " pixels cannot be read: each side is 1 to " + std::to_string(kMaxBitmapSide));
    }
    // The count must match exactly; surplus bytes are refused like missing ones, so a caller with
    // a padded record cuts it first, as glyphOfRecord does.
    const std::size_t expected = bytesPerGlyph(width, height, layout);
    if (bytes.size() != expected) {
        return Expected<PixelGrid>::failure(std::to_string(bytes.size()) + " bytes are no " +
                                            std::to_string(width) + "x" + std::to_string(height) +
                                            " glyph in layout " + layoutName(layout) +
                                            ", which takes " + std::to_string(expected) + " bytes");
    }
    const ScannedSize size = scannedSize(width, height, layout);
    const int lit = layout.polarity == Polarity::LitIsOne ? 1 : 0;
    PixelGrid pixels(width, height);
    for (int y = 0; y < size.height; ++y) {
        for (int x = 0; x < size.width; ++x) {
            const BitPlace place = bitPlace(x, y, size, layout);
            // Only bits that stand for pixels are looked at. Padding of either value is accepted
            // and lost, so encoding the result again may give bytes that differ there.
            if (((bytes[place.byte] >> place.bit) & 1) != lit) continue;
            const Point to = sourceOf(x, y, width, height, layout);
            pixels.set(to.x, to.y, true);
        }
    }
    return pixels;
}

// Case and outer blanks do not matter, so " 24X16 " is 24x16, but "24 x 16" fails because
// parseSide takes no blanks.
Expected<CellSize> parseCellSize(std::string_view text) {
    const std::string size = lowercaseTrimmed(text);
    const std::size_t cross = size.find('x');
    const std::optional<int> width =
        parseSide(cross == std::string::npos ? size : size.substr(0, cross));
    // A single number stands for both sides: "12" is 12x12. With a cross both parts are required,
    // so "12x" fails on its empty height.
    const std::optional<int> height =
        cross == std::string::npos ? width : parseSide(std::string_view(size).substr(cross + 1));
    const std::string limits = std::to_string(kMinCellWidth) + "x" +
                               std::to_string(kMinCellHeight) + " to " +
                               std::to_string(kMaxGlyphSide) + "x" + std::to_string(kMaxGlyphSide);
    if (!width || !height) {
        return Expected<CellSize>::failure("size '" + std::string(text) +
                                           "' is not WxH or N (for example 24x24 or 12); sizes "
                                           "run from " +
                                           limits);
    }
    // Reached only by well-formed numbers, so "0x0" is reported as out of range, whereas "12345",
    // having more digits than parseSide takes, gets the message above.
    if (*width < kMinCellWidth || *width > kMaxGlyphSide || *height < kMinCellHeight ||
        *height > kMaxGlyphSide) {
        return Expected<CellSize>::failure("size " + std::to_string(*width) + "x" +
                                           std::to_string(*height) +
                                           " is out of range: sizes run from " + limits);
    }
    return CellSize{*width, *height};
}

std::string cellSizeName(CellSize size) {
    return std::to_string(size.width) + "x" + std::to_string(size.height);
}

// Kept by hand beside the name tables, so a new scan or option has to be described here too.
const char* const kLayoutHelp =
    "Layouts: SCAN[,OPTION]...  e.g. rows-msb  pages-lsb,rot90  rows-lsb,word16le\n"
    "  rows-msb|rows-lsb        row by row, each row left to right\n"
    "  columns-msb|columns-lsb  column by column, each column top to bottom\n"
    "  pages-msb|pages-lsb      8-row pages top to bottom, a byte a column (SSD1306)\n"
    "  groups-msb|groups-lsb    8-column groups left to right, one byte a row\n"
    "  -msb/-lsb: bit 7 (msb) or bit 0 (lsb) holds the first pixel (left or top)\n"
    "  the named orders row-msb, row-lsb, column-lsb and column-msb are the layouts\n"
    "  rows-msb, rows-lsb, pages-lsb and pages-msb\n"
    "  word8 (default) word16be word16le word32be word32le: pack into words of that\n"
    "  size and byte order; a page or group is then 16 or 32 pixels deep\n"
    "  invert: lit pixel = 0     rot90 rot180 rot270: turn clockwise first\n"
    "  mirror: swap left and right (before the turn)\n"
    "  Each line is padded to whole words with 0 bits (1 bits with invert).\n";

}  // namespace dotmold
