/*
 * Bridges Qt and the plain pixel type: images are copied into RgbaPicture row by row, and plain
 * pictures are lent to Qt for scaling. loadPicture chains readPicture with that copy, and the
 * QImage form of arrangeCanvas makes the same copy before calling the plain one.
 */
#include "picture/qt_picture.h"

#include <QColor>
#include <QString>

#include <algorithm>

#include "picture/picture_file.h"
#include "picture/picture_source.h"

namespace dotmold {

namespace {

// The pixels stay where they are while the QImage lives (it does not own them).
QImage opaqueImageOver(const RgbaPicture& picture) {
    // RGB32 makes Qt ignore the alpha byte, so scaling blends the colours alone.
    return QImage(reinterpret_cast<const uchar*>(picture.pixels.data()), picture.width,
                  picture.height, static_cast<qsizetype>(picture.width) * 4, QImage::Format_RGB32);
}

}  // namespace

RgbaPicture rgbaPictureOf(const QImage& image) {
    // Any format is brought to one 32-bit layout first, so each row can be copied as QRgb values.
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    RgbaPicture picture{argb.width(), argb.height(), {}};
    picture.pixels.resize(static_cast<std::size_t>(picture.width) * picture.height);
    for (int y = 0; y < picture.height; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        std::copy_n(line, picture.width,
                    picture.pixels.begin() + static_cast<std::ptrdiff_t>(y) * picture.width);
    }
    return picture;
}

Expected<GrayImage> arrangeCanvas(const QImage& picture, const CanvasOptions& options) {
    if (picture.isNull()) return Expected<GrayImage>::failure("the picture is empty");
    return arrangeCanvas(rgbaPictureOf(picture), options);
}

// Qt's smooth scaling (the average of the covered area when shrinking,
// bilinear when enlarging) or its fast one (the nearest pixel).
Expected<RgbaPicture> scaledPicture(const RgbaPicture& picture, int width, int height,
                                    Scaling scaling) {
    const QImage scaled = opaqueImageOver(picture).scaled(
        width, height, Qt::IgnoreAspectRatio,
        scaling == Scaling::Smooth ? Qt::SmoothTransformation : Qt::FastTransformation);
    if (scaled.isNull()) return Expected<RgbaPicture>::failure("the picture cannot be scaled");
    // This copies the pixels, so the result does not depend on the borrowed ones.
    return rgbaPictureOf(scaled);
}

std::optional<Argb> parseColour(std::string_view text) {
    const QString name = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    if (!QColor::isValidColorName(name)) return {};
    const QColor colour = QColor::fromString(name);
    // Opaque colours only: "transparent" and "#80FF0000" are valid names but give nothing here.
    if (colour.alpha() != 255) return {};
    return colour.rgb();
}

Expected<RgbaPicture> loadPicture(const std::string& path) {
    Expected<QImage> image = readPicture(path);
    if (!image) return image.status();
    return rgbaPictureOf(*image);
}

}  // namespace dotmold
