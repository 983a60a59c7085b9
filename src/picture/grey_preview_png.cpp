/*
 * Draws a level grid as an enlarged greyscale PNG. The image is encoded in memory first, so a
 * failed encoding returns before anything is written to the path.
 */
#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageWriter>

#include "core/files.h"
#include "picture/grey_picture.h"
#include "picture/preview.h"

namespace dotmold {

Status writeGreyPreview(const std::string& path, const LevelGrid& grid, int bpp, int scale) {
    const int top = (1 << bpp) - 1;
    // The cast makes the whole product 64-bit. The scale stops at 1, so a grid that is over the
    // limit by itself is still drawn at full size.
    while (scale > 1 &&
           static_cast<long long>(grid.width) * scale * grid.height * scale > kMaxPreviewPixels) {
        --scale;
    }
    QImage image(grid.width * scale, grid.height * scale, QImage::Format_Grayscale8);
    for (int y = 0; y < image.height(); ++y) {
        uchar* line = image.scanLine(y);
        for (int x = 0; x < image.width(); ++x) {
            // Dividing by scale repeats each level across its square. At 4 bits, level 5 becomes
            // 255 - 1275 / 15 = 170.
            line[x] = static_cast<uchar>(255 - grid.at(x / scale, y / scale) * 255 / top);
        }
    }
    QByteArray png;
    QBuffer device(&png);
    device.open(QIODevice::WriteOnly);
    QImageWriter writer(&device, "png");
    if (!writer.write(image)) {
        return Status::failure("the preview cannot be encoded as PNG (" +
                               writer.errorString().toStdString() + ")");
    }
    return writeFileAtomically(path, std::vector<std::uint8_t>(png.begin(), png.end()));
}

}  // namespace dotmold
