#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/expected.h"
#include "output/bitmap_font.h"
#include "output/style.h"

namespace dotmold::output {

// u8g2's font format, the bytes u8g2_SetFont takes, as its converter writes
// them for proportional fonts (bounding box mode 0):
//
//   23 header bytes: glyph count (its low byte), box mode, the bit widths of
//     the zero and one run lengths and of the glyph fields w, h, x, y, dx; the
//     font box (w, h, x, y); the rows above the baseline of 'A' (else '1'),
//     below it of 'g', above and below of '('; and the offsets, counted from
//     byte 23 (0 when absent), of the record of 'A', of 'a' and of the
//     Unicode part.
//   Records of the codes 0..255, ascending: code (1 byte), record length,
//     then a bit stream: w, h, x + bias, y + bias, dx + bias (a signed field
//     of n bits is stored plus 2^(n-1)), and the ink, rows from the top,
//     as (zeros, ones) run pairs; a 1 bit after a pair repeats it, a 0 bit
//     ends it; bits fill each byte from its least significant bit. Then 0, 0.
//   The Unicode part: a lookup table of 4-byte entries (offset to add, high
//     byte first; the code of the last glyph of the block, 0xFFFF for the
//     last entry), one for every 100 glyphs above 0xFF (at least one), each
//     block 101 glyphs; then their records with 2-byte codes (high byte
//     first); then 0, 0.
// x and y place the ink box's bottom-left corner from the pen on the
// baseline (y up); dx is the advance.
inline constexpr std::size_t kU8g2HeaderBytes = 23;
inline constexpr std::size_t kU8g2GlyphsPerLookupEntry = 100;

// The font's bytes. The run-length widths are the pair of 2..6 bits that
// makes the font smallest. Fails, naming the glyph, for a font of more than
// 1 bit a pixel, a code above U+FFFF, a record of 255 bytes or more, or a
// field that does not fit its byte.
Expected<std::vector<std::uint8_t>> encodeU8g2Font(const BitmapFont& font);

// The glyphs of u8g2 font bytes, every record checked against the bytes it
// has and every code found again through the header's offsets and the
// lookup table as u8g2 looks it up. `pixelSize`, `ascent` and `descent` come
// from the font box. A pure function of the bytes, so it can be fuzzed.
Expected<BitmapFont> decodeU8g2Font(std::span<const std::uint8_t> bytes);

// C source of the font for u8g2's C and Arduino libraries:
//   const uint8_t NAME[N] U8G2_FONT_SECTION("NAME") = { ... };
// with U8G2_FONT_SECTION defined where u8g2.h has not defined it (in flash
// on AVR). Include it after u8g2.h or U8g2lib.h. LF line ends.
std::string renderU8g2Source(const std::vector<std::uint8_t>& bytes, const std::string& name,
                             const std::vector<std::string>& comments,
                             const RenderOptions& options);

// Whether C source text holds a u8g2 font (it names U8G2_FONT_SECTION).
bool holdsU8g2Font(std::string_view text);

// The bytes of the first array in u8g2 font source: a { 0x.., ... } list or
// a string literal with escapes, as u8g2's own font files spell them.
// Fails naming the line. A pure function of the text.
Expected<std::vector<std::uint8_t>> readU8g2Source(std::string_view text);

}  // namespace dotmold::output
