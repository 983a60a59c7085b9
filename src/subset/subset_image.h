#pragma once

#include <cstdint>
#include <span>

#include "core/expected.h"
#include "subset/subset_font.h"

namespace dotmold {

// The subset flash image: a header, the sorted code table, the widths when not
// every glyph is the font's width, then the glyph records. Every number is
// little-endian.
//
//   offset size  field
//    0      4    magic "DMSF"
//    4      1    version: 1, or 2 when the image holds the widths
//    5      1    code kind: 1 gb2312, 2 gbk, 3 unicode
//    6      1    bytes a code: 2, or 4 (unicode codes with one above U+FFFF)
//    7      1    L, the length of the layout text
//    8      2    glyph width in pixels (of every record; the widest glyph)
//   10      2    glyph height in pixels
//   12      4    bytes a glyph
//   16      4    N, the number of glyphs
//   20      4    T, offset of the code table: 28 + L rounded up to a multiple of 4
//   24      4    G, offset of the glyph records: version 1 T + N * (bytes a code),
//                version 2 W + N * (bytes a width), rounded up to a multiple of 4
//   28      L    the layout text, printable ASCII, then zero bytes up to T
//    T             N codes, strictly increasing (gb2312/gbk: first byte high, 中 = 0xD6D0,
//                stored D0 D6; ASCII one byte, A = 0x0041), then zero bytes up to W or G
//    W             version 2 only, W = T + N * (bytes a code) rounded up to a multiple of
//                4: N widths in pixels, one byte each (two when the glyph width is
//                above 255), width i the glyph of code i, then zero bytes up to G
//    G             N glyph records, record i the glyph of code i (a narrower glyph in
//                its left columns)
//
// The file ends with the last record. Firmware finds code c by binary search over
// the table; its glyph is at G + i * (bytes a glyph).
inline constexpr std::uint8_t kSubsetImageVersion = 1;
inline constexpr std::uint8_t kSubsetImageWidthsVersion = 2;
inline constexpr std::size_t kSubsetImageHeaderBytes = 28;

// Starts with the magic: a subset image, whatever its name.
bool looksLikeSubsetImage(std::span<const std::uint8_t> bytes);

// The image of a font that passed checkSubsetFont.
Bytes subsetImage(const SubsetFont& font);

// Reads an image from untrusted bytes. Fails, saying what is wrong and at which
// offset, for anything that is not exactly the format above.
Expected<SubsetFont> readSubsetImage(std::span<const std::uint8_t> bytes);

}  // namespace dotmold
