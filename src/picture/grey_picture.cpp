/*
 * Turns a luminance image into ink levels, cuts the grid into frames and lays the packed frames
 * out as named byte arrays for source output. toLevels picks one of three ways to quantise: error
 * diffusion, an ordered matrix or plain rounding. Its grid goes to splitLevelFrames, and
 * greyPictureSourceModel then packs each frame with packLevels. The frames must reach it in the
 * order splitLevelFrames made them, since their positions in the headings are worked out from the
 * index alone.
 */
#include "picture/grey_picture.h"

#include <algorithm>
#include <cctype>

#include "picture/error_diffusion.h"
#include "picture/picture_arrays.h"

namespace dotmold {

namespace {

constexpr std::size_t kBytesPerLine = 16;

// 3 at 2 bits, 15 at 4 and 255 at 8. Each divides 255 exactly, so the step 255 / top used below
// has no remainder and the top level stands for exactly 255 ink.
int topLevel(int bpp) { return (1 << bpp) - 1; }

// The nearest level to an ink amount that may lie outside 0..255.
int nearestLevel(int ink, int top) {
    const int step = 255 / top;
    // Half a step is added before dividing to round to the nearest level: with top 3 the step is
    // 85, so ink 127 gives 1 and 128 gives 2. Negative ink is caught first, and the clamp below
    // handles carried ink above 255, such as 300, which would give level 4.
    const int level = ink >= 0 ? (ink + step / 2) / step : 0;
    return std::clamp(level, 0, top);
}

// The ink a pixel asks for (255 for black), the value the levels quantise.
ErrorField inkField(const GrayImage& image) {
    std::vector<int> ink;
    ink.reserve(image.pixels.size());
    // The luminance is reversed before any error is carried, so a black pixel starts at 255 and a
    // higher value means a higher level.
    for (std::uint8_t luminance : image.pixels) ink.push_back(255 - luminance);
    return ErrorField(image.width, image.height, std::move(ink));
}

// Spread is one of the kernels in error_diffusion.h. It must run before the next pixel is read,
// because that pixel's value includes the share just carried to it.
template <typename Spread>
LevelGrid diffused(const GrayImage& image, int top, Spread spread) {
    LevelGrid grid(image.width, image.height);
    ErrorField field = inkField(image);
    const int step = 255 / top;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const int value = field.at(x, y);
            const int level = nearestLevel(value, top);
            grid.at(x, y) = static_cast<std::uint8_t>(level);
            // The error is taken from the unclamped value, so ink beyond the range is passed on as
            // well: with top 3, a value of 300 gets level 3 and carries 45.
            spread(field, x, y, value - level * step);
        }
    }
    return grid;
}

LevelGrid ordered(const GrayImage& image, int top, int n) {
    const auto matrix = bayerMatrix(n);
    LevelGrid grid(image.width, image.height);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const int v = (255 - image.at(x, y)) * top;
            // v / 255 is the level just below the wanted ink, and the remainder decides how many
            // pixels of the n x n tile go one higher. Ink 100 with top 3 gives v = 300, so level 1
            // and remainder 45; for n = 4, 1440 exceeds (2B + 1) * 255 only for entries 0, 1 and
            // 2, so 3 of 16 pixels get level 2. Full ink leaves no remainder and stays at the top
            // level.
            int level = v / 255;
            if (2 * (v % 255) * n * n > (2 * matrix[y % n][x % n] + 1) * 255) ++level;
            grid.at(x, y) = static_cast<std::uint8_t>(std::min(level, top));
        }
    }
    return grid;
}

LevelGrid nearest(const GrayImage& image, int top) {
    LevelGrid grid(image.width, image.height);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            // Adding 127 makes the division round to the nearest level: with top 3, ink 127 gives
            // 508 / 255 = 1 and ink 128 gives 511 / 255 = 2.
            grid.at(x, y) = static_cast<std::uint8_t>(((255 - image.at(x, y)) * top + 127) / 255);
        }
    }
    return grid;
}

std::string sizeName(int width, int height) {
    return std::to_string(width) + "x" + std::to_string(height);
}

std::vector<std::string> artOf(const LevelGrid& grid, int bpp) {
    return greyArtRows(grid.levels, grid.width, grid.height, bpp);
}

}  // namespace

LevelGrid toLevels(const GrayImage& image, int bpp, Dither dither, bool invert) {
    const int top = topLevel(bpp);
    LevelGrid grid;
    switch (dither) {
        case Dither::FloydSteinberg:
            grid = diffused(image, top, floydSteinberg);
            break;
        case Dither::Atkinson:
            grid = diffused(image, top, atkinson);
            break;
        case Dither::Bayer4:
            grid = ordered(image, top, 4);
            break;
        case Dither::Bayer8:
            grid = ordered(image, top, 8);
            break;
        case Dither::None:
            grid = nearest(image, top);
            break;
    }
    // Done after dithering, so the pattern is the same as without invert, only reversed. Levels
    // lie in 0..top, so the subtraction cannot go below zero.
    if (invert) {
        for (std::uint8_t& level : grid.levels) level = static_cast<std::uint8_t>(top - level);
    }
    return grid;
}

std::vector<std::uint8_t> packLevels(const LevelGrid& grid, const GreyPacking& packing) {
    return packGreyRows(grid.levels, grid.width, grid.height, packing);
}

Expected<std::vector<LevelGrid>> splitLevelFrames(const LevelGrid& grid, CanvasSize frame) {
    // The frame sides are tested first because a zero side would make the remainders divide by
    // zero. A grid with a zero side passes and yields no frames.
    if (frame.width < 1 || frame.height < 1 || grid.width % frame.width != 0 ||
        grid.height % frame.height != 0) {
        return Expected<std::vector<LevelGrid>>::failure(
            "the " + sizeName(grid.width, grid.height) + " picture is not a whole number of " +
            sizeName(frame.width, frame.height) +
            " tiles (give a --size or --tiles that divides it)");
    }
    std::vector<LevelGrid> frames;
    // Left to right within a row of tiles, then down. The headings of greyPictureSourceModel rely
    // on this order.
    for (int top = 0; top < grid.height; top += frame.height) {
        for (int left = 0; left < grid.width; left += frame.width) {
            LevelGrid tile(frame.width, frame.height);
            for (int y = 0; y < frame.height; ++y) {
                for (int x = 0; x < frame.width; ++x) tile.at(x, y) = grid.at(left + x, top + y);
            }
            frames.push_back(std::move(tile));
        }
    }
    return frames;
}

output::SourceModel greyPictureSourceModel(const std::string& source, CanvasSize canvas,
                                           const std::vector<LevelGrid>& frames,
                                           const GreyPacking& packing, bool art) {
    output::SourceModel model;
    model.comments.push_back("picture " + commentSafeName(source) + ": " +
                             sizeName(canvas.width, canvas.height) + ", " + packing.name() + " (" +
                             std::to_string(packing.bpp) + " bits a pixel, " +
                             std::to_string(1 << packing.bpp) + " levels, 0 unlit)");
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const LevelGrid& frame = frames[i];
        std::string heading;
        if (frames.size() > 1) {
            // The index is turned back into a position: a 64x32 canvas in 16x16 frames has 4
            // columns, so index 5 is column 1, row 1, and reads "frame 6 of 8 at 16,16". Headings
            // count from 1, array names from 0.
            const int columns = canvas.width / frame.width;
            heading = "frame " + std::to_string(i + 1) + " of " + std::to_string(frames.size()) +
                      " at " + std::to_string(static_cast<int>(i % columns) * frame.width) + "," +
                      std::to_string(static_cast<int>(i / columns) * frame.height) + "  ";
        }
        heading += sizeName(frame.width, frame.height) + "  " + packing.name();
        output::ByteArray array;
        array.name = "gm" + std::to_string(i);
        array.comments.push_back(array.name + ": " + heading);
        array.keil.headings.push_back("picture:  " + commentSafeName(source) + "  --" + heading);
        if (art) array.art = artOf(frame, packing.bpp);
        const std::vector<std::uint8_t> bytes = packLevels(frame, packing);
        // The last row holds what is left, so 40 bytes make rows of 16, 16 and 8.
        for (std::size_t at = 0; at < bytes.size(); at += kBytesPerLine) {
            const std::size_t end = std::min(at + kBytesPerLine, bytes.size());
            array.rows.push_back(
                {std::vector<std::uint8_t>(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                                           bytes.begin() + static_cast<std::ptrdiff_t>(end)),
                 {}});
        }
        model.arrays.push_back(std::move(array));
    }
    return model;
}

}  // namespace dotmold
