/*
 * Reduces a luminance image to lit and unlit pixels and cuts the result into frames. toOneBit has
 * toned choose between error diffusion, an ordered matrix and a plain threshold, then applies
 * invert to the finished grid. bayerMatrix supplies the ordered pattern here and is also used for
 * grey levels.
 */
#include "picture/one_bit.h"

#include <string>

#include "picture/error_diffusion.h"

namespace dotmold {

namespace {

constexpr int kUnlit = 255;

template <typename Spread>
PixelGrid diffuse(const GrayImage& image, int threshold, Spread spread) {
    PixelGrid grid(image.width, image.height);
    // The bytes are widened to int, since a value with carried error can drop below 0 or pass 255.
    ErrorField field(image.width, image.height, {image.pixels.begin(), image.pixels.end()});
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const int value = field.at(x, y);
            const bool lit = value < threshold;
            grid.set(x, y, lit);
            // A lit pixel counts as 0 and an unlit one as 255. At threshold 128, a value of 100 is
            // lit and carries 100, while 200 is unlit and carries -55, which darkens its
            // neighbours.
            spread(field, x, y, value - (lit ? 0 : kUnlit));
        }
    }
    return grid;
}

PixelGrid ordered(const GrayImage& image, int threshold, int n) {
    const auto matrix = bayerMatrix(n);
    PixelGrid grid(image.width, image.height);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            // Shifts the luminance so that the chosen threshold falls at 128, the middle of the
            // matrix's range; a higher threshold lowers the shifted value and lights more pixels.
            const int shifted = image.at(x, y) - threshold + 128;
            // Both sides are scaled up to stay in whole numbers. For n = 4 and a shifted value of
            // 100, 3200 < (2M + 1) * 256 holds from entry 6 upward, so 10 of 16 pixels are lit.
            grid.set(x, y, 2 * n * n * shifted < (2 * matrix[y % n][x % n] + 1) * 256);
        }
    return grid;
}

PixelGrid thresholded(const GrayImage& image, int threshold) {
    PixelGrid grid(image.width, image.height);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) grid.set(x, y, image.at(x, y) < threshold);
    return grid;
}

PixelGrid toned(const GrayImage& image, const ToneOptions& options) {
    switch (options.dither) {
        case Dither::FloydSteinberg:
            return diffuse(image, options.threshold, floydSteinberg);
        case Dither::Atkinson:
            return diffuse(image, options.threshold, atkinson);
        case Dither::Bayer4:
            return ordered(image, options.threshold, 4);
        case Dither::Bayer8:
            return ordered(image, options.threshold, 8);
        case Dither::None:
            break;
    }
    // Reached for Dither::None, which leaves the switch by its break.
    return thresholded(image, options.threshold);
}

}  // namespace

std::optional<Dither> parseDither(std::string_view name) {
    if (name == "none") return Dither::None;
    if (name == "floyd-steinberg") return Dither::FloydSteinberg;
    if (name == "atkinson") return Dither::Atkinson;
    if (name == "bayer4") return Dither::Bayer4;
    if (name == "bayer8") return Dither::Bayer8;
    // Names must match exactly, including case; the caller gets no value for anything else, the
    // empty string included.
    return std::nullopt;
}

std::vector<std::vector<int>> bayerMatrix(int n) {
    std::vector<std::vector<int>> matrix{{0}};
    // The side doubles until it reaches n, so n must be a power of two for the result to have side
    // n; 3 would give a 4 x 4 matrix.
    for (int side = 1; side < n; side *= 2) {
        std::vector<std::vector<int>> next(2 * side, std::vector<int>(2 * side));
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) {
                // Each old entry becomes four, one per quadrant, with offsets 0 to 3 that keep all
                // entries distinct. From [0 2; 3 1], the first row of the 4 x 4 matrix is 0 8 2
                // 10.
                const int m = 4 * matrix[y][x];
                next[y][x] = m;
                next[y][x + side] = m + 2;
                next[y + side][x] = m + 3;
                next[y + side][x + side] = m + 1;
            }
        matrix = std::move(next);
    }
    return matrix;
}

PixelGrid toOneBit(const GrayImage& image, const ToneOptions& options) {
    PixelGrid grid = toned(image, options);
    // Flipping the finished grid keeps the dither pattern and also swaps the pixels that sit
    // exactly at the threshold.
    if (options.invert)
        for (int y = 0; y < grid.height(); ++y)
            for (int x = 0; x < grid.width(); ++x) grid.set(x, y, !grid.at(x, y));
    return grid;
}

Expected<std::vector<PixelGrid>> splitFrames(const PixelGrid& grid, CanvasSize frame) {
    // The checks for sides below 1 come first, so the remainders never divide by zero.
    if (frame.width < 1 || frame.height < 1 || grid.width() % frame.width != 0 ||
        grid.height() % frame.height != 0)
        return Expected<std::vector<PixelGrid>>::failure(
            "the " + std::to_string(grid.width()) + "x" + std::to_string(grid.height()) +
            " picture is not a whole number of " + std::to_string(frame.width) + "x" +
            std::to_string(frame.height) + " tiles (give a --size or --tiles that divides it)");
    std::vector<PixelGrid> frames;
    // Tiles run left to right, then down, the order from which frameHeading works out positions.
    for (int top = 0; top < grid.height(); top += frame.height)
        for (int left = 0; left < grid.width(); left += frame.width) {
            PixelGrid tile(frame.width, frame.height);
            for (int y = 0; y < frame.height; ++y)
                for (int x = 0; x < frame.width; ++x) tile.set(x, y, grid.at(left + x, top + y));
            frames.push_back(std::move(tile));
        }
    return frames;
}

}  // namespace dotmold
