#include "picture/canvas.h"

#include <QColor>
#include <QString>
#include <QTransform>

#include <algorithm>
#include <charconv>
#include <string>

namespace dotmold {

namespace {

struct Named {
    std::string_view name;
    int value;
};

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
    return (2 * numerator + denominator) / (2 * denominator);
}

long long floorHalf(long long value) { return value >= 0 ? value / 2 : -((-value + 1) / 2); }

int alignedOffset(int canvas, int picture, int where) {
    // where: -1 start, 0 middle, 1 end
    if (where < 0) return 0;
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
            const bool widthLimits = (fit == Fit::Contain) ? cw * h <= ch * w : cw * h >= ch * w;
            if (widthLimits)
                return {canvas.width, static_cast<int>(std::max(1LL, roundedQuotient(h * cw, w)))};
            return {static_cast<int>(std::max(1LL, roundedQuotient(w * ch, h))), canvas.height};
        }
    }
    return picture;
}

QImage rotatedAndFlipped(const QImage& image, int rotation, Flip flip) {
    QImage result = image;
    if (rotation != 0) result = result.transformed(QTransform().rotate(rotation));
    if (flip == Flip::Horizontal) result = result.mirrored(true, false);
    if (flip == Flip::Vertical) result = result.mirrored(false, true);
    return result;
}

QImage composited(const QImage& picture, QRgb background) {
    QImage result = picture.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < result.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < result.width(); ++x) line[x] = overBackground(line[x], background);
    }
    return result.convertToFormat(QImage::Format_RGB32);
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
    if (static_cast<long long>(*width) * *height > kMaxCanvasPixels) return {};
    return CanvasSize{*width, *height};
}

std::optional<QRgb> parseColour(std::string_view text) {
    const QString name = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    if (!QColor::isValidColorName(name)) return {};
    const QColor colour = QColor::fromString(name);
    if (colour.alpha() != 255) return {};
    return colour.rgb();
}

std::uint8_t luminance(QRgb colour) {
    return static_cast<std::uint8_t>(
        (299 * qRed(colour) + 587 * qGreen(colour) + 114 * qBlue(colour) + 500) / 1000);
}

QRgb overBackground(QRgb colour, QRgb background) {
    const int alpha = qAlpha(colour);
    const auto mix = [alpha](int c, int b) { return (alpha * c + (255 - alpha) * b + 127) / 255; };
    return qRgb(mix(qRed(colour), qRed(background)), mix(qGreen(colour), qGreen(background)),
                mix(qBlue(colour), qBlue(background)));
}

PicturePlacement placePicture(CanvasSize picture, CanvasSize canvas, Fit fit, Align align) {
    const CanvasSize scaled = scaledSize(picture, canvas, fit);
    return {alignedOffset(canvas.width, scaled.width, horizontalWhere(align)),
            alignedOffset(canvas.height, scaled.height, verticalWhere(align)), scaled.width,
            scaled.height};
}

Expected<GrayImage> arrangeCanvas(const QImage& picture, const CanvasOptions& options) {
    if (picture.isNull()) return Expected<GrayImage>::failure("the picture is empty");
    const QImage turned =
        rotatedAndFlipped(composited(picture, options.background), options.rotation, options.flip);
    const CanvasSize own{turned.width(), turned.height()};
    const CanvasSize canvas = options.size.value_or(own);
    const PicturePlacement place = placePicture(own, canvas, options.fit, options.align);

    QImage scaled = turned;
    if (place.width != own.width || place.height != own.height) {
        scaled = turned.scaled(
            place.width, place.height, Qt::IgnoreAspectRatio,
            options.scaling == Scaling::Smooth ? Qt::SmoothTransformation : Qt::FastTransformation);
        if (scaled.isNull())
            return Expected<GrayImage>::failure("the picture cannot be scaled to " +
                                                std::to_string(place.width) + "x" +
                                                std::to_string(place.height));
    }

    GrayImage result(canvas.width, canvas.height, luminance(options.background));
    const int firstX = std::max(0, place.x), lastX = std::min(canvas.width, place.x + place.width);
    const int firstY = std::max(0, place.y),
              lastY = std::min(canvas.height, place.y + place.height);
    for (int y = firstY; y < lastY; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(scaled.constScanLine(y - place.y));
        for (int x = firstX; x < lastX; ++x) result.at(x, y) = luminance(line[x - place.x]);
    }
    return result;
}

}  // namespace dotmold
