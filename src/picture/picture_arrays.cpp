/*
 * Builds the source model for a one-bit picture: one named byte array per frame, with headings and
 * optional art. pictureSourceModel encodes the frames through pictureBytes, then matches bytes,
 * heading and art to each frame by index. The frames must be of equal size and in row order from
 * the top left of the canvas, because frameHeading derives each position from the index.
 * commentSafeName prepares file names for the comments, here and for grey pictures.
 */
#include "picture/picture_arrays.h"

#include <algorithm>
#include <filesystem>

#include "engine/glyph_arrays.h"

namespace dotmold {

namespace {

constexpr std::size_t kBytesPerLine = 16;

std::string sizeName(int width, int height) {
    return std::to_string(width) + "x" + std::to_string(height);
}

// "frame 2 of 8 at 16,0  16x16  pages-lsb", or for the whole picture "128x64  pages-lsb".
std::string frameHeading(const PictureArrays& arrays, std::size_t index) {
    const PixelGrid& frame = arrays.frames[index];
    std::string heading;
    if (arrays.frames.size() > 1) {
        // With a 128 pixel wide canvas and 32x32 frames there are 4 columns, so index 6 lies at
        // column 2, row 1, which is 64,32.
        const int columns = arrays.canvas.width / frame.width();
        const int x = static_cast<int>(index % columns) * frame.width();
        const int y = static_cast<int>(index / columns) * frame.height();
        heading = "frame " + std::to_string(index + 1) + " of " +
                  std::to_string(arrays.frames.size()) + " at " + std::to_string(x) + "," +
                  std::to_string(y) + "  ";
    }
    return heading + sizeName(frame.width(), frame.height()) + "  " + layoutName(arrays.layout);
}

std::vector<output::ByteRow> byteRows(const std::vector<std::uint8_t>& bytes) {
    std::vector<output::ByteRow> rows;
    for (std::size_t at = 0; at < bytes.size(); at += kBytesPerLine) {
        // Stops at the end of the data, so the last row may be shorter than 16 bytes; no bytes
        // give no rows.
        const std::size_t end = std::min(at + kBytesPerLine, bytes.size());
        rows.push_back({std::vector<std::uint8_t>(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                                                  bytes.begin() + static_cast<std::ptrdiff_t>(end)),
                        {}});
    }
    return rows;
}

}  // namespace

std::string commentSafeName(const std::string& path) {
    std::string name = std::filesystem::path(path).filename().string();
    // A path that ends in a separator has no file name part, so the whole path is used instead.
    if (name.empty()) name = path;
    std::string safe;
    for (std::size_t i = 0; i < name.size(); ++i) {
        // Taken as unsigned so that the bytes of UTF-8 characters, 0x80 and up, do not compare as
        // negative and turn into question marks.
        const auto c = static_cast<unsigned char>(name[i]);
        if (c < 0x20 || c == 0x7F) {
            safe += '?';
        } else if (c == '*' && i + 1 < name.size() && name[i + 1] == '/') {
            safe += "* ";
        } else {
            safe += name[i];
        }
    }
    return safe;
}

// The result has one entry per frame in the same order, which lets pictureSourceModel use a single
// index for both.
std::vector<std::vector<std::uint8_t>> pictureBytes(const PictureArrays& arrays) {
    std::vector<std::vector<std::uint8_t>> bytes;
    for (const PixelGrid& frame : arrays.frames)
        bytes.push_back(encodeBitmap(frame, arrays.layout));
    return bytes;
}

output::SourceModel pictureSourceModel(const PictureArrays& arrays) {
    const auto bytes = pictureBytes(arrays);
    output::SourceModel model;
    model.comments.push_back("picture " + commentSafeName(arrays.source) + ": " +
                             sizeName(arrays.canvas.width, arrays.canvas.height) + ", layout " +
                             layoutName(arrays.layout));
    for (std::size_t i = 0; i < arrays.frames.size(); ++i) {
        output::ByteArray array;
        array.name = "gm" + std::to_string(i);
        array.comments.push_back(array.name + ": " + frameHeading(arrays, i));
        // The name goes through commentSafeName here too, since this heading also carries text
        // from outside the program.
        array.keil.headings.push_back("picture:  " + commentSafeName(arrays.source) + "  --" +
                                      frameHeading(arrays, i));
        if (arrays.art) array.art = artRows(arrays.frames[i]);
        array.rows = byteRows(bytes[i]);
        model.arrays.push_back(std::move(array));
    }
    return model;
}

}  // namespace dotmold
