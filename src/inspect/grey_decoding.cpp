/*
 * Turns packed grey rows back into one ink value a pixel plus a lit-or-not grid. A packing word is
 * parsed first, and the packing then gives both the byte count a picture must have and the place
 * of each pixel's bits within its byte.
 */
#include "inspect/grey_decoding.h"

namespace dotmold {

std::optional<GreyPackingWord> parseGreyPacking(std::string_view word) {
    for (int bpp : {2, 4, 8}) {
        const std::string stem = "grey" + std::to_string(bpp);
        if (word == stem + "-msb") return GreyPackingWord{bpp, false};
        if (word == stem + "-lsb") return GreyPackingWord{bpp, true};
    }
    return std::nullopt;
}

std::size_t greyPictureBytes(int width, int height, const GreyPackingWord& packing) {
    // Adding 7 rounds a row up to whole bytes: 5 pixels of 2 bits are 10 bits and take 2 bytes.
    const std::size_t rowBytes = (static_cast<std::size_t>(width) * packing.bpp + 7) / 8;
    return rowBytes * static_cast<std::size_t>(height);
}

Expected<GreyPixels> unpackGrey(std::span<const std::uint8_t> bytes, int width, int height,
                                const GreyPackingWord& packing) {
    const int bpp = packing.bpp;
    const std::size_t rowBytes = (static_cast<std::size_t>(width) * bpp + 7) / 8;
    const std::size_t wanted = greyPictureBytes(width, height, packing);
    // No byte is read before this check, so the indexes below stay inside the span.
    if (width < 1 || height < 1 || bytes.size() != wanted) {
        return Expected<GreyPixels>::failure(
            std::to_string(bytes.size()) + " bytes are no " + std::to_string(width) + "x" +
            std::to_string(height) + " picture of " + std::to_string(bpp) +
            " bits a pixel, which takes " + std::to_string(wanted) + " bytes");
    }
    const int top = (1 << bpp) - 1;
    GreyPixels grey{PixelGrid(width, height), {}};
    grey.ink.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int bit = x * bpp % 8;
            // For the second pixel at 2 bits, bit is 2: high-first shifts by 8 - 2 - 2 = 4,
            // low-first by 2.
            const int shift = packing.lowFirst ? bit : 8 - bpp - bit;
            const int level = bytes[static_cast<std::size_t>(y) * rowBytes +
                                    static_cast<std::size_t>(x * bpp / 8)] >>
                                  shift &
                              top;
            grey.pixels.set(x, y, level > 0);
            // The division is exact, since 3, 15 and 255 all divide 255: level 5 of 15 becomes 85.
            grey.ink[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                     static_cast<std::size_t>(x)] = static_cast<std::uint8_t>(level * 255 / top);
        }
    }
    return grey;
}

}  // namespace dotmold
