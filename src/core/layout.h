#pragma once

// The bit layout of glyph bytes: how the pixels of a W x H glyph become bytes.
//
// Usage:
//
//   Expected<Layout> layout = parseLayout("pages-lsb,rot90");    // or "row-msb", ...
//   if (!layout) return layout.status();                          // message names the token
//   std::vector<std::uint8_t> bytes = encodeGlyph(pixels, *layout);
//   // bytes.size() == bytesPerGlyph(pixels.width(), pixels.height(), *layout)
//   Expected<PixelGrid> back = decodeGlyph(bytes, width, height, *layout);
//   std::string text = layoutName(*layout);                       // "pages-lsb,rot90"
//
// Everything here is a value: no state, no files, no toolkit.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/expected.h"
#include "core/pixel_grid.h"

namespace dotmold {

// The order in which the pixels are packed into words (a word is 8, 16 or 32
// bits). Drawn for a glyph 16 wide and 16 tall, words of 8 bits:
//
//   Rows     row by row from the top; each row left to right, in
//            ceil(W / word) words. (The row scan of the named orders.)
//   Columns  column by column from the left; each column top to bottom, in
//            ceil(H / word) words.
//   Pages    the glyph cut into pages `word` rows tall, top page first; in a
//            page one word a column, left to right, holding that column's
//            pixels of the page. (The column scan of the named orders, the page addressing of
//            SSD1306-like controllers.)
//   Groups   the glyph cut into groups `word` columns wide, left group first;
//            in a group one word a row, top to bottom.
enum class Scan { Rows, Columns, Pages, Groups };

// Which bit of a word holds the first pixel of the word (the leftmost for rows
// and groups, the topmost for columns and pages): the most significant (bit
// word-1) or the least significant (bit 0).
enum class BitOrder { MsbFirst, LsbFirst };

// Whether a lit (ink) pixel is a 1 bit or a 0 bit.
enum class Polarity { LitIsOne, LitIsZero };

// How a word of 16 or 32 bits is stored: most significant byte first (big)
// or least significant first (little). Words of 8 bits are always Big.
enum class ByteOrder { Big, Little };

// Clockwise turn applied to the glyph before it is scanned.
enum class Rotation { None, Quarter, Half, ThreeQuarters };

struct Layout {
    Scan scan = Scan::Rows;
    BitOrder bitOrder = BitOrder::MsbFirst;
    Polarity polarity = Polarity::LitIsOne;
    int wordBits = 8;  // 8, 16 or 32
    ByteOrder byteOrder = ByteOrder::Big;
    Rotation rotation = Rotation::None;
    bool mirror = false;  // left and right swapped, before the rotation

    bool operator==(const Layout&) const = default;
};

// The layout string, as parsed and printed:
//
//   LAYOUT  = SCAN ["," OPTION]...          (options in any order, each once)
//   SCAN    = rows-msb | rows-lsb | columns-msb | columns-lsb
//           | pages-msb | pages-lsb | groups-msb | groups-lsb
//           | row-msb | row-lsb | column-lsb | column-msb   (the four named orders)
//   OPTION  = word8 | word16be | word16le | word32be | word32le   (default word8)
//           | invert                        (lit pixel = 0; default lit = 1)
//           | rot0 | rot90 | rot180 | rot270    (clockwise; default rot0)
//           | mirror                        (left-right, applied before rot)
//
// The named orders are names for these layouts (note the singular):
//   row-msb = rows-msb, row-lsb = rows-lsb,
//   column-lsb = pages-lsb, column-msb = pages-msb.
// Letters may be upper or lower case; spaces around tokens are ignored.
//
// Padding: each run of pixels that fills a word (a row or column piece, or a
// column or row of a page or group) is padded at its end to the whole word,
// so a glyph whose scanned side is not a multiple of the word has unused bits
// at the end of the last word of each line (the right of a row, the bottom of
// a column or last page). Unused bits are 0; `invert` then turns every bit,
// unused ones included, so an inverted record is the complement of the plain
// one. Decoding ignores unused bits.
Expected<Layout> parseLayout(std::string_view text);

// The canonical string: the SCAN in its plural form, then the options that
// differ from the defaults in the order word, invert, rot, mirror; for
// example "rows-msb", "pages-lsb,word16le,invert,rot90,mirror".
std::string layoutName(const Layout& layout);

// The glyph side limits the layouts handle.
inline constexpr int kMaxGlyphSide = 64;

// Whole pictures (the image command's canvas, a boot logo of 128x64 or more)
// take the same layouts as glyphs, up to this side.
inline constexpr int kMaxBitmapSide = 16384;

// The width and height of the glyph once mirrored and turned: swapped for a
// quarter or three-quarter turn.
struct ScannedSize {
    int width = 0;
    int height = 0;
};
ScannedSize scannedSize(int width, int height, const Layout& layout);

// The bytes of one glyph of width x height pixels (each 1 .. kMaxGlyphSide).
std::size_t bytesPerGlyph(int width, int height, const Layout& layout);

// The bytes of a glyph (bytesPerGlyph of its size); pixels wider or taller
// than kMaxGlyphSide are a programming error.
std::vector<std::uint8_t> encodeGlyph(const PixelGrid& pixels, const Layout& layout);

// The glyph of width x height pixels that `bytes` hold. Fails, naming the
// counts, when the size is out of range or `bytes` is not bytesPerGlyph long.
Expected<PixelGrid> decodeGlyph(std::span<const std::uint8_t> bytes, int width, int height,
                                const Layout& layout);

// encodeGlyph and decodeGlyph for a picture of any side from 1 to
// kMaxBitmapSide: the same bytes a glyph of that size would have.
std::vector<std::uint8_t> encodeBitmap(const PixelGrid& pixels, const Layout& layout);
Expected<PixelGrid> decodeBitmap(std::span<const std::uint8_t> bytes, int width, int height,
                                 const Layout& layout);

// Every glyph of a run from one layout into another: `from` holds whole
// glyphs of width x height pixels, bytesPerGlyph(width, height, fromLayout)
// bytes each, and `to` takes as many glyphs in `toLayout`. The two may be the
// same bytes when both layouts take as many bytes a glyph. The conversions a
// whole font goes through (a change of bit order alone, 8- and 16-pixel-wide
// rows-msb glyphs into pages) take a fast path; their bytes are the same.
void repackGlyphs(std::span<const std::uint8_t> from, const Layout& fromLayout,
                  std::span<std::uint8_t> to, const Layout& toLayout, int width, int height);

// A glyph cell size as `--size` takes it: "WxH" or "N" for N x N, each side
// from kMinCellWidth x kMinCellHeight to kMaxGlyphSide.
inline constexpr int kMinCellWidth = 5;
inline constexpr int kMinCellHeight = 7;
struct CellSize {
    int width = 16;
    int height = 16;
    bool operator==(const CellSize&) const = default;
};
Expected<CellSize> parseCellSize(std::string_view text);
std::string cellSizeName(CellSize size);  // "24x24"

// The grammar above as a few lines for --help.
extern const char* const kLayoutHelp;

}  // namespace dotmold
