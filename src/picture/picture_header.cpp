/*
 * Finds a picture's format and declared size from its leading bytes, without an image library.
 * readPictureHeader matches the signature, lets the one fitting size reader pull the sides out of
 * the header, and only then applies the zero and limit tests, so these are the same for each
 * format. A size reader returns nothing when the bytes it needs are absent or do not fit the
 * layout, and that becomes the message about an unreadable header.
 */
#include "picture/picture_header.h"

#include <cstdlib>
#include <optional>

#include "picture/picture_limits.h"

namespace dotmold {

namespace {

// Reads up to 4 bytes, highest first: 00 00 01 2C gives 300. As with littleEndian, the caller must
// have checked that they exist.
std::uint32_t bigEndian(std::span<const std::uint8_t> bytes, std::size_t at, int count) {
    std::uint32_t value = 0;
    for (int i = 0; i < count; ++i) value = (value << 8) | bytes[at + i];
    return value;
}

std::uint32_t littleEndian(std::span<const std::uint8_t> bytes, std::size_t at, int count) {
    std::uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i) value = (value << 8) | bytes[at + i];
    return value;
}

bool startsWith(std::span<const std::uint8_t> bytes, std::string_view magic) {
    if (bytes.size() < magic.size()) return false;
    // The cast matters where char is signed: the PNG signature's first byte would otherwise
    // compare as -119 and never equal 137.
    for (std::size_t i = 0; i < magic.size(); ++i)
        if (bytes[i] != static_cast<std::uint8_t>(magic[i])) return false;
    return true;
}

// 64 bits wide, so that PNG's unsigned 32-bit sides and the absolute value of -2147483648 both
// fit.
struct Declared {
    long long width;
    long long height;
};

// The IHDR chunk follows the 8-byte signature: length, "IHDR", width, height.
std::optional<Declared> pngSize(std::span<const std::uint8_t> bytes) {
    // 24 bytes reach to the end of the height: 8 of signature, 4 each of length, type, width and
    // height.
    if (bytes.size() < 24 || !startsWith(bytes.subspan(12), "IHDR")) return std::nullopt;
    return Declared{bigEndian(bytes, 16, 4), bigEndian(bytes, 20, 4)};
}

// The logical screen's width and height follow "GIF87a" or "GIF89a".
std::optional<Declared> gifSize(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < 10) return std::nullopt;
    return Declared{littleEndian(bytes, 6, 2), littleEndian(bytes, 8, 2)};
}

// After the 14-byte file header, the info header's size says its kind: 12
// for the core header (16-bit sides), 40 or more for the others (32-bit
// sides, the height negative for rows from the top).
std::optional<Declared> bmpSize(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < 18) return std::nullopt;
    const std::uint32_t headerSize = littleEndian(bytes, 14, 4);
    if (headerSize == 12 && bytes.size() >= 22)
        return Declared{static_cast<std::int16_t>(littleEndian(bytes, 18, 2)),
                        static_cast<std::int16_t>(littleEndian(bytes, 20, 2))};
    if (headerSize >= 40 && bytes.size() >= 26)
        return Declared{std::llabs(static_cast<std::int32_t>(littleEndian(bytes, 18, 4))),
                        std::llabs(static_cast<std::int32_t>(littleEndian(bytes, 22, 4)))};
    return std::nullopt;
}

// The segments after the start-of-image marker, each FF, a marker and a
// 16-bit length, up to a start-of-frame (C0..CF but C4, C8 and CC), which
// holds the precision, the height and the width.
std::optional<Declared> jpegSize(std::span<const std::uint8_t> bytes) {
    std::size_t at = 2;
    while (at + 4 <= bytes.size()) {
        if (bytes[at] != 0xFF) return std::nullopt;
        const std::uint8_t marker = bytes[at + 1];
        // Only one step, because the second FF may itself begin the marker.
        if (marker == 0xFF) {  // fill bytes
            ++at;
            continue;
        }
        // These markers stand alone with no length field; reading one would take the following
        // bytes for a length.
        if (marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) {
            at += 2;
            continue;
        }
        const std::uint32_t length = bigEndian(bytes, at + 2, 2);
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 &&
                           marker != 0xCC;
        if (frame) {
            // Height comes before width here. The width's last byte is at + 8, hence 9 bytes; a
            // length of 7 covers itself, the precision and both sides.
            if (at + 9 > bytes.size() || length < 7) return std::nullopt;
            return Declared{bigEndian(bytes, at + 7, 2), bigEndian(bytes, at + 5, 2)};
        }
        // A scan or the end before any frame header leaves the size unknown, and a length under 2
        // would not even cover its own field.
        if (marker == 0xDA || marker == 0xD9 || length < 2) return std::nullopt;
        // The length counts its own two bytes but not the marker: a segment at 2 with length 16
        // leads to 2 + 2 + 16 = 20.
        at += 2 + length;
    }
    return std::nullopt;
}

Expected<PictureHeader> refuse(const std::string& name, const std::string& why) {
    return Expected<PictureHeader>::failure(name + ": " + why);
}

}  // namespace

Expected<PictureHeader> readPictureHeader(std::span<const std::uint8_t> bytes,
                                          const std::string& name) {
    if (bytes.empty()) return refuse(name, "the file is empty, not a picture");
    if (bytes.size() > kMaxPictureFileBytes)
        return refuse(name, "the file has " + std::to_string(bytes.size()) +
                                " bytes; pictures of at most " +
                                std::to_string(kMaxPictureFileBytes) + " bytes are read");
    PictureHeader header;
    std::optional<Declared> size;
    if (startsWith(bytes, "\x89PNG\r\n\x1a\n")) {
        header.format = "png";
        size = pngSize(bytes);
    } else if (startsWith(bytes, "GIF87a") || startsWith(bytes, "GIF89a")) {
        header.format = "gif";
        size = gifSize(bytes);
    } else if (startsWith(bytes, "BM")) {
        header.format = "bmp";
        size = bmpSize(bytes);
    } else if (startsWith(bytes, "\xFF\xD8\xFF")) {
        header.format = "jpeg";
        size = jpegSize(bytes);
    } else {
        return refuse(name, "not a PNG, BMP, JPEG or GIF picture");
    }
    if (!size)
        return refuse(name,
                      "the picture's header cannot be read (the file is damaged or cut short)");
    if (size->width == 0 || size->height == 0) return refuse(name, "the picture has zero size");
    // The sides are tested first so that the product stays small: two PNG sides of 4294967295
    // would overflow even signed 64 bits.
    if (size->width > kMaxPictureSide || size->height > kMaxPictureSide ||
        size->width * size->height > kMaxPicturePixels)
        return refuse(name, "the picture declares " + std::to_string(size->width) + "x" +
                                std::to_string(size->height) + " pixels; at most " +
                                std::to_string(kMaxPicturePixels) + " pixels and " +
                                std::to_string(kMaxPictureSide) + " a side are read");
    header.width = static_cast<int>(size->width);
    header.height = static_cast<int>(size->height);
    return header;
}

}  // namespace dotmold
