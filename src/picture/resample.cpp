#include "picture/resample.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace dotmold {

namespace {

// One target pixel of an axis: the source pixels it takes, each with its
// weight; every target pixel's weights add up to the axis' total.
struct Tap {
    int first = 0;
    std::vector<std::int64_t> weights;
};

struct AxisWeights {
    std::vector<Tap> taps;
    std::int64_t total = 1;
};

AxisWeights shrinkingWeights(int source, int target) {
    // In units where a source pixel is `target` long and a target pixel
    // `source` long, both sides are source * target.
    AxisWeights axis{{}, source};
    axis.taps.resize(static_cast<std::size_t>(target));
    for (int i = 0; i < target; ++i) {
        const std::int64_t from = static_cast<std::int64_t>(i) * source;
        const std::int64_t to = from + source;
        Tap& tap = axis.taps[static_cast<std::size_t>(i)];
        tap.first = static_cast<int>(from / target);
        for (std::int64_t j = tap.first; j * target < to; ++j) {
            const std::int64_t start = std::max(from, j * target);
            const std::int64_t end = std::min(to, (j + 1) * target);
            tap.weights.push_back(end - start);
        }
    }
    return axis;
}

AxisWeights enlargingWeights(int source, int target) {
    // The centre (i + 1/2) s/d - 1/2 in units of 1/(2d): (2i + 1) s - d.
    const std::int64_t unit = 2LL * target;
    AxisWeights axis{{}, unit};
    axis.taps.resize(static_cast<std::size_t>(target));
    for (int i = 0; i < target; ++i) {
        const std::int64_t centre = (2LL * i + 1) * source - target;
        Tap& tap = axis.taps[static_cast<std::size_t>(i)];
        if (centre <= 0) {
            tap = {0, {unit}};
            continue;
        }
        const std::int64_t left = centre / unit;
        const std::int64_t part = centre % unit;
        if (left >= source - 1 || part == 0) {
            tap = {static_cast<int>(std::min<std::int64_t>(left, source - 1)), {unit}};
            continue;
        }
        tap = {static_cast<int>(left), {unit - part, part}};
    }
    return axis;
}

AxisWeights nearestWeights(int source, int target) {
    // The centre of target pixel i lies at (i + 1/2) s/d; in steps of
    // 1/65536, one step before it, so a centre on a pixel boundary takes the
    // pixel before it.
    const std::int64_t step = (std::int64_t{1} << 16) * source / target;
    AxisWeights axis{{}, 1};
    axis.taps.resize(static_cast<std::size_t>(target));
    for (int i = 0; i < target; ++i) {
        const std::int64_t at = (step / 2 - 1 + i * step) >> 16;
        axis.taps[static_cast<std::size_t>(i)] = {
            static_cast<int>(std::clamp<std::int64_t>(at, 0, source - 1)), {1}};
    }
    return axis;
}

AxisWeights axisWeights(int source, int target, Scaling scaling) {
    if (scaling == Scaling::Nearest) return nearestWeights(source, target);
    if (target < source) return shrinkingWeights(source, target);
    return enlargingWeights(source, target);
}

using Channels = std::array<std::int64_t, 3>;

// One source row scaled across: each target column's weighted sums.
std::vector<Channels> rowAcross(const RgbaPicture& picture, int y, const AxisWeights& across) {
    std::vector<Channels> row(across.taps.size(), Channels{});
    for (std::size_t x = 0; x < across.taps.size(); ++x) {
        const Tap& tap = across.taps[x];
        Channels sum{};
        for (std::size_t k = 0; k < tap.weights.size(); ++k) {
            const Argb colour = picture.at(tap.first + static_cast<int>(k), y);
            sum[0] += tap.weights[k] * argbRed(colour);
            sum[1] += tap.weights[k] * argbGreen(colour);
            sum[2] += tap.weights[k] * argbBlue(colour);
        }
        row[x] = sum;
    }
    return row;
}

// The last two source rows scaled across, which neighbouring target rows share.
class RowCache {
  public:
    RowCache(const RgbaPicture& picture, const AxisWeights& across)
        : picture_(picture), across_(across) {}

    const std::vector<Channels>& row(int y) {
        for (Entry& entry : entries_)
            if (entry.y == y) return entry.row;
        Entry& oldest = entries_[next_];
        next_ = 1 - next_;
        oldest.y = y;
        oldest.row = rowAcross(picture_, y, across_);
        return oldest.row;
    }

  private:
    struct Entry {
        int y = -1;
        std::vector<Channels> row;
    };
    const RgbaPicture& picture_;
    const AxisWeights& across_;
    std::array<Entry, 2> entries_;
    int next_ = 0;
};

int rounded(std::int64_t sum, std::int64_t total) {
    return static_cast<int>((sum + total / 2) / total);
}

}  // namespace

RgbaPicture resampledPicture(const RgbaPicture& picture, int width, int height, Scaling scaling) {
    const AxisWeights across = axisWeights(picture.width, width, scaling);
    const AxisWeights down = axisWeights(picture.height, height, scaling);
    const std::int64_t total = across.total * down.total;
    RgbaPicture result{width, height, {}};
    result.pixels.resize(static_cast<std::size_t>(width) * height);
    RowCache cache(picture, across);
    std::vector<Channels> sums(static_cast<std::size_t>(width));
    for (int y = 0; y < height; ++y) {
        const Tap& tap = down.taps[static_cast<std::size_t>(y)];
        std::fill(sums.begin(), sums.end(), Channels{});
        for (std::size_t k = 0; k < tap.weights.size(); ++k) {
            const std::vector<Channels>& row = cache.row(tap.first + static_cast<int>(k));
            for (std::size_t x = 0; x < sums.size(); ++x)
                for (std::size_t c = 0; c < 3; ++c) sums[x][c] += tap.weights[k] * row[x][c];
        }
        for (int x = 0; x < width; ++x) {
            const Channels& sum = sums[static_cast<std::size_t>(x)];
            result.pixels[static_cast<std::size_t>(y) * width + x] =
                makeArgb(rounded(sum[0], total), rounded(sum[1], total), rounded(sum[2], total));
        }
    }
    return result;
}

}  // namespace dotmold
