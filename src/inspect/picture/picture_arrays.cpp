/*
 * Writes the frames of a picture as C array text. Each frame is encoded in the chosen layout, then
 * put out as a declaration, a comment with source, position, size and layout, optionally a drawing
 * of its pixels, and the hex bytes.
 */
#include "inspect/picture/picture_arrays.h"

#include <cstdio>
#include <filesystem>

namespace dotmold {

namespace {

constexpr std::size_t kBytesPerLine = 16;

std::string sizeName(int width, int height) {
    return std::to_string(width) + "x" + std::to_string(height);
}

std::string hexByte(std::uint8_t byte) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", byte);
    return text;
}

// Separators go between bytes, never after the last: 17 bytes give sixteen on the first line, a
// comma and a line break, then one byte without a comma.
std::string byteLines(const std::vector<std::uint8_t>& bytes) {
    std::string text;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        text += hexByte(bytes[i]);
        if (i + 1 == bytes.size()) break;
        text += (i + 1) % kBytesPerLine == 0 ? ",\n" : ",";
    }
    return text;
}

std::string art(const PixelGrid& pixels) {
    std::string text;
    for (int y = 0; y < pixels.height(); ++y) {
        text += "/*  ";
        for (int x = 0; x < pixels.width(); ++x) text += pixels.at(x, y) ? '#' : '.';
        text += "  */\n";
    }
    return text;
}

// Frames are counted row by row across the canvas. On a canvas 32 wide with 16 x 16 frames there
// are 2 columns, so index 2 is "frame 3 of 4 at 0,16" when there are four. This needs frames of
// one size and a canvas at least one frame wide.
std::string frameName(const PictureArrays& arrays, std::size_t index) {
    if (arrays.frames.size() == 1) return "";
    const PixelGrid& frame = arrays.frames[index];
    const int columns = arrays.canvas.width / frame.width();
    const int x = static_cast<int>(index % columns) * frame.width();
    const int y = static_cast<int>(index / columns) * frame.height();
    return "frame " + std::to_string(index + 1) + " of " + std::to_string(arrays.frames.size()) +
           " at " + std::to_string(x) + "," + std::to_string(y) + "  ";
}

}  // namespace

std::string commentSafeName(const std::string& path) {
    std::string name = std::filesystem::path(path).filename().string();
    // A path that ends in a separator has no file name, so the whole path is used.
    if (name.empty()) name = path;
    std::string safe;
    for (std::size_t i = 0; i < name.size(); ++i) {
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

std::vector<std::vector<std::uint8_t>> pictureBytes(const PictureArrays& arrays) {
    std::vector<std::vector<std::uint8_t>> bytes;
    for (const PixelGrid& frame : arrays.frames)
        bytes.push_back(encodeBitmap(frame, arrays.layout));
    return bytes;
}

std::string writePictureArrays(const PictureArrays& arrays) {
    // Bytes and frames share an index, which the loop below relies on.
    const auto bytes = pictureBytes(arrays);
    std::string text;
    for (std::size_t i = 0; i < arrays.frames.size(); ++i) {
        const PixelGrid& frame = arrays.frames[i];
        text += "UBYTE code gm" + std::to_string(i) + "[]={\n";
        text += "/*--  picture:  " + commentSafeName(arrays.source) + "  --" +
                frameName(arrays, i) + sizeName(frame.width(), frame.height()) + "  " +
                layoutName(arrays.layout) + "  --*/\n";
        if (arrays.art) text += art(frame);
        text += byteLines(bytes[i]) + "};\n";
    }
    return text;
}

}  // namespace dotmold
