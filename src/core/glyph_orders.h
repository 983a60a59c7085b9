#pragma once

#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "core/layout.h"
#include "core/pixel_grid.h"

namespace dotmold {

// The four byte orders that dotmold's glyph bytes come in.
//
// The glyph below (8 wide, only the top-left pixel and the pixel at column 1 of
// row 0 set) gives as its first byte:
//
//   ##......   row-msb    0xC0  (bit 7 = leftmost pixel of a row)
//   ........   row-lsb    0x03  (bit 0 = leftmost pixel)
//              column-lsb 0x01  (column 0 of rows 0..7, bit 0 = top row of the band)
//              column-msb 0x80  (bit 7 = top row of the band)
enum class GlyphOrder { RowMsb, RowLsb, ColumnLsb, ColumnMsb };

inline constexpr std::array<GlyphOrder, 4> kGlyphOrders = {
    GlyphOrder::RowMsb, GlyphOrder::RowLsb, GlyphOrder::ColumnLsb, GlyphOrder::ColumnMsb};

// "row-msb", "row-lsb", "column-lsb", "column-msb".
std::string_view glyphOrderName(GlyphOrder order);
std::optional<GlyphOrder> parseGlyphOrder(std::string_view name);
bool isRowScan(GlyphOrder order);

// The named orders are layouts, one table of them:
//   row-msb = rows-msb, row-lsb = rows-lsb,
//   column-lsb = pages-lsb, column-msb = pages-msb.
// glyphOrderOf gives nothing for a layout that is none of them.
Layout layoutOf(GlyphOrder order);
std::optional<GlyphOrder> glyphOrderOf(const Layout& layout);

// The glyph sizes dotmold writes. Each fills a record of a fixed byte count:
// 16x16 takes 32 bytes; 8x16 and 8x12 take 16 bytes (an 8x12 glyph is padded
// as an 8x16 one whose rows 12 to 15 are blank).
enum class GlyphSize { Size16x16, Size8x16, Size8x12 };

struct GlyphDimensions {
    int width;
    int height;
    std::size_t recordBytes;
};

GlyphDimensions glyphDimensions(GlyphSize size);
// "16x16", "8x16", "8x12".
std::string_view glyphSizeName(GlyphSize size);
std::optional<GlyphSize> parseGlyphSize(std::string_view name);

// The pixels a display would draw from one glyph record read in `order`.
// `record` holds exactly glyphDimensions(size).recordBytes bytes.
//
// Row scan: row y is bytes y*(width/8) onwards, left byte first.
// Column scan: 8-row bands from the top; the band's columns left to right,
// byte band*width + x holding column x of rows 8*band .. 8*band+7.
// For 8x12, bits of rows 12 to 15 are not read.
PixelGrid glyphOfRecord(std::span<const std::uint8_t> record, GlyphSize size, GlyphOrder order);

// The record that glyphOfRecord turns back into `pixels` (rows 12 to 15 of an
// 8x12 record stay zero). `pixels` has the width and height of `size`.
std::vector<std::uint8_t> recordOfGlyph(const PixelGrid& pixels, GlyphSize size, GlyphOrder order);

// The generating commands, whose byte-reverse rules differ.
enum class GeneratingCommand {
    SingleCharArrays,
    StructureTable,
    NumberedGlyph,
    Ascii8x12Table,
    Ascii8x16Table,
    ChineseLibrary,
};

// The option states that make a command emit `order`:
//
//   order        single       struct, ascii12, ascii16, library
//   row-msb      horizontal   horizontal
//   row-lsb      horiz.+rev   horiz.+rev
//   column-lsb   vertical     vertical+rev
//   column-msb   vert.+rev    vertical
//
// The numbered glyph ignores every option and always puts column-lsb into the
// result box (and row-msb into the status box): only column-lsb is reachable,
// with the start-up options; the other orders give nothing.
struct OrderSettings {
    bool horizontalScan;
    bool byteReverse;
};

// The layout a command writes with these option states: the table above, one
// layout for each state.
Layout commandLayout(GeneratingCommand command, OrderSettings settings);

std::optional<OrderSettings> settingsForOrder(GeneratingCommand command, GlyphOrder order);

// The order a command emits with these option states: the inverse of the table
// above (the numbered glyph's result box is always column-lsb).
GlyphOrder emittedOrder(GeneratingCommand command, OrderSettings settings);

}  // namespace dotmold
