#include "fontdata/freetype_strokes.h"

#include FT_OUTLINE_H

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <optional>
#include <vector>

namespace dotmold {

namespace {

// The outline is measured at this many times its size.
constexpr int kFine = 8;
// A row holds a horizontal stroke when its longest run of ink is at least
// this share of the ink's width.
constexpr double kStrokeShare = 0.3;

// The longest run of ink of each fine row, rows counted upwards from `bottom`.
struct FineRows {
    int bottom = 0;
    int left = std::numeric_limits<int>::max();
    int right = std::numeric_limits<int>::min();
    std::vector<int> longest;
    int top() const { return bottom + static_cast<int>(longest.size()); }  // exclusive
};

// The longest run of each row of FreeType's spans, counting spans at least
// half covered and joining those that touch within one call (a long row can
// come in more than one call, whose runs are not joined).
struct SpanCollector {
    int base = 0;              // the row of longest[0]
    std::vector<int> longest;  // by row from `base`, every row the clip box holds
    int bottom = std::numeric_limits<int>::max();
    int top = std::numeric_limits<int>::min();  // inclusive
    int left = std::numeric_limits<int>::max();
    int right = std::numeric_limits<int>::min();

    static void collect(int y, int count, const FT_Span* spans, void* user) {
        auto& collector = *static_cast<SpanCollector*>(user);
        bool open = false, any = false;
        int from = 0, to = 0, best = 0, first = 0, last = 0;
        const auto close = [&] {
            best = std::max(best, to - from);
            if (!any) first = from;
            last = to;
            any = true;
        };
        for (int i = 0; i < count; ++i) {
            if (spans[i].coverage < 128) {
                if (open) close();
                open = false;
                continue;
            }
            const int left = spans[i].x;
            const int right = spans[i].x + spans[i].len;
            if (open && to == left) {
                to = right;
                continue;
            }
            if (open) close();
            from = left;
            to = right;
            open = true;
        }
        if (open) close();
        if (!any) return;
        // Spans come left to right: the first run starts leftmost and the
        // last ends rightmost.
        int& row = collector.longest[static_cast<std::size_t>(y - collector.base)];
        row = std::max(row, best);
        collector.bottom = std::min(collector.bottom, y);
        collector.top = std::max(collector.top, y);
        collector.left = std::min(collector.left, first);
        collector.right = std::max(collector.right, last);
    }
};

// Scales an outline's points by a whole factor and back, exactly.
void scalePoints(FT_Outline& outline, int factor) {
    for (int i = 0; i < outline.n_points; ++i) {
        outline.points[i].x *= factor;
        outline.points[i].y *= factor;
    }
}
void unscalePoints(FT_Outline& outline, int factor) {
    for (int i = 0; i < outline.n_points; ++i) {
        outline.points[i].x /= factor;
        outline.points[i].y /= factor;
    }
}

// About as many cells as FreeType's grey rasterizer holds in one band, with
// room to spare: an outline is drawn in slices of rows that make about this
// many cells each, and no fewer rows than kLeastSliceRows.
constexpr long kSliceCells = 400;
constexpr int kLeastSliceRows = 8;

// The contours of an outline gathered for one slice of rows.
struct SliceOutline {
    std::vector<FT_Vector> points;
    std::vector<char> tags;
    std::vector<short> contours;
    std::vector<std::pair<FT_Pos, FT_Pos>> reach;  // each contour's lowest and highest point

    long cells = 0;  // about as many as the rasterizer makes: the sloped sides' lengths

    explicit SliceOutline(const FT_Outline& outline) {
        int first = 0;
        for (int k = 0; k < outline.n_contours; ++k) {
            const int last = outline.contours[k];
            FT_Pos low = std::numeric_limits<FT_Pos>::max();
            FT_Pos high = std::numeric_limits<FT_Pos>::min();
            for (int i = first; i <= last; ++i) {
                const FT_Vector& from = outline.points[i];
                const FT_Vector& to = outline.points[i == last ? first : i + 1];
                low = std::min(low, from.y);
                high = std::max(high, from.y);
                // A level side makes one cell however long it is.
                if (from.y != to.y)
                    cells += (std::labs(to.x - from.x) + std::labs(to.y - from.y)) >> 6;
            }
            reach.emplace_back(low, high);
            first = last + 1;
        }
    }

    // The contours with a point in [low, high] (26.6): a contour lies within
    // the hull of its points, so no other reaches a row between.
    FT_Outline gather(const FT_Outline& outline, FT_Pos low, FT_Pos high) {
        points.clear();
        tags.clear();
        contours.clear();
        int first = 0;
        for (int k = 0; k < outline.n_contours; ++k) {
            const int last = outline.contours[k];
            if (reach[static_cast<std::size_t>(k)].first <= high &&
                reach[static_cast<std::size_t>(k)].second >= low) {
                points.insert(points.end(), outline.points + first, outline.points + last + 1);
                tags.insert(tags.end(), outline.tags + first, outline.tags + last + 1);
                contours.push_back(static_cast<short>(points.size() - 1));
            }
            first = last + 1;
        }
        FT_Outline slice{};
        slice.n_points = static_cast<short>(points.size());
        slice.n_contours = static_cast<short>(contours.size());
        slice.points = points.data();
        slice.tags = tags.data();
        slice.contours = contours.data();
        slice.flags = outline.flags;
        return slice;
    }
};

// The outline is drawn at kFine times its size in place and put back: the
// points are whole numbers, so scaling them and back is exact. FreeType's
// grey rasterizer draws a glyph in bands of rows that fit a fixed pool of
// cells, going through the whole outline for each band and again for each
// half of a band that overflows the pool, as a glyph at this size does. So
// it is given slices of rows that fit it instead, each with only the contours
// that reach into it and clipped to it. The spans of a row come only from the
// contours that pass through it, and the clip box's columns are those FreeType
// takes without one (the outline's box rounded out), so every row's spans,
// and the calls they come in, are the same as those of one drawing.
bool measure(FT_Library library, FT_Outline& outline, FineRows& rows) {
    scalePoints(outline, kFine);
    FT_BBox box;
    FT_Outline_Get_CBox(&outline, &box);
    const int low = static_cast<int>(box.yMin >> 6);
    const int high = static_cast<int>((box.yMax + 63) >> 6);
    SpanCollector collector;
    collector.base = low;
    collector.longest.assign(static_cast<std::size_t>(std::max(0, high - low)), 0);
    SliceOutline slices(outline);
    FT_Raster_Params params{};
    params.flags = FT_RASTER_FLAG_AA | FT_RASTER_FLAG_DIRECT | FT_RASTER_FLAG_CLIP;
    params.gray_spans = &SpanCollector::collect;
    params.user = &collector;
    params.clip_box.xMin = box.xMin >> 6;
    params.clip_box.xMax = (box.xMax + 63) >> 6;
    FT_Error error = 0;
    const int sliceRows = slices.cells <= kSliceCells
                              ? high - low
                              : static_cast<int>(std::max<long>(
                                    kLeastSliceRows, (high - low) * kSliceCells / slices.cells));
    for (int y = low; y < high && error == 0; y += sliceRows) {
        const int end = std::min(y + sliceRows, high);
        FT_Outline slice = end - y == high - low
                               ? outline
                               : slices.gather(outline, FT_Pos{y} * 64, FT_Pos{end} * 64);
        if (slice.n_contours == 0) continue;
        params.source = &slice;
        params.clip_box.yMin = y;
        params.clip_box.yMax = end;
        error = FT_Outline_Render(library, &slice, &params);
    }
    unscalePoints(outline, kFine);
    if (error != 0 || collector.top < collector.bottom) return false;
    rows.left = collector.left;
    rows.right = collector.right;
    rows.bottom = collector.bottom;
    const auto first = collector.longest.begin() + (collector.bottom - collector.base);
    rows.longest.assign(first, first + (collector.top - collector.bottom + 1));
    return true;
}

// A stretch of fine rows from the top down: a stroke, or the ink between,
// above or below strokes. `strength` is a stroke's longest run.
struct Stretch {
    int top = 0;     // fine rows, exclusive
    int bottom = 0;  // fine rows, inclusive
    bool stroke = false;
    int strength = 0;
    int height() const { return top - bottom; }
};

std::vector<Stretch> stretchesOf(const FineRows& rows) {
    const int need = std::max(2 * kFine, static_cast<int>((rows.right - rows.left) * kStrokeShare));
    std::vector<Stretch> stretches;
    Stretch current{rows.top(), rows.top(), false, 0};
    for (int y = rows.top() - 1; y >= rows.bottom; --y) {
        const int longest = rows.longest[static_cast<std::size_t>(y - rows.bottom)];
        const bool stroke = longest >= need;
        if (stroke != current.stroke) {
            current.bottom = y + 1;
            if (current.height() > 0) stretches.push_back(current);
            current = Stretch{y + 1, y + 1, stroke, 0};
        }
        current.strength = std::max(current.strength, longest);
    }
    current.bottom = rows.bottom;
    stretches.push_back(current);
    return stretches;
}

bool between(const std::vector<Stretch>& stretches, std::size_t i) {
    return !stretches[i].stroke && i > 0 && i + 1 < stretches.size();
}

int strokeCount(const std::vector<Stretch>& stretches) {
    return static_cast<int>(std::count_if(stretches.begin(), stretches.end(),
                                          [](const Stretch& s) { return s.stroke; }));
}

// Joins neighbouring strokes, with the space between them, until every stroke
// and every space between two can have a row of its own.
void joinUntilParted(std::vector<Stretch>& stretches, int rows) {
    while (2 * strokeCount(stretches) - 1 > rows) {
        std::size_t join = 0;
        double cheapest = std::numeric_limits<double>::max();
        for (std::size_t i = 0; i < stretches.size(); ++i) {
            if (!between(stretches, i)) continue;
            const int weaker = std::min(stretches[i - 1].strength, stretches[i + 1].strength);
            const double cost = weaker * 1e6 + stretches[i].height();
            if (cost < cheapest) {
                cheapest = cost;
                join = i;
            }
        }
        if (join == 0) return;
        Stretch joined{stretches[join - 1].top, stretches[join + 1].bottom, true,
                       std::max(stretches[join - 1].strength, stretches[join + 1].strength)};
        stretches.erase(stretches.begin() + static_cast<long>(join - 1),
                        stretches.begin() + static_cast<long>(join + 2));
        stretches.insert(stretches.begin() + static_cast<long>(join - 1), joined);
    }
}

// The pixel rows of each stretch: at least one for a stroke and a space
// between strokes, the rest by height, `rows` in all.
std::vector<int> rowsOf(const std::vector<Stretch>& stretches, int rows, int fineHeight) {
    const std::size_t n = stretches.size();
    std::vector<int> least(n), given(n);
    std::vector<double> ideal(n);
    int total = 0;
    for (std::size_t i = 0; i < n; ++i) {
        least[i] = stretches[i].stroke || between(stretches, i) ? 1 : 0;
        ideal[i] = static_cast<double>(stretches[i].height()) * rows / fineHeight;
        given[i] = std::max(least[i], static_cast<int>(std::lround(ideal[i])));
        total += given[i];
    }
    while (total > rows) {
        std::size_t most = n;
        for (std::size_t i = 0; i < n; ++i) {
            if (given[i] > least[i] &&
                (most == n || given[i] - ideal[i] > given[most] - ideal[most])) {
                most = i;
            }
        }
        if (most == n) break;
        --given[most];
        --total;
    }
    while (total < rows) {
        std::size_t least_given = 0;
        for (std::size_t i = 1; i < n; ++i) {
            if (ideal[i] - given[i] > ideal[least_given] - given[least_given]) least_given = i;
        }
        ++given[least_given];
        ++total;
    }
    return given;
}

// Moves each point's y by the piecewise linear map taking from[k] to to[k]
// (both descending, 26.6 pixels); points above or below move with the end.
void mapRows(FT_Outline& outline, const std::vector<double>& from, const std::vector<double>& to) {
    for (int i = 0; i < outline.n_points; ++i) {
        const double y = static_cast<double>(outline.points[i].y);
        double moved = 0;
        if (y >= from.front()) {
            moved = y - from.front() + to.front();
        } else if (y <= from.back()) {
            moved = y - from.back() + to.back();
        } else {
            std::size_t k = 1;
            while (from[k] > y) ++k;
            const double span = from[k - 1] - from[k];
            moved = span <= 0 ? to[k] : to[k - 1] + (y - from[k - 1]) * (to[k - 1] - to[k]) / span;
        }
        outline.points[i].y = static_cast<FT_Pos>(std::lround(moved));
    }
}

// The rows the outline's ink fills when it is drawn monochrome as it is, as
// [bottom, top) in pixels up from the baseline; false when it has no ink.
bool inkRows(FT_Library library, FT_Outline& outline, int& bottom, int& top) {
    FT_BBox box;
    FT_Outline_Get_CBox(&outline, &box);
    const int left = static_cast<int>(box.xMin >> 6) - 1;
    const int low = static_cast<int>(box.yMin >> 6) - 1;
    const int width = static_cast<int>((box.xMax + 63) >> 6) + 1 - left;
    const int height = static_cast<int>((box.yMax + 63) >> 6) + 1 - low;
    const int pitch = (width + 7) / 8;
    std::vector<unsigned char> pixels(static_cast<std::size_t>(pitch) * height, 0);
    FT_Bitmap bitmap{};
    bitmap.rows = static_cast<unsigned>(height);
    bitmap.width = static_cast<unsigned>(width);
    bitmap.pitch = pitch;
    bitmap.buffer = pixels.data();
    bitmap.num_grays = 2;
    bitmap.pixel_mode = FT_PIXEL_MODE_MONO;
    FT_Outline_Translate(&outline, -left * 64, -low * 64);
    const FT_Error error = FT_Outline_Get_Bitmap(library, &outline, &bitmap);
    FT_Outline_Translate(&outline, left * 64, low * 64);
    if (error != 0) return false;
    const std::optional<InkRows> inked = inkRowsOf(bitmap, low + height);
    if (!inked) return false;
    bottom = inked->bottom;
    top = inked->top;
    return true;
}

// Where the rows the ink fills are too few to part `needed` rows, adds rows
// that both the outline reaches into (its box, in whole pixels) and `room`
// allows, on the side the outline reaches further into first.
void growToPart(const FT_Outline& outline, int needed, const InkRows& room, int& bottom, int& top) {
    if (needed <= top - bottom || room.top <= room.bottom) return;
    FT_BBox box;
    FT_Outline_Get_CBox(&outline, &box);
    const int highest = std::min(static_cast<int>((box.yMax + 63) >> 6), room.top);
    const int lowest = std::max(static_cast<int>(box.yMin >> 6), room.bottom);
    while (needed > top - bottom && (top < highest || bottom > lowest)) {
        const FT_Pos above = top < highest ? box.yMax - top * 64 : -1;
        const FT_Pos below = bottom > lowest ? bottom * 64 - box.yMin : -1;
        if (above >= below) {
            ++top;
        } else {
            --bottom;
        }
    }
}

}  // namespace

std::optional<InkRows> inkRowsOf(const FT_Bitmap& bitmap, int bitmapTop) {
    if (bitmap.pixel_mode != FT_PIXEL_MODE_MONO) return std::nullopt;
    const int pitch = std::abs(bitmap.pitch);
    int first = -1, last = -1;
    for (int row = 0; row < static_cast<int>(bitmap.rows); ++row) {
        const unsigned char* begin = bitmap.buffer + static_cast<long>(row) * pitch;
        if (std::none_of(begin, begin + pitch, [](unsigned char b) { return b != 0; })) continue;
        if (first < 0) first = row;
        last = row;
    }
    if (first < 0) return std::nullopt;
    return InkRows{bitmapTop - last - 1, bitmapTop - first};
}

int horizontalStrokes(const FT_Bitmap& bitmap) {
    if (bitmap.pixel_mode != FT_PIXEL_MODE_MONO) return 0;
    const int width = static_cast<int>(bitmap.width);
    const int height = static_cast<int>(bitmap.rows);
    const int pitch = std::abs(bitmap.pitch);
    int left = width, right = -1;
    std::vector<int> longest(static_cast<std::size_t>(height), 0);
    // A row is read a byte at a time: clear and full bytes whole.
    for (int y = 0; y < height; ++y) {
        const unsigned char* line = bitmap.buffer + static_cast<long>(y) * pitch;
        int run = 0, best = 0;
        for (int byte = 0; byte * 8 < width; ++byte) {
            const int pixels = std::min(8, width - byte * 8);
            const auto bits = static_cast<std::uint8_t>(line[byte] & (0xFF00 >> pixels));
            if (bits == 0) {
                run = 0;
                continue;
            }
            left = std::min(left, byte * 8 + std::countl_zero(bits));
            right = std::max(right, byte * 8 + 7 - std::countr_zero(bits));
            if (bits == 0xFF) {
                run += 8;
            } else {
                for (int i = 0; i < pixels; ++i) {
                    run = (bits >> (7 - i)) & 1 ? run + 1 : 0;
                    best = std::max(best, run);
                }
            }
            best = std::max(best, run);
        }
        longest[static_cast<std::size_t>(y)] = best;
    }
    // At least 3 pixels: the 2-pixel ends of a small letter's curves are no
    // strokes.
    const int need = std::max(3, static_cast<int>(std::ceil((right - left + 1) * kStrokeShare)));
    int strokes = 0;
    bool inStroke = false;
    for (int runLength : longest) {
        const bool stroke = runLength >= need;
        strokes += stroke && !inStroke;
        inStroke = stroke;
    }
    return strokes;
}

int fitHorizontalStrokes(FT_Library library, FT_Outline& outline, const InkRows& room) {
    if (outline.n_points == 0) return 0;
    FineRows fine;
    if (!measure(library, outline, fine)) return 0;  // no ink
    std::vector<Stretch> stretches = stretchesOf(fine);
    if (strokeCount(stretches) == 0) return 0;
    // The ink keeps the rows it fills unfitted: the fitting moves strokes
    // within them, never the glyph's top or bottom.
    int top = 0, bottom = 0;
    if (!inkRows(library, outline, bottom, top)) return 0;
    if (top - bottom < 1) return 0;
    growToPart(outline, 2 * strokeCount(stretches) - 1, room, bottom, top);
    const int rows = top - bottom;
    joinUntilParted(stretches, rows);
    const std::vector<int> given = rowsOf(stretches, rows, fine.top() - fine.bottom);
    // Fine rows are 64 / kFine units of 26.6 apart.
    constexpr double kUnit = 64.0 / kFine;
    std::vector<double> from{fine.top() * kUnit};
    std::vector<double> to{top * 64.0};
    int row = top;
    for (std::size_t i = 0; i < stretches.size(); ++i) {
        row -= given[i];
        from.push_back(stretches[i].bottom * kUnit);
        to.push_back(row * 64.0);
    }
    mapRows(outline, from, to);
    return strokeCount(stretches);
}

}  // namespace dotmold
