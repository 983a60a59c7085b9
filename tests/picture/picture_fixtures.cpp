/*
 * Builds the pictures and encoded files that the picture tests use as input, and turns 1-bit
 * results back into text. Drawn images are set pixel by pixel in ARGB32, and ordinary files come
 * from Qt's writers. The GIF and the oversized PNG are assembled byte by byte instead, because
 * their headers must be able to declare a size that their pixel data does not fill. The PNG's
 * chunks carry correct checksums, so the declared size is what a reader has to judge.
 */
#include "picture/picture_fixtures.h"

#include <zlib.h>

#include <QBuffer>
#include <QByteArray>
#include <QImageWriter>

namespace dotmold::testing {

namespace {

// Characters without a case of their own are treated as digits: '0' gives 3, '4' gives 115, '5'
// gives 143 and '9' gives 255. Nothing checks that the character is a digit.
QRgb drawnColour(char c) {
    switch (c) {
        case '#':
            return qRgba(0, 0, 0, 255);
        case '.':
            return qRgba(255, 255, 255, 255);
        case ' ':
            return qRgba(255, 0, 0, 0);
        case '+':
            return qRgba(0, 0, 0, 128);
        default: {
            const int level = 28 * (c - '0') + 3;
            return qRgba(level, level, level, 255);
        }
    }
}

void appendBigEndian(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back((value >> shift) & 0xFF);
}

// The length field counts the data alone, while the checksum covers the type and the data
// together, hence the joined copy. type must have at least four characters.
void appendChunk(std::vector<std::uint8_t>& out, const char* type,
                 const std::vector<std::uint8_t>& data) {
    appendBigEndian(out, static_cast<std::uint32_t>(data.size()));
    std::vector<std::uint8_t> typed(type, type + 4);
    typed.insert(typed.end(), data.begin(), data.end());
    out.insert(out.end(), typed.begin(), typed.end());
    appendBigEndian(out, static_cast<std::uint32_t>(crc32(0, typed.data(), typed.size())));
}

}  // namespace

// The first row sets the width, so rows must not be empty and no row may be shorter than the
// first.
QImage drawPicture(const PictureDrawing& rows) {
    QImage image(static_cast<int>(rows.front().size()), static_cast<int>(rows.size()),
                 QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) image.setPixel(x, y, drawnColour(rows[y][x]));
    return image;
}

QImage greyRow(const std::vector<int>& levels) {
    QImage image(static_cast<int>(levels.size()), 1, QImage::Format_ARGB32);
    for (int x = 0; x < image.width(); ++x)
        image.setPixel(x, 0, qRgb(levels[x], levels[x], levels[x]));
    return image;
}

QImage flatGrey(int width, int height, int level) {
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(qRgb(level, level, level));
    return image;
}

QImage checker10x6() {
    QImage image(10, 6, QImage::Format_ARGB32);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 10; ++x)
            image.setPixel(x, y, (x + y) % 2 == 0 ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
    return image;
}

QImage arrow5x4() { return drawPicture({"   # ", "#####", "#  # ", "#    "}); }

std::vector<std::string> rowsOf(const PixelGrid& grid) {
    std::vector<std::string> rows;
    for (int y = 0; y < grid.height(); ++y) {
        std::string row;
        for (int x = 0; x < grid.width(); ++x) row += grid.at(x, y) ? '#' : '.';
        rows.push_back(row);
    }
    return rows;
}

std::vector<std::uint8_t> encoded(const QImage& image, const char* format, int quality) {
    QByteArray bytes;
    QBuffer device(&bytes);
    device.open(QIODevice::WriteOnly);
    QImageWriter writer(&device, format);
    // A negative quality leaves the writer's own default in place.
    if (quality >= 0) writer.setQuality(quality);
    writer.write(image);
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

// The sides are stored in 16 bits, low byte first. Frame lengths are not checked against width
// times height, which lets a test declare 30000x30000 with two pixels of data.
std::vector<std::uint8_t> twoColourGif(int width, int height,
                                       const std::vector<std::vector<int>>& frames) {
    const auto w0 = static_cast<std::uint8_t>(width & 0xFF),
               w1 = static_cast<std::uint8_t>(width >> 8);
    const auto h0 = static_cast<std::uint8_t>(height & 0xFF),
               h1 = static_cast<std::uint8_t>(height >> 8);
    // Header, logical screen with a two-entry global colour table: black, white.
    std::vector<std::uint8_t> out = {'G',  'I', 'F', '8', '9', 'a', w0,  w1,  h0, h1,
                                     0x80, 0,   0,   0,   0,   0,   255, 255, 255};
    for (const auto& frame : frames) {
        out.insert(out.end(), {0x2C, 0, 0, 0, 0, w0, w1, h0, h1, 0});
        out.push_back(2);  // minimum code size: clear code 4, end code 5, codes of 3 bits
        std::vector<std::uint8_t> data;
        std::uint32_t pending = 0;
        int bits = 0;
        // Packs 3-bit codes from the lowest bit up. Codes 4, 0, 1 make 4 + 0 + 64 = 68, so byte
        // 0x44 goes out and one bit stays pending.
        const auto put = [&](std::uint32_t code) {
            pending |= code << bits;
            bits += 3;
            while (bits >= 8) {
                data.push_back(pending & 0xFF);
                pending >>= 8;
                bits -= 8;
            }
        };
        for (std::size_t i = 0; i < frame.size(); ++i) {
            // Without the regular clear the decoder's table would grow past code 7 and it would
            // start reading 4-bit codes, while put writes 3 bits throughout.
            if (i % 2 == 0) put(4);
            put(static_cast<std::uint32_t>(frame[i]));
        }
        put(5);
        if (bits > 0) data.push_back(pending & 0xFF);
        // GIF data travels in blocks of at most 255 bytes, each led by its length; the zero after
        // the loop ends the frame's data.
        for (std::size_t at = 0; at < data.size(); at += 255) {
            const std::size_t n = std::min<std::size_t>(255, data.size() - at);
            out.push_back(static_cast<std::uint8_t>(n));
            out.insert(out.end(), data.begin() + at, data.begin() + at + n);
        }
        out.push_back(0);
    }
    out.push_back(0x3B);
    return out;
}

std::vector<std::uint8_t> pngDeclaring(std::uint32_t width, std::uint32_t height) {
    std::vector<std::uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<std::uint8_t> header;
    appendBigEndian(header, width);
    appendBigEndian(header, height);
    header.insert(header.end(), {8, 0, 0, 0, 0});  // 8-bit grey, deflate, no interlace
    appendChunk(out, "IHDR", header);
    // One filter byte and one grey sample, far too little for any large declared size.
    const std::uint8_t row[] = {0, 0};
    std::vector<std::uint8_t> deflated(compressBound(sizeof row));
    uLongf length = deflated.size();
    // length goes in as the capacity of the buffer and comes back as the bytes used, so the resize
    // has to follow.
    compress(deflated.data(), &length, row, sizeof row);
    deflated.resize(length);
    appendChunk(out, "IDAT", deflated);
    appendChunk(out, "IEND", {});
    return out;
}

}  // namespace dotmold::testing
