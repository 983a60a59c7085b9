/*
 * Spreads the error of each quantised pixel over pixels still to come. A dither reads a value with
 * at, picks its output and hands the difference to floydSteinberg or atkinson, which add shares
 * through carry. Shares go only to the right or to later rows, so the caller must visit rows from
 * the top and each row from the left.
 */
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

namespace dotmold {

// A picture's values held as int while an error-diffusion dither carries each
// pixel's error to its neighbours, so a carried value may leave 0..255.
class ErrorField {
  public:
    ErrorField(int width, int height, std::vector<int> values)
        : width_(width), height_(height), values_(std::move(values)) {}

    int at(int x, int y) const { return values_[index(x, y)]; }
    void carry(int x, int y, int error) {
        // Shares past the sides or bottom are dropped; y needs no lower check because both kernels
        // pass the current row or a later one.
        if (x < 0 || x >= width_ || y >= height_) return;
        values_[index(x, y)] += error;
    }

  private:
    std::size_t index(int x, int y) const {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
               static_cast<std::size_t>(x);
    }
    int width_;
    int height_;
    std::vector<int> values_;
};

inline void floydSteinberg(ErrorField& field, int x, int y, int error) {
    // Each share truncates toward zero and the right neighbour takes the remainder, so nothing is
    // lost to rounding: an error of 100 gives 18, 31 and 6, leaving 45.
    const int belowLeft = error * 3 / 16, below = error * 5 / 16, belowRight = error / 16;
    field.carry(x + 1, y, error - belowLeft - below - belowRight);
    field.carry(x - 1, y + 1, belowLeft);
    field.carry(x, y + 1, below);
    field.carry(x + 1, y + 1, belowRight);
}

inline void atkinson(ErrorField& field, int x, int y, int error) {
    // An error of 100 gives six shares of 12; the other 28 is dropped.
    const int part = error / 8;
    field.carry(x + 1, y, part);
    field.carry(x + 2, y, part);
    field.carry(x - 1, y + 1, part);
    field.carry(x, y + 1, part);
    field.carry(x + 1, y + 1, part);
    field.carry(x, y + 2, part);
}

}  // namespace dotmold
