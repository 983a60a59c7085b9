/*
 * Expresses three bit rearrangements as glyph repacking: the input is read in one pixel order and
 * written in another, with no bit loops here.
 */
#include "core/bit_transforms.h"

#include <algorithm>

#include "core/glyph_orders.h"
#include "core/layout.h"

namespace dotmold {

// The byte is treated as a glyph 8 pixels wide and 1 high. For 0x12, bits 4 and 1 move to bits 3
// and 6, giving 0x48.
std::uint8_t reverseBits(std::uint8_t b) {
    std::uint8_t reversed = 0;
    repackGlyphs(std::span(&b, 1), layoutOf(GlyphOrder::RowMsb), std::span(&reversed, 1),
                 layoutOf(GlyphOrder::RowLsb), 8, 1);
    return reversed;
}

void columnScan16(std::span<const std::uint8_t, 32> rowBytes,
                  std::span<std::uint8_t, 32> columnBytes) {
    repackGlyphs(rowBytes, layoutOf(GlyphOrder::RowMsb), columnBytes,
                 layoutOf(GlyphOrder::ColumnLsb), 16, 16);
}

void columnScan8(std::span<const std::uint8_t, 32> rowBytes, int rows,
                 std::span<std::uint8_t, 32> columnBytes) {
    // The repacking is handed just the first 16 bytes, so bytes 16 to 31 get their zeros here.
    std::fill(columnBytes.begin(), columnBytes.end(), std::uint8_t{0});
    repackGlyphs(rowBytes.first(static_cast<std::size_t>(rows)), layoutOf(GlyphOrder::RowMsb),
                 columnBytes.first(16), layoutOf(GlyphOrder::ColumnLsb), 8, rows);
}

}  // namespace dotmold
