#pragma once

// Grey pictures read back: the image command's --bpp arrays, named in their
// headings by their packing ("grey4-msb": 4 bits a pixel, rows from the top,
// the first pixel of a byte in its high bits; "-lsb" in its low bits; each
// row ending on a whole byte).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/expected.h"
#include "engine/grey_levels.h"
#include "inspect/viewed_glyph.h"

namespace dotmold {

// The packing of engine/grey_levels.h, which the glyphs and image commands
// write.
using GreyPackingWord = GreyRowPacking;

// "grey2-msb", "grey4-lsb", "grey8-msb": the packing; anything else none.
std::optional<GreyPackingWord> parseGreyPacking(std::string_view word);

struct GreyPixels {
    PixelGrid pixels;               // lit where the level is above 0
    std::vector<std::uint8_t> ink;  // each level times 255 over the top level
};

// The bytes of one width x height picture in the packing: whole rows of
// width * bpp bits each.
std::size_t greyPictureBytes(int width, int height, const GreyPackingWord& packing);

// The width x height levels of the bytes in the packing; fails, naming the
// sizes, when the bytes are not exactly that many rows.
Expected<GreyPixels> unpackGrey(std::span<const std::uint8_t> bytes, int width, int height,
                                const GreyPackingWord& packing);

}  // namespace dotmold
