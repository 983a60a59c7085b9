#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "support/fixture_fonts.h"

namespace dotmold::testing {

// Two hand-drawn 16x16 fixture glyphs whose pixels lie in all four 8x8 quarters
// and are mirror images of nothing, so a transposed, mirrored or band-swapped
// result never matches by chance.

// Four single pixels.
inline const Drawing kFourPixelGlyph = {
    "#...............",  // row 0: column 0
    "................",
    ".........#......",  // row 2: column 9
    "................", "................", "................",
    "................", "................", "................",
    "...#............",  // row 9: column 3
    "................", "................", "................",
    "................", "................",
    "...............#",  // row 15: column 15
};

// A short vertical bar and one pixel.
inline const Drawing kBarGlyph = {
    "...#............",  // rows 0 to 3: column 3
    "...#............", "...#............", "...#............", "................",
    "................", "................", "................", "................",
    "................", "................", "................",
    "............#...",  // row 12: column 12
    "................", "................", "................",
};

// The two glyphs above in each named order, worked out pixel by pixel. A row
// scan gives two bytes a row, columns 0..7 in the first; a column scan gives the
// sixteen columns of rows 0..7, then those of rows 8..15. "msb" puts the
// leftmost (row) or topmost (column) pixel of a byte in bit 7, "lsb" in bit 0.
// Only the bytes that are not zero are listed.
struct OrderedRecord {
    const Drawing* drawing;
    const char* drawingName;
    const char* order;
    std::vector<std::pair<std::size_t, std::uint8_t>> setBytes;

    Bytes bytes() const {
        Bytes record(32, 0);
        for (const auto& [offset, value] : setBytes) record.at(offset) = value;
        return record;
    }
};

inline const std::vector<OrderedRecord> kOrderedRecords = {
    // Pixels (x, y): (0, 0), (9, 2), (3, 9), (15, 15).
    {&kFourPixelGlyph, "four pixels", "row-msb", {{0, 0x80}, {5, 0x40}, {18, 0x10}, {31, 0x01}}},
    {&kFourPixelGlyph, "four pixels", "row-lsb", {{0, 0x01}, {5, 0x02}, {18, 0x08}, {31, 0x80}}},
    {&kFourPixelGlyph, "four pixels", "column-lsb", {{0, 0x01}, {9, 0x04}, {19, 0x02}, {31, 0x80}}},
    {&kFourPixelGlyph, "four pixels", "column-msb", {{0, 0x80}, {9, 0x20}, {19, 0x40}, {31, 0x01}}},
    // Pixels (3, 0) to (3, 3), and (12, 12).
    {&kBarGlyph, "bar", "row-msb", {{0, 0x10}, {2, 0x10}, {4, 0x10}, {6, 0x10}, {25, 0x08}}},
    {&kBarGlyph, "bar", "row-lsb", {{0, 0x08}, {2, 0x08}, {4, 0x08}, {6, 0x08}, {25, 0x10}}},
    {&kBarGlyph, "bar", "column-lsb", {{3, 0x0F}, {28, 0x10}}},
    {&kBarGlyph, "bar", "column-msb", {{3, 0xF0}, {28, 0x08}}},
};

}  // namespace dotmold::testing
