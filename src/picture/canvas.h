#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "core/expected.h"
#include "inspect/gray_image.h"

namespace dotmold {

// A colour as 0xAARRGGBB (the layout of Qt's QRgb).
using Argb = std::uint32_t;
constexpr int argbAlpha(Argb colour) { return static_cast<int>(colour >> 24); }
constexpr int argbRed(Argb colour) { return static_cast<int>((colour >> 16) & 0xFF); }
constexpr int argbGreen(Argb colour) { return static_cast<int>((colour >> 8) & 0xFF); }
constexpr int argbBlue(Argb colour) { return static_cast<int>(colour & 0xFF); }
constexpr Argb makeArgb(int red, int green, int blue, int alpha = 255) {
    return (static_cast<Argb>(alpha) << 24) | (static_cast<Argb>(red) << 16) |
           (static_cast<Argb>(green) << 8) | static_cast<Argb>(blue);
}

// A decoded picture: colour with alpha (not premultiplied), row by row from
// the top left. The native programs decode with Qt, the page with the browser.
struct RgbaPicture {
    int width = 0;
    int height = 0;
    std::vector<Argb> pixels;
    Argb at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// How a picture is brought to the canvas size.
//   contain  scaled to fit inside, aspect kept, the rest background
//   cover    scaled to fill the canvas, aspect kept, the overhang cut off
//   stretch  scaled to the canvas, aspect ignored
//   none     not scaled; placed as it is and cut off where it overhangs
enum class Fit { Contain, Cover, Stretch, None };

// Where a picture smaller (or, for cover and none, larger) than the canvas sits.
enum class Align { Center, Top, Bottom, Left, Right, TopLeft, TopRight, BottomLeft, BottomRight };

// smooth: Qt's smooth scaling (the average of the covered area when
// shrinking, bilinear when enlarging); nearest: each canvas pixel takes the
// nearest picture pixel, for pixel art.
enum class Scaling { Smooth, Nearest };

enum class Flip { None, Horizontal, Vertical };

struct CanvasSize {
    int width;
    int height;
    bool operator==(const CanvasSize&) const = default;
};

// The canvas sides accepted by --size, and the largest canvas.
inline constexpr int kMaxCanvasSide = 16384;
inline constexpr long long kMaxCanvasPixels = 4096LL * 4096;

struct CanvasOptions {
    std::optional<CanvasSize> size;  // none: the picture's own size (after rotation)
    Fit fit = Fit::Contain;
    Align align = Align::Center;
    Scaling scaling = Scaling::Smooth;
    Argb background = makeArgb(255, 255, 255);
    int rotation = 0;  // clockwise: 0, 90, 180 or 270
    Flip flip = Flip::None;
};

std::optional<Fit> parseFit(std::string_view name);
std::optional<Align> parseAlign(std::string_view name);
std::optional<Scaling> parseScaling(std::string_view name);
std::optional<Flip> parseFlip(std::string_view name);
// "WxH" with each side 1..kMaxCanvasSide and at most kMaxCanvasPixels in all.
std::optional<CanvasSize> parseCanvasSize(std::string_view text);
// A colour as "#RRGGBB", "#RGB" or a colour name ("white", "black", ...):
// the native programs know Qt's names, the page the hexadecimal forms, white
// and black.
std::optional<Argb> parseColour(std::string_view text);

// The luminance of a colour: (299 R + 587 G + 114 B + 500) / 1000, the
// ITU-R BT.601 weights rounded to the nearest integer.
std::uint8_t luminance(Argb colour);

// The colour seen when `colour` with its alpha lies over the opaque `background`:
// each channel (a*c + (255-a)*b + 127) / 255. A transparent pixel is background.
Argb overBackground(Argb colour, Argb background);

// Where the picture lands on the canvas: its scaled size and the position of
// its top-left corner (negative where it overhangs, for cover and none).
struct PicturePlacement {
    int x;
    int y;
    int width;
    int height;
    bool operator==(const PicturePlacement&) const = default;
};

// contain: the side that limits is the canvas side, the other
// round(side * scale), at least 1; cover alike with the other side limiting;
// stretch: the canvas; none: the picture. Centred positions are
// floor((canvas - picture) / 2).
PicturePlacement placePicture(CanvasSize picture, CanvasSize canvas, Fit fit, Align align);

// The picture over the background (opaque), turned `rotation` degrees
// clockwise and then flipped.
RgbaPicture composedPicture(const RgbaPicture& picture, Argb background, int rotation, Flip flip);

// An opaque picture scaled to width x height. The native programs scale with
// Qt (picture/qt_picture.cpp), the page with resampledPicture
// (picture/resample.h).
Expected<RgbaPicture> scaledPicture(const RgbaPicture& picture, int width, int height,
                                    Scaling scaling);

// The picture over the background, rotated (clockwise) and then flipped,
// scaled and placed on a canvas of the background colour, as luminance.
Expected<GrayImage> arrangeCanvas(const RgbaPicture& picture, const CanvasOptions& options);

}  // namespace dotmold
