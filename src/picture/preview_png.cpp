/*
 * Encodes the drawn preview as PNG in memory and, for writePreview, hands the finished bytes to
 * the file writer.
 */
#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageWriter>

#include <algorithm>

#include "core/files.h"
#include "picture/preview.h"

namespace dotmold {

Expected<std::vector<std::uint8_t>> previewPng(const PixelGrid& grid, int scale, int bandHeight) {
    const PreviewImage preview = drawPreview(grid, scale, bandHeight);
    QImage image(preview.width, preview.height, QImage::Format_RGB32);
    // Copied row by row through scanLine, so the image's own row layout is respected; RGB32 takes
    // the same 32-bit values and ignores their alpha.
    for (int y = 0; y < preview.height; ++y)
        std::copy_n(preview.pixels.data() + static_cast<std::size_t>(y) * preview.width,
                    preview.width, reinterpret_cast<QRgb*>(image.scanLine(y)));
    QByteArray png;
    QBuffer device(&png);
    device.open(QIODevice::WriteOnly);
    QImageWriter writer(&device, "png");
    if (!writer.write(image))
        return Expected<std::vector<std::uint8_t>>::failure(
            "the preview cannot be encoded as PNG (" + writer.errorString().toStdString() + ")");
    return std::vector<std::uint8_t>(png.begin(), png.end());
}

Status writePreview(const std::string& path, const PixelGrid& grid, int scale, int bandHeight) {
    const auto png = previewPng(grid, scale, bandHeight);
    // An encoding failure returns before the path is touched.
    if (!png) return png.status();
    return writeFileAtomically(path, *png);
}

}  // namespace dotmold
