#include "engine/hzk_image_source.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <vector>

#include "core/files.h"
#include "engine/charsets.h"

namespace dotmold {

namespace {

constexpr std::string_view kPrefix = "hzk:";
constexpr int kGridSide = 94;

std::string lowercase(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

// As a string, the type the file is read as: a copy of a whole Hzk16 font
// file would cost a small job more than the rest of its work.
Expected<std::string> readWhole(const std::string& path) {
    using Result = Expected<std::string>;
    std::error_code error;
    if (std::filesystem::is_directory(path, error)) {
        return Result::failure("cannot read HZK image " + path + ": it is a directory");
    }
    return readFileWithin(path, kGlyphBytesLimit, "HZK image " + path);
}

// The image file, open, shared by a source and its copies. A job that draws a
// few glyphs reads each one's record; one that draws many reads the whole file
// once (whole()), which every copy then shares.
class HzkFile {
  public:
    HzkFile(std::string path, int fd, std::size_t size)
        : path_(std::move(path)), fd_(fd), size_(size) {}
    HzkFile(std::string path, std::shared_ptr<const std::string> bytes)
        : path_(std::move(path)), size_(bytes->size()), whole_(std::move(bytes)) {}
    HzkFile(const HzkFile&) = delete;
    HzkFile& operator=(const HzkFile&) = delete;
    ~HzkFile() {
        if (fd_ >= 0) ::close(fd_);
    }

    const std::string& path() const { return path_; }
    std::size_t size() const { return size_; }

    // The whole file, read at the first call; nothing when that read fails or
    // finds another length (records are then read one by one).
    std::shared_ptr<const std::string> whole() const {
        const std::lock_guard<std::mutex> lock(mutex_);
        if (!whole_ && fd_ >= 0 && !wholeFailed_) {
            Expected<std::string> bytes = readWhole(path_);
            if (bytes && bytes->size() == size_) {
                whole_ = std::make_shared<const std::string>(std::move(*bytes));
            } else {
                wholeFailed_ = true;
            }
        }
        return whole_;
    }

    // Reads `length` bytes at `offset` into `out`; false when they cannot be read.
    bool readAt(std::size_t offset, std::size_t length, std::uint8_t* out) const {
        std::size_t got = 0;
        while (got < length) {
            const ssize_t n =
                ::pread(fd_, out + got, length - got, static_cast<off_t>(offset + got));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return false;
            got += static_cast<std::size_t>(n);
        }
        return true;
    }

  private:
    std::string path_;
    int fd_ = -1;
    std::size_t size_ = 0;
    mutable std::mutex mutex_;
    mutable std::shared_ptr<const std::string> whole_;
    mutable bool wholeFailed_ = false;
};

class HzkImageSource final : public GlyphSource {
  public:
    HzkImageSource(std::shared_ptr<const HzkFile> file, CellSize size,
                   std::shared_ptr<const std::string> bytes)
        : file_(std::move(file)), size_(size), bytes_(std::move(bytes)) {}

    std::optional<Ink> ink(char32_t character) override {
        const std::optional<PixelGrid> drawing = drawingOf(character);
        if (!drawing) return std::nullopt;
        return inkOf(*drawing, 0, 0, size_.width);
    }

    // The record as drawn, its baseline the cell's bottom edge.
    std::optional<FontGlyph> glyph(char32_t character) override {
        const std::optional<Ink> drawn = ink(character);
        if (!drawn) return std::nullopt;
        FontGlyph glyph;
        glyph.advance = size_.width;
        if (drawn->pixels.height() == 0) return glyph;
        glyph.bearingX = drawn->left;
        glyph.bearingY = size_.height - drawn->top;
        glyph.ink = drawn->pixels;
        return glyph;
    }

    FontMetrics metrics() const override { return FontMetrics{size_.height, 0, size_.height}; }

    std::optional<PixelGrid> drawingOf(char32_t character) {
        const std::optional<std::size_t> slot = slotOfCharacter(Charset::Gb2312, character);
        const std::size_t record = recordBytes();
        if (!slot || (*slot + 1) * record > file_->size()) return std::nullopt;
        const std::uint8_t* glyph = recordAt(*slot * record, record);
        if (glyph == nullptr) return std::nullopt;
        const std::size_t rowBytes = record / static_cast<std::size_t>(size_.height);
        PixelGrid drawing(size_.width, size_.height);
        for (int y = 0; y < size_.height; ++y) {
            for (int x = 0; x < size_.width; ++x) {
                const std::uint8_t byte =
                    glyph[static_cast<std::size_t>(y) * rowBytes + static_cast<std::size_t>(x / 8)];
                drawing.set(x, y, (byte >> (7 - x % 8)) & 1);
            }
        }
        return drawing;
    }

    std::string name() const override { return "HZK image " + file_->path(); }

    // A copy draws on another thread, so many glyphs: it takes the whole file.
    Expected<std::unique_ptr<GlyphSource>> copy() const override {
        return std::unique_ptr<GlyphSource>(new HzkImageSource(file_, size_, file_->whole()));
    }

    std::size_t recordBytes() const {
        return static_cast<std::size_t>(size_.height) *
               static_cast<std::size_t>((size_.width + 7) / 8);
    }

  private:
    // Past this many records read one by one, the whole file is read.
    static constexpr int kRecordsReadAlone = 64;

    const std::uint8_t* recordAt(std::size_t offset, std::size_t length) {
        if (!bytes_ && ++recordsRead_ > kRecordsReadAlone) bytes_ = file_->whole();
        if (bytes_) return reinterpret_cast<const std::uint8_t*>(bytes_->data()) + offset;
        record_.resize(length);
        return file_->readAt(offset, length, record_.data()) ? record_.data() : nullptr;
    }

    std::shared_ptr<const HzkFile> file_;
    CellSize size_;
    std::shared_ptr<const std::string> bytes_;
    int recordsRead_ = 0;
    std::vector<std::uint8_t> record_;
};

// The file opened for reading records: a regular file within the limit, its
// length; nothing otherwise, and reading it whole then says why it cannot be.
std::shared_ptr<const HzkFile> openForRecords(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return nullptr;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) ||
        static_cast<std::size_t>(info.st_size) > kGlyphBytesLimit.bytes) {
        ::close(fd);
        return nullptr;
    }
    return std::make_shared<const HzkFile>(path, fd, static_cast<std::size_t>(info.st_size));
}

}  // namespace

bool namesHzkImage(const std::string& font) {
    if (font.starts_with(kPrefix)) return true;
    std::error_code error;
    if (font.find('/') == std::string::npos && !std::filesystem::is_regular_file(font, error)) {
        return false;  // a fontconfig name
    }
    const std::string name = lowercase(std::filesystem::path(font).filename().string());
    return name.ends_with(".fnb") || name.ends_with(".hzk") || name.starts_with("hzk");
}

std::string hzkImagePath(const std::string& font) {
    return font.starts_with(kPrefix) ? font.substr(kPrefix.size()) : font;
}

Expected<std::unique_ptr<GlyphSource>> openHzkImage(const std::string& path, CellSize glyphSize) {
    using Result = Expected<std::unique_ptr<GlyphSource>>;
    std::shared_ptr<const HzkFile> file = openForRecords(path);
    std::shared_ptr<const std::string> bytes;
    if (!file) {
        Expected<std::string> read = readWhole(path);
        if (!read) return read.status();
        bytes = std::make_shared<const std::string>(std::move(*read));
        file = std::make_shared<const HzkFile>(path, bytes);
    }
    const std::size_t size = file->size();
    auto source = std::make_unique<HzkImageSource>(file, glyphSize, bytes);
    const std::size_t record = source->recordBytes();
    const std::string glyphs =
        cellSizeName(glyphSize) + " glyphs of " + std::to_string(record) + " bytes";
    if (size == 0 || size % record != 0) {
        return Result::failure("HZK image " + path + " holds " + std::to_string(size) +
                               " bytes, no whole number of " + glyphs +
                               "; give the --size it was made for");
    }
    if (size > record * kGridSide * kGridSide) {
        return Result::failure("HZK image " + path + " holds " + std::to_string(size) +
                               " bytes, more than 94 x 94 " + glyphs +
                               "; give the --size it was made for");
    }
    return std::unique_ptr<GlyphSource>(std::move(source));
}

}  // namespace dotmold
