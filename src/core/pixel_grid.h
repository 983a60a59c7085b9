#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace dotmold {

// A monochrome picture, one flag a pixel, row by row from the top.
class PixelGrid {
  public:
    PixelGrid(int width, int height)
        : width_(width), height_(height), pixels_(static_cast<std::size_t>(width * height), 0) {}

    int width() const { return width_; }
    int height() const { return height_; }
    bool at(int x, int y) const { return pixels_[index(x, y)] != 0; }
    void set(int x, int y, bool on) { pixels_[index(x, y)] = on ? 1 : 0; }
    // Row y as width() flags of 0 or 1, for loops that copy or pack whole rows.
    const std::uint8_t* row(int y) const { return pixels_.data() + index(0, y); }
    std::uint8_t* row(int y) { return pixels_.data() + index(0, y); }

    bool operator==(const PixelGrid&) const = default;

  private:
    // Inline: every encoder and decoder asks it once a pixel.
    std::size_t index(int x, int y) const {
        assert(x >= 0 && x < width_ && y >= 0 && y < height_);
        return static_cast<std::size_t>(y * width_ + x);
    }

    int width_;
    int height_;
    std::vector<std::uint8_t> pixels_;
};

}  // namespace dotmold
