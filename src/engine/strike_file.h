#pragma once

// Strike files: one bitmap strike of a font, cut to the characters it is
// made for, in dotmold's own compact form. The page ships WenQuanYi Bitmap
// Song's 12 and 16 pixel strikes as strike files (`dotmold-cli strike` makes
// them); any front end opens one as a --font.
//
// Usage:
//   Expected<std::string> bytes = encodeStrikeFile(strike);            // write
//   Expected<StrikeFile> read = decodeStrikeFile(bytes, "strike x.strike");
//   if (namesStrikeFile(font)) source = openStrikeFile(font, CellSize{16, 16});
//
// The form (numbers little-endian):
//   "DMSF", version byte 1, the em in pixels (1 byte, 1..255), ascent,
//   descent and line height (each a signed 16-bit number), the family's
//   length in bytes (1 byte) and the family in UTF-8, the number of glyphs N
//   (32 bits, at most kStrikeGlyphsLimit);
//   N codes ascending, each as its distance from the one before (the first
//   from -1), in 7-bit groups, low group first, the top bit of a byte set
//   where another group follows;
//   N records of 5 bytes: ink width, ink height, bearing x (signed), bearing
//   y (signed), advance; a glyph without ink is 0 x 0;
//   the ink of every glyph in code order as one run of bits, each glyph's
//   width x height pixels rows from the top, the leftmost pixel first, bit 7
//   of a byte first, no padding between glyphs; the last byte padded with 0
//   bits. Nothing follows.
// A glyph is drawn as the strike holds it; placement follows glyph_source.h's
// rules for a bitmap font (its baseline from the reference ideographs' ink).

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/expected.h"
#include "engine/glyph_source.h"

namespace dotmold {

// The most glyphs a strike file holds: every code point.
inline constexpr std::size_t kStrikeGlyphsLimit = 0x110000;
// The largest strike file read (a strike of every code point at 255 pixels
// would be larger; GBK at 64 pixels is about 12 MiB).
inline constexpr std::size_t kStrikeFileBytesLimit = 32 * 1024 * 1024;

struct StrikeGlyph {
    char32_t code = 0;
    FontGlyph glyph;  // advance16 is not kept: a strike's advance is whole pixels
};

struct StrikeFile {
    std::string family;  // at most 255 bytes
    int em = 0;          // pixels, 1..255
    FontMetrics metrics;
    std::vector<StrikeGlyph> glyphs;  // codes ascending, each once
};

// The bytes of a strike file. Fails naming the first value the form cannot
// hold (an em above 255, a glyph wider than 255 pixels, a bearing outside
// -128..127, codes out of order).
Expected<std::string> encodeStrikeFile(const StrikeFile& strike);

// The strike in `bytes`. Fails, naming `name` ("strike file x.strike") and
// what is wrong, for a file that is not one, is cut short, holds more than
// kStrikeGlyphsLimit glyphs or codes out of order, or has bytes after its
// end. A pure function of the bytes.
Expected<StrikeFile> decodeStrikeFile(std::string_view bytes, const std::string& name);

// Whether a --font choice names a strike file: a name ending in .strike (any
// case).
bool namesStrikeFile(const std::string& font);

// The glyphs of a strike file for cells of `cell`, whose height must be the
// strike's em. Fails naming the file when it cannot be read (at most
// kStrikeFileBytesLimit bytes), is no strike file, or is of another size.
Expected<std::unique_ptr<GlyphSource>> openStrikeFile(const std::string& path, CellSize cell);

// The glyphs of a strike already read, named `path` in messages.
std::unique_ptr<GlyphSource> strikeSource(std::shared_ptr<const StrikeFile> strike,
                                          std::string path, CellSize cell);

}  // namespace dotmold
