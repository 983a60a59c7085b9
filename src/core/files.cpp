#include "core/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace dotmold {

namespace {

std::string reason(int error) { return std::strerror(error); }

Status cannotRead(const std::string& path, int error) {
    return Status::failure("无法读取字库文件：" + path + "（" + reason(error) + "）");
}

Status tooShort(const std::string& path, std::size_t actual, std::size_t needed) {
    return Status::failure("字库文件太短：" + path + "（只有 " + std::to_string(actual) +
                           " 字节，至少需要 " + std::to_string(needed) + " 字节）");
}

Status cannotWrite(const std::string& path, int error) {
    return Status::failure("无法写入文件：" + path + "（" + reason(error) + "）");
}

class FileDescriptor {
  public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }
    // Closes now and reports the error close gives, if any.
    int close() {
        const int result = ::close(fd_);
        fd_ = -1;
        return result == 0 ? 0 : errno;
    }

  private:
    int fd_;
};

// Reads exactly count bytes at offset; returns 0 or an errno value (EIO-like
// short read is reported as ENODATA so the caller can say "too short").
int readExactly(int fd, std::size_t offset, std::size_t count, std::uint8_t* out) {
    std::size_t done = 0;
    while (done < count) {
        const ssize_t n = ::pread(fd, out + done, count - done, static_cast<off_t>(offset + done));
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (n == 0) return ENODATA;
        done += static_cast<std::size_t>(n);
    }
    return 0;
}

int writeAll(int fd, std::span<const std::uint8_t> bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        done += static_cast<std::size_t>(n);
    }
    return 0;
}

Status openForReading(const std::string& path, std::size_t minimumSize, int& fdOut) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return cannotRead(path, errno);
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        const int error = errno;
        ::close(fd);
        return cannotRead(path, error);
    }
    if (S_ISDIR(info.st_mode)) {
        ::close(fd);
        return cannotRead(path, EISDIR);
    }
    if (S_ISREG(info.st_mode) && static_cast<std::size_t>(info.st_size) < minimumSize) {
        ::close(fd);
        return tooShort(path, static_cast<std::size_t>(info.st_size), minimumSize);
    }
    fdOut = fd;
    return Status::success();
}

}  // namespace

std::string applicationFilePath(const std::filesystem::path& applicationDirectory,
                                const std::string& fileName) {
    std::string directory = applicationDirectory.string();
    if (directory.empty() || directory.back() != '/') directory += '/';
    return directory + fileName;
}

OpenFile::OpenFile(int fd, std::string path, std::size_t minimumSize)
    : fd_(fd), path_(std::move(path)), minimumSize_(minimumSize) {}

OpenFile::OpenFile(OpenFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      path_(std::move(other.path_)),
      minimumSize_(other.minimumSize_) {}

OpenFile& OpenFile::operator=(OpenFile&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
        path_ = std::move(other.path_);
        minimumSize_ = other.minimumSize_;
    }
    return *this;
}

OpenFile::~OpenFile() {
    if (fd_ >= 0) ::close(fd_);
}

Expected<OpenFile> OpenFile::open(const std::string& path, std::size_t minimumSize) {
    int fd = -1;
    if (Status opened = openForReading(path, minimumSize, fd); !opened.ok()) return opened;
    return OpenFile(fd, path, minimumSize);
}

Status OpenFile::read(std::size_t offset, std::size_t count, std::uint8_t* out) const {
    const int error = readExactly(fd_, offset, count, out);
    if (error == ENODATA) return tooShort(path_, offset, minimumSize_);
    if (error != 0) return cannotRead(path_, error);
    return Status::success();
}

Status readFileRange(const std::string& path, std::size_t minimumSize, std::size_t offset,
                     std::size_t count, std::uint8_t* out) {
    Expected<OpenFile> file = OpenFile::open(path, minimumSize);
    if (!file) return file.status();
    return file->read(offset, count, out);
}

Status readFilePrefix(const std::string& path, std::size_t size, Bytes& out) {
    Bytes buffer(size);
    if (Status read = readFileRange(path, size, 0, size, buffer.data()); !read.ok()) return read;
    out = std::move(buffer);
    return Status::success();
}

Status writeFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes) {
    const std::filesystem::path target(path);
    std::string temporary =
        (target.parent_path() / ("." + target.filename().string() + ".XXXXXX")).string();
    const int raw = ::mkstemp(temporary.data());
    if (raw < 0) return cannotWrite(path, errno);
    FileDescriptor fd(raw);

    // mkstemp creates the file for its owner only; give it the mode a plain create would.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd.get(), 0666 & ~mask);

    int error = writeAll(fd.get(), bytes);
    if (error == 0 && ::fsync(fd.get()) != 0) error = errno;
    const int closeError = fd.close();
    if (error == 0) error = closeError;
    if (error == 0) {
        struct stat info {};
        if (::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) error = EISDIR;
    }
    if (error == 0 && ::rename(temporary.c_str(), path.c_str()) != 0) error = errno;
    if (error != 0) {
        ::unlink(temporary.c_str());
        return cannotWrite(path, error);
    }
    return Status::success();
}

}  // namespace dotmold
