/*
 * Turns a colour picture into a grey canvas of a chosen size. The picture is first turned, flipped
 * and blended over the background, then sized by the fit rule, placed by the alignment, scaled if
 * its size changed, and copied as luminance where it overlaps the canvas. The placement is worked
 * out from the turned size, so rotation has to come before it. The name and size parsers return
 * nothing for text they don't accept.
 */
#include "picture/canvas.h"

#include <algorithm>
#include <charconv>
#include <string>

namespace dotmold {

namespace {

struct Named {
    std::string_view name;
    int value;
};

// Names must match exactly, case included. The table's values are the enum's own values cast to
// int, which is what makes the cast back valid.
template <typename Enum, std::size_t N>
std::optional<Enum> parseNamed(std::string_view name, const Named (&table)[N]) {
    for (const Named& entry : table)
        if (entry.name == name) return static_cast<Enum>(entry.value);
    return std::nullopt;
}

std::optional<int> parseSide(std::string_view text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) return {};
    if (value < 1 || value > kMaxCanvasSide) return {};
    return value;
}

// Rounds numerator / denominator to the nearest integer, halves up (both positive).
long long roundedQuotient(long long numerator, long long denominator) {
    // Adds half the denominator in whole numbers, with both sides doubled so an odd denominator
    // loses nothing: 5 / 2 becomes (10 + 2) / 4 = 3.
    return (2 * numerator + denominator) / (2 * denominator);
}

// Rounds down on both sides of zero, so -3 gives -2. Negative values occur when the scaled picture
// is larger than the canvas.
long long floorHalf(long long value) { return value >= 0 ? value / 2 : -((-value + 1) / 2); }

int alignedOffset(int canvas, int picture, int where) {
    // where: -1 start, 0 middle, 1 end
    if (where < 0) return 0;
    // Negative when the picture is larger than the canvas: its end then lines up with the canvas's
    // end and its start is cut off.
    if (where > 0) return canvas - picture;
    return static_cast<int>(floorHalf(static_cast<long long>(canvas) - picture));
}

int horizontalWhere(Align align) {
    switch (align) {
        case Align::Left:
        case Align::TopLeft:
        case Align::BottomLeft:
            return -1;
        case Align::Right:
        case Align::TopRight:
        case Align::BottomRight:
            return 1;
        // Top, bottom and centre say nothing about the horizontal direction, so they are centred
        // in it.
        default:
            return 0;
    }
}

int verticalWhere(Align align) {
    switch (align) {
        case Align::Top:
        case Align::TopLeft:
        case Align::TopRight:
            return -1;
        case Align::Bottom:
        case Align::BottomLeft:
        case Align::BottomRight:
            return 1;
        default:
            return 0;
    }
}

CanvasSize scaledSize(CanvasSize picture, CanvasSize canvas, Fit fit) {
    const long long w = picture.width, h = picture.height;
    const long long cw = canvas.width, ch = canvas.height;
    switch (fit) {
        case Fit::None:
            return picture;
        case Fit::Stretch:
            return canvas;
        case Fit::Contain:
        case Fit::Cover: {
            // Compares the scales cw / w and ch / h by cross-multiplying, which avoids fractions.
            // Contain takes the smaller scale and cover the larger. A 100x50 picture on a 64x64
            // canvas has 3200 against 6400: contain fills the width and gives 64x32, cover fills
            // the height and gives 128x64.
            const bool widthLimits = (fit == Fit::Contain) ? cw * h <= ch * w : cw * h >= ch * w;
            // A very flat picture could round to no rows at all: 1000x1 fitted to a width of 10
            // gives 0, which is raised to 1.
            if (widthLimits)
                return {canvas.width, static_cast<int>(std::max(1LL, roundedQuotient(h * cw, w)))};
            return {static_cast<int>(std::max(1LL, roundedQuotient(w * ch, h))), canvas.height};
        }
    }
    return picture;
}

struct Turned {
    int width;
    int height;
};

Turned turnedSize(const RgbaPicture& picture, int rotation) {
    // A quarter turn swaps the sides. These cases must agree with turnedPixel, or its coordinates
    // would leave the picture.
    if (rotation == 90 || rotation == 270) return {picture.height, picture.width};
    return {picture.width, picture.height};
}

// The pixel at (x, y) of the picture turned `rotation` degrees clockwise.
Argb turnedPixel(const RgbaPicture& picture, int rotation, int x, int y) {
    switch (rotation) {
        case 90:
            // x runs over the source's height and y over its width. The turned picture's top-left
            // pixel comes from the source's bottom-left corner, which is a clockwise turn.
            return picture.at(y, picture.height - 1 - x);
        case 180:
            return picture.at(picture.width - 1 - x, picture.height - 1 - y);
        case 270:
            return picture.at(picture.width - 1 - y, x);
        default:
            return picture.at(x, y);
    }
}

}  // namespace

std::optional<Fit> parseFit(std::string_view name) {
    static const Named table[] = {{"contain", static_cast<int>(Fit::Contain)},
                                  {"cover", static_cast<int>(Fit::Cover)},
                                  {"stretch", static_cast<int>(Fit::Stretch)},
                                  {"none", static_cast<int>(Fit::None)}};
    return parseNamed<Fit>(name, table);
}

std::optional<Align> parseAlign(std::string_view name) {
    static const Named table[] = {{"center", static_cast<int>(Align::Center)},
                                  {"top", static_cast<int>(Align::Top)},
                                  {"bottom", static_cast<int>(Align::Bottom)},
                                  {"left", static_cast<int>(Align::Left)},
                                  {"right", static_cast<int>(Align::Right)},
                                  {"top-left", static_cast<int>(Align::TopLeft)},
                                  {"top-right", static_cast<int>(Align::TopRight)},
                                  {"bottom-left", static_cast<int>(Align::BottomLeft)},
                                  {"bottom-right", static_cast<int>(Align::BottomRight)}};
    return parseNamed<Align>(name, table);
}

std::optional<Scaling> parseScaling(std::string_view name) {
    static const Named table[] = {{"smooth", static_cast<int>(Scaling::Smooth)},
                                  {"nearest", static_cast<int>(Scaling::Nearest)}};
    return parseNamed<Scaling>(name, table);
}

std::optional<Flip> parseFlip(std::string_view name) {
    static const Named table[] = {{"h", static_cast<int>(Flip::Horizontal)},
                                  {"v", static_cast<int>(Flip::Vertical)}};
    return parseNamed<Flip>(name, table);
}

std::optional<CanvasSize> parseCanvasSize(std::string_view text) {
    const std::size_t x = text.find('x');
    if (x == std::string_view::npos) return {};
    const auto width = parseSide(text.substr(0, x));
    const auto height = parseSide(text.substr(x + 1));
    if (!width || !height) return {};
    // Each side may be in range while the area is not. The product is taken in long long so that
    // it can't overflow int before the comparison.
    if (static_cast<long long>(*width) * *height > kMaxCanvasPixels) return {};
    return CanvasSize{*width, *height};
}

std::uint8_t luminance(Argb colour) {
    // The weights add up to 1000 and the 500 rounds to nearest, so white gives 255500 / 1000 = 255
    // and the result always fits a byte.
    return static_cast<std::uint8_t>(
        (299 * argbRed(colour) + 587 * argbGreen(colour) + 114 * argbBlue(colour) + 500) / 1000);
}

Argb overBackground(Argb colour, Argb background) {
    const int alpha = argbAlpha(colour);
    // Adding 127 rounds to nearest. Alpha 255 gives back the colour and alpha 0 the background
    // exactly; alpha 128 with white over black gives 32767 / 255 = 128.
    const auto mix = [alpha](int c, int b) { return (alpha * c + (255 - alpha) * b + 127) / 255; };
    return makeArgb(mix(argbRed(colour), argbRed(background)),
                    mix(argbGreen(colour), argbGreen(background)),
                    mix(argbBlue(colour), argbBlue(background)));
}

PicturePlacement placePicture(CanvasSize picture, CanvasSize canvas, Fit fit, Align align) {
    const CanvasSize scaled = scaledSize(picture, canvas, fit);
    return {alignedOffset(canvas.width, scaled.width, horizontalWhere(align)),
            alignedOffset(canvas.height, scaled.height, verticalWhere(align)), scaled.width,
            scaled.height};
}

RgbaPicture composedPicture(const RgbaPicture& picture, Argb background, int rotation, Flip flip) {
    const Turned size = turnedSize(picture, rotation);
    RgbaPicture result{size.width, size.height, {}};
    result.pixels.resize(static_cast<std::size_t>(size.width) * size.height);
    for (int y = 0; y < size.height; ++y) {
        // The flip works on coordinates of the turned picture, so it mirrors what is seen after
        // the rotation. Flipping before a quarter turn would mirror the other axis.
        const int fromY = flip == Flip::Vertical ? size.height - 1 - y : y;
        for (int x = 0; x < size.width; ++x) {
            const int fromX = flip == Flip::Horizontal ? size.width - 1 - x : x;
            result.pixels[static_cast<std::size_t>(y) * size.width + x] =
                overBackground(turnedPixel(picture, rotation, fromX, fromY), background);
        }
    }
    return result;
}

Expected<GrayImage> arrangeCanvas(const RgbaPicture& picture, const CanvasOptions& options) {
    if (picture.width <= 0 || picture.height <= 0)
        return Expected<GrayImage>::failure("the picture is empty");
    // Blending comes before scaling, so the scaler mixes colours that already include the
    // background and not the hidden colours of transparent pixels.
    const RgbaPicture turned =
        composedPicture(picture, options.background, options.rotation, options.flip);
    const CanvasSize own{turned.width, turned.height};
    // Without a requested size the canvas is the turned picture itself; each fit then keeps that
    // size and each alignment gives offset 0.
    const CanvasSize canvas = options.size.value_or(own);
    const PicturePlacement place = placePicture(own, canvas, options.fit, options.align);

    std::optional<RgbaPicture> scaledCopy;
    if (place.width != own.width || place.height != own.height) {
        Expected<RgbaPicture> scaled =
            scaledPicture(turned, place.width, place.height, options.scaling);
        if (!scaled)
            return Expected<GrayImage>::failure("the picture cannot be scaled to " +
                                                std::to_string(place.width) + "x" +
                                                std::to_string(place.height));
        scaledCopy = std::move(*scaled);
    }
    // Refers to one of two locals that both live until the return, so a picture that needs no
    // scaling isn't copied.
    const RgbaPicture& scaled = scaledCopy ? *scaledCopy : turned;

    // Filled with the background's grey first, which is what remains in the margins the picture
    // doesn't cover.
    GrayImage result(canvas.width, canvas.height, luminance(options.background));
    // Limits the loops to the overlap of picture and canvas. A picture 128 wide centred on a
    // canvas 64 wide has x = -32, so canvas columns 0 to 63 read picture columns 32 to 95.
    const int firstX = std::max(0, place.x), lastX = std::min(canvas.width, place.x + place.width);
    const int firstY = std::max(0, place.y),
              lastY = std::min(canvas.height, place.y + place.height);
    for (int y = firstY; y < lastY; ++y)
        for (int x = firstX; x < lastX; ++x)
            result.at(x, y) = luminance(scaled.at(x - place.x, y - place.y));
    return result;
}

}  // namespace dotmold
