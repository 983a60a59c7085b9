#include "picture/preview.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageWriter>

#include "core/files.h"

namespace dotmold {

namespace {

int fittingScale(const PixelGrid& grid, int scale) {
    int fitting = std::max(1, scale);
    while (fitting > 1 && static_cast<long long>(grid.width()) * fitting *
                                  static_cast<long long>(grid.height()) * fitting >
                              kMaxPreviewPixels)
        --fitting;
    return fitting;
}

}  // namespace

PreviewImage drawPreview(const PixelGrid& grid, int scale, int bandHeight) {
    const int cell = fittingScale(grid, scale);
    PreviewImage preview{grid.width() * cell, grid.height() * cell, {}};
    preview.pixels.resize(static_cast<std::size_t>(preview.width) * preview.height);
    for (int y = 0; y < preview.height; ++y) {
        const int row = y / cell;
        const bool tinted = bandHeight > 0 && (row / bandHeight) % 2 == 1;
        const QRgb paper = tinted ? kPreviewBandPaper : kPreviewPaper;
        for (int x = 0; x < preview.width; ++x)
            preview.pixels[static_cast<std::size_t>(y) * preview.width + x] =
                grid.at(x / cell, row) ? kPreviewLit : paper;
    }
    return preview;
}

Expected<std::vector<std::uint8_t>> previewPng(const PixelGrid& grid, int scale, int bandHeight) {
    const PreviewImage preview = drawPreview(grid, scale, bandHeight);
    QImage image(preview.width, preview.height, QImage::Format_RGB32);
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
    if (!png) return png.status();
    return writeFileAtomically(path, *png);
}

}  // namespace dotmold
