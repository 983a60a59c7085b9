#pragma once

#include <cstdint>
#include <span>

namespace dotmold {

// The specified commands' bit transforms, each a call of repackGlyphs
// (core/layout.h) between two named orders.

// Bit k of b becomes bit 7 - k: 0x01 -> 0x80, 0x12 -> 0x48.
std::uint8_t reverseBits(std::uint8_t b);

// Turns the 16x16 row-scan glyph in rowBytes into column scan in columnBytes.
//
//   rowBytes:    row y = bytes 2y (columns 0..7), 2y+1 (columns 8..15), bit 7 leftmost
//   columnBytes: [0..15]  columns 0..15 of rows 0..7,  bit 0 = row 0
//                [16..31] columns 0..15 of rows 8..15, bit 0 = row 8
void columnScan16(std::span<const std::uint8_t, 32> rowBytes,
                  std::span<std::uint8_t, 32> columnBytes);

// Turns an 8-pixel-wide row-scan glyph (rowBytes[0..rows-1], rows = 16 or 12)
// into column scan: columnBytes[0..7] rows 0..7, [8..15] rows 8..rows-1
// (bit 0 = top row of the band), [16..31] zero.
void columnScan8(std::span<const std::uint8_t, 32> rowBytes, int rows,
                 std::span<std::uint8_t, 32> columnBytes);

}  // namespace dotmold
