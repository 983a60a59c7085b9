/*
 * Encodes a grey image to PNG in memory with libpng's simplified API, then hands the finished
 * bytes to an atomic file write, so a failed encoding never reaches the file.
 */
#include "inspect/png_writer.h"

#include <png.h>

#include "core/files.h"

namespace dotmold {

Expected<std::vector<std::uint8_t>> encodePng(const GrayImage& image) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    png.format = PNG_FORMAT_GRAY;
    png_alloc_size_t size = 0;
    // The first call has no buffer and just reports the size needed. The stride is the image width
    // because a pixel is one byte.
    if (!png_image_write_to_memory(&png, nullptr, &size, 0, image.pixels.data(), image.width,
                                   nullptr)) {
        // The message is an array inside png itself, so it can still be read after this call.
        png_image_free(&png);
        return Expected<std::vector<std::uint8_t>>::failure(png.message);
    }
    std::vector<std::uint8_t> bytes(size);
    if (!png_image_write_to_memory(&png, bytes.data(), &size, 0, image.pixels.data(), image.width,
                                   nullptr)) {
        png_image_free(&png);
        return Expected<std::vector<std::uint8_t>>::failure(png.message);
    }
    // The second call sets size to the bytes really written.
    bytes.resize(size);
    return bytes;
}

Status writePng(const std::string& path, const GrayImage& image) {
    const Expected<std::vector<std::uint8_t>> bytes = encodePng(image);
    if (!bytes) {
        return Status::failure("cannot encode the picture for " + path +
                               " as PNG: " + bytes.message());
    }
    return writeFileAtomically(path, *bytes);
}

}  // namespace dotmold
