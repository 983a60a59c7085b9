/*
 * Turns a picture file, or its bytes, into a 32-bit QImage or a refusal that begins with the given
 * name. readPicture vets the path and reads a bounded number of bytes, then passes them to
 * decodePicture. That goes from cheap tests to costly ones: byte count, format, declared size,
 * completeness, and only then the pixels. While it runs, two guard objects divert Qt's messages
 * and standard error, which belong to the whole process, and put both back on return; what they
 * caught supplies the reason when decoding fails.
 */
#include "picture/picture_file.h"

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <system_error>
#include <vector>

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>
#include <QLoggingCategory>
#include <QString>

namespace dotmold {

namespace {

// Spelled as QImageReader::format() reports them. A further format that an installed Qt plugin
// could decode, such as webp, is still refused because it is not listed.
constexpr std::array<const char*, 4> kPictureFormats = {"png", "bmp", "jpeg", "gif"};

Expected<QImage> refuse(const std::string& name, const std::string& why) {
    return Expected<QImage>::failure(name + ": " + why);
}

// Starts at the highest byte so that each shift makes room for the next lower one: 36 04 00 00
// gives 0x436, or 1078. It does no bounds check, so callers test the span's size first.
std::uint32_t littleEndian(std::span<const std::uint8_t> bytes, std::size_t at, int count) {
    std::uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i) value = (value << 8) | bytes[at + i];
    return value;
}

// The bytes a BMP needs to hold all of its pixel rows, or nothing when its
// header does not say (then the decoder alone judges).
std::optional<std::uint64_t> bmpNeededBytes(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < 26) return std::nullopt;
    const std::uint64_t pixelOffset = littleEndian(bytes, 10, 4);
    const std::uint32_t headerSize = littleEndian(bytes, 14, 4);
    std::int64_t width = 0;
    std::int64_t height = 0;
    std::uint32_t bitsPerPixel = 0;
    std::uint32_t compression = 0;
    std::uint32_t imageSize = 0;
    if (headerSize == 12) {
        width = static_cast<std::int16_t>(littleEndian(bytes, 18, 2));
        height = static_cast<std::int16_t>(littleEndian(bytes, 20, 2));
        bitsPerPixel = littleEndian(bytes, 24, 2);
    } else if (headerSize >= 40 && bytes.size() >= 38) {
        width = static_cast<std::int32_t>(littleEndian(bytes, 18, 4));
        height = static_cast<std::int32_t>(littleEndian(bytes, 22, 4));
        bitsPerPixel = littleEndian(bytes, 28, 2);
        compression = littleEndian(bytes, 30, 4);
        imageSize = littleEndian(bytes, 34, 4);
    } else {
        return std::nullopt;
    }
    width = std::llabs(width);
    height = std::llabs(height);
    if (width > kMaxPictureSide || height > kMaxPictureSide) return std::nullopt;
    constexpr std::uint32_t kRle8 = 1, kRle4 = 2, kBitFields = 3, kAlphaBitFields = 6;
    if (compression == 0 || compression == kBitFields || compression == kAlphaBitFields) {
        // Rows are padded to whole 4-byte words: 10 pixels of 24 bits are 240 bits, (240 + 31) /
        // 32 = 8 words, so 32 bytes although the pixels fill 30.
        const std::uint64_t stride =
            (static_cast<std::uint64_t>(width) * bitsPerPixel + 31) / 32 * 4;
        return pixelOffset + stride * static_cast<std::uint64_t>(height);
    }
    // The size of run-length rows does not follow from the width, so the header's own byte count
    // is used, and a zero count settles nothing.
    if ((compression == kRle8 || compression == kRle4) && imageSize > 0)
        return pixelOffset + imageSize;
    return std::nullopt;
}

// A JPEG's last scan ends in the end-of-image marker FF D9. Inside a scan an
// FF byte is always followed by 00 or a restart marker, so an FF D9 after the
// last start-of-scan FF DA is the real end.
bool jpegEndsWhole(std::span<const std::uint8_t> bytes) {
    std::size_t lastScan = bytes.size();
    for (std::size_t i = bytes.size(); i-- > 1;) {
        if (bytes[i - 1] == 0xFF && bytes[i] == 0xDA) {
            lastScan = i;
            break;
        }
    }
    if (lastScan == bytes.size()) return true;  // no scan at all: the decoder refuses it
    for (std::size_t i = lastScan + 1; i + 1 < bytes.size(); ++i)
        if (bytes[i] == 0xFF && bytes[i + 1] == 0xD9) return true;
    return false;
}

// Looks for a cut file before decoding, since libjpeg fills in missing rows and merely warns.
// Formats without a test here pass and rely on the decoder's own error.
Status checkWhole(std::span<const std::uint8_t> bytes, const std::string& format) {
    if (format == "bmp") {
        const auto needed = bmpNeededBytes(bytes);
        if (needed && *needed > bytes.size())
            return Status::failure("the BMP file is cut short (" + std::to_string(bytes.size()) +
                                   " bytes, its pixel rows need " + std::to_string(*needed) + ")");
    } else if (format == "jpeg") {
        if (!jpegEndsWhole(bytes))
            return Status::failure(
                "the JPEG file is cut short (no end-of-image marker after "
                "its last scan)");
    }
    return Status::success();
}

// Qt's decoders also log what they find wrong; the refusal says it once, so
// their log lines are silenced.
void prepareDecoders() {
    static std::once_flag once;
    std::call_once(once, [] {
        QImageReader::setAllocationLimit(kPictureAllocationLimitMb);
        QLoggingCategory::setFilterRules(QStringLiteral("qt.gui.imageio*=false"));
    });
}

// Qt's PNG decoder prints libpng's complaint itself ("libpng error: ..."),
// uncategorised and before the refusal; while a picture is decoded such lines
// are caught instead, and the last one is said in the refusal.
std::string* caughtLine = nullptr;

void catchLine(QtMsgType, const QMessageLogContext&, const QString& message) {
    if (caughtLine != nullptr) *caughtLine = message.toStdString();
}

// Diverts Qt's messages for the object's lifetime. The handler is installed just before caughtLine
// is set, which the null check in catchLine covers; the destructor clears the pointer first, so no
// later message reaches a dying string. Copying is barred because caughtLine points into this very
// object.
class CaughtLines {
  public:
    CaughtLines() : previous_(qInstallMessageHandler(catchLine)) { caughtLine = &last; }
    ~CaughtLines() {
        caughtLine = nullptr;
        qInstallMessageHandler(previous_);
    }
    CaughtLines(const CaughtLines&) = delete;
    CaughtLines& operator=(const CaughtLines&) = delete;
    std::string last;

  private:
    QtMessageHandler previous_;
};

// libpng's own error handler, which Qt's PNG decoder leaves in place, writes
// "libpng error: ..." to standard error itself. While a picture is decoded,
// standard error goes to a file in memory; libpng's reason is said in the
// refusal, and anything else written meanwhile is passed on afterwards.
class CaughtStandardError {
  public:
    CaughtStandardError() {
        // Text still buffered belongs to the real standard error, so it goes out before descriptor
        // 2 is switched.
        std::fflush(stderr);
        saved_ = ::dup(2);
        memory_ = ::memfd_create("dotmold-decoder-errors", MFD_CLOEXEC);
        // If any step fails, the rest is undone and both descriptors become -1; text() then
        // returns nothing and decoding goes on uncaught.
        if (saved_ < 0 || memory_ < 0 || ::dup2(memory_, 2) < 0) restore();
    }
    ~CaughtStandardError() {
        // The text must be fetched before restore() closes the memory file, and passed on only
        // after it, or it would land in that file again.
        const std::string rest = text();
        restore();
        if (!rest.empty() && rest.find("libpng error: ") == std::string::npos) {
            std::fputs(rest.c_str(), stderr);
        }
    }
    CaughtStandardError(const CaughtStandardError&) = delete;
    CaughtStandardError& operator=(const CaughtStandardError&) = delete;

    // libpng's reason, or empty.
    std::string libpngReason() const {
        const std::string all = text();
        const std::size_t at = all.rfind("libpng error: ");
        if (at == std::string::npos) return {};
        const std::size_t from = at + std::strlen("libpng error: ");
        // Without a newline find gives npos, and substr then stops at the end of the text.
        return all.substr(from, all.find('\n', from) - from);
    }

  private:
    std::string text() const {
        if (memory_ < 0) return {};
        std::fflush(stderr);
        std::string all;
        char piece[4096];
        // pread keeps its own position: descriptor 2 shares the file offset, and moving that would
        // misplace later writes. Reading stops once more than 65536 bytes are held.
        for (off_t at = 0;;) {
            const ssize_t n = ::pread(memory_, piece, sizeof piece, at);
            if (n <= 0 || all.size() > 65536) break;
            all.append(piece, static_cast<std::size_t>(n));
            at += n;
        }
        return all;
    }
    void restore() {
        if (saved_ >= 0) {
            ::dup2(saved_, 2);
            ::close(saved_);
        }
        if (memory_ >= 0) ::close(memory_);
        // The -1 makes a second call do nothing, as when the constructor has already given up.
        saved_ = memory_ = -1;
    }

    int saved_ = -1;
    int memory_ = -1;
};

}  // namespace

Expected<QImage> decodePicture(std::span<const std::uint8_t> bytes, const std::string& name) {
    if (bytes.empty()) return refuse(name, "the file is empty, not a picture");
    if (bytes.size() > kMaxPictureFileBytes)
        return refuse(name, "the file has " + std::to_string(bytes.size()) +
                                " bytes; pictures of at most " +
                                std::to_string(kMaxPictureFileBytes) + " bytes are read");
    prepareDecoders();
    CaughtLines lines;
    CaughtStandardError errors;

    // No copy is made: the array borrows the caller's bytes, which outlive the buffer and the
    // reader in this call.
    QByteArray data = QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<qsizetype>(bytes.size()));
    QBuffer device(&data);
    device.open(QIODevice::ReadOnly);
    QImageReader reader(&device);
    reader.setDecideFormatFromContent(true);
    const std::string format = reader.format().toStdString();
    if (std::find(kPictureFormats.begin(), kPictureFormats.end(), format) == kPictureFormats.end())
        return refuse(name, "not a PNG, BMP, JPEG or GIF picture");

    // Asked for before read(), so the limits are applied before the pixels are decoded. isValid()
    // accepts zero sides, hence the separate test for them.
    const QSize size = reader.size();
    if (!size.isValid())
        return refuse(name,
                      "the picture's header cannot be read (the file is damaged or cut short)");
    if (size.width() == 0 || size.height() == 0) return refuse(name, "the picture has zero size");
    // Widened before multiplying. Both bounds count: 16384x1024 is exactly 16777216 pixels and
    // passes, while 16384x16384 keeps to the side limit but has too many pixels.
    const long long pixels = static_cast<long long>(size.width()) * size.height();
    if (size.width() > kMaxPictureSide || size.height() > kMaxPictureSide ||
        pixels > kMaxPicturePixels)
        return refuse(name, "the picture declares " + std::to_string(size.width()) + "x" +
                                std::to_string(size.height()) + " pixels; at most " +
                                std::to_string(kMaxPicturePixels) + " pixels and " +
                                std::to_string(kMaxPictureSide) + " a side are read");
    if (const Status whole = checkWhole(bytes, format); !whole.ok())
        return refuse(name, whole.message());

    QImage image;
    if (!reader.read(&image) || image.isNull()) {
        // The most specific reason wins: libpng's, then the last Qt message, then the reader's
        // general one.
        std::string said = errors.libpngReason();
        if (said.empty())
            said = lines.last.empty() ? reader.errorString().toStdString() : lines.last;
        return refuse(name, "the " + QByteArray::fromStdString(format).toUpper().toStdString() +
                                " data cannot be decoded (" + said +
                                "; the file is damaged or cut short)");
    }
    // The limits were applied to the declared size, so a different result would have escaped them.
    if (image.size() != size)
        return refuse(name, "the decoded picture is not the size its header declares");
    return image.convertToFormat(QImage::Format_ARGB32);
}

Expected<QImage> readPicture(const std::string& path) {
    // A FIFO would block the open, a device never end: only regular files
    // (and folders, refused below) go on, and a large one is refused unread.
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode)) {
        if (!S_ISREG(info.st_mode))
            return refuse(path, "cannot be read: it is a FIFO or a device; name a picture file");
        if (static_cast<std::uint64_t>(info.st_size) > kMaxPictureFileBytes)
            return refuse(path, "the file is larger than " + std::to_string(kMaxPictureFileBytes) +
                                    " bytes; larger pictures are not read");
    }
    // Cleared so that a leftover value is not reported; if the open sets none, the message falls
    // back to a plain text.
    errno = 0;
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        const int reason = errno;
        return refuse(path, "cannot be read: " +
                                std::string(reason != 0 ? std::strerror(reason) : "open failed"));
    }
    std::error_code error;
    // Opening a folder for reading can succeed on Linux, so a good stream is no proof of a file.
    if (std::filesystem::is_directory(path, error))
        return refuse(path, "cannot be read: it is a folder; name a picture file");
    std::vector<std::uint8_t> bytes;
    std::array<char, 65536> chunk;
    // The last, short read sets the fail bit and ends the loop; gcount() still tells how many
    // bytes it gave. The limit is tested again per chunk, as the file may have grown since stat.
    while (file) {
        file.read(chunk.data(), chunk.size());
        bytes.insert(bytes.end(), chunk.data(), chunk.data() + file.gcount());
        if (bytes.size() > kMaxPictureFileBytes)
            return refuse(path, "the file is larger than " + std::to_string(kMaxPictureFileBytes) +
                                    " bytes; larger pictures are not read");
    }
    // Reaching the end also sets the fail bit; only the bad bit marks a read error.
    if (file.bad()) return refuse(path, "reading the file failed");
    return decodePicture(bytes, path);
}

}  // namespace dotmold
