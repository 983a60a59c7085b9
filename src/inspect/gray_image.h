#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace dotmold {

// An 8-bit grey picture, row by row from the top; 0 is black, 255 white:
// the glyph sheets drawn for PNG, and a picture's luminance on its way to 1 bit.
struct GrayImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;

    GrayImage() = default;
    GrayImage(int w, int h, std::uint8_t fill)
        : width(w), height(h), pixels(static_cast<std::size_t>(w) * h, fill) {}
    std::uint8_t at(int x, int y) const { return pixels[index(x, y)]; }
    std::uint8_t& at(int x, int y) { return pixels[index(x, y)]; }

  private:
    std::size_t index(int x, int y) const { return static_cast<std::size_t>(y) * width + x; }
};

}  // namespace dotmold
