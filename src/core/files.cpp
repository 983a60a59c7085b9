#include "core/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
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

// Names the file as given and, when a link led elsewhere, the file it leads to.
Status cannotWrite(const std::string& path, const std::string& target, int error) {
    const std::string file = target == path ? path : path + " → " + target;
    return Status::failure("无法写入文件：" + file + "（" + reason(error) + "）");
}

// The file a chain of symbolic links leads to; the last one need not exist
// yet. Returns 0 or an errno value (ELOOP for a chain too long or circular).
int resolveLinks(const std::string& path, std::string& target) {
    constexpr int kMostLinks = 40;  // as the kernel follows
    std::filesystem::path current(path);
    for (int hops = 0; hops <= kMostLinks; ++hops) {
        struct stat info {};
        if (::lstat(current.c_str(), &info) != 0) {
            if (errno != ENOENT) return errno;
            target = current.string();
            return 0;
        }
        if (!S_ISLNK(info.st_mode)) {
            target = current.string();
            return 0;
        }
        std::error_code error;
        const std::filesystem::path next = std::filesystem::read_symlink(current, error);
        if (error) return error.value();
        current = next.is_absolute() ? next : current.parent_path() / next;
    }
    return ELOOP;
}

// The file about to be replaced: its mode and owner, or why it must stay.
struct ReplacedFile {
    mode_t mode = 0;
    uid_t owner = 0;
    gid_t group = 0;
    int error = 0;
    bool regular = false;
};

// Nothing when no file stands at `target` (or, with ReplaceLink, only a link).
// A file that grants no write permission at all is protected even from root,
// who passes every access check.
std::optional<ReplacedFile> replacedFile(const std::string& target, LinkHandling links) {
    struct stat info {};
    if (::lstat(target.c_str(), &info) != 0) return std::nullopt;
    if (S_ISLNK(info.st_mode) && links == LinkHandling::ReplaceLink) return std::nullopt;
    ReplacedFile file{info.st_mode & 07777, info.st_uid, info.st_gid, 0, S_ISREG(info.st_mode)};
    if (S_ISDIR(info.st_mode)) {
        file.error = EISDIR;
    } else if ((info.st_mode & 0222) == 0) {
        file.error = EACCES;
    } else if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) {
        file.error = errno;
    }
    return file;
}

// A replaced file's mode and owner pass to the new one; a new file gets the
// mode a plain create would give (mkstemp makes it private).
void giveMode(int fd, const std::optional<ReplacedFile>& replaced) {
    if (!replaced) {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(fd, 0666 & ~mask);
        return;
    }
    struct stat own {};
    if (::fstat(fd, &own) == 0 &&
        (own.st_uid != replaced->owner || own.st_gid != replaced->group)) {
        // Root keeps both, a member of the file's group the group; anyone else
        // becomes the owner of the new file, as with any editor that replaces one.
        if (::fchown(fd, replaced->owner, replaced->group) != 0) {
            [[maybe_unused]] const int groupKept =
                ::fchown(fd, static_cast<uid_t>(-1), replaced->group);
        }
    }
    ::fchmod(fd, replaced->mode);
}

// A new file in `directory` without a name (O_TMPFILE), or -1. Its fsync has
// no directory entry to write, and nothing of it stays behind if the process
// stops before it is named. It gets its name through /proc/self/fd.
int openUnnamedFile(const std::filesystem::path& directory) {
    if (::access("/proc/self/fd", X_OK) != 0) return -1;
    const std::string name = directory.empty() ? std::string(".") : directory.string();
    return ::open(name.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
}

// Links an unnamed file to `name`, whose last six characters (XXXXXX) it
// replaces by letters that no file there has yet; returns 0 or an errno value.
int nameUnnamedFile(int fd, std::string& name) {
    static constexpr char kLetters[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    std::uint64_t state = static_cast<std::uint64_t>(now.tv_nsec) ^
                          (static_cast<std::uint64_t>(now.tv_sec) << 30) ^
                          (static_cast<std::uint64_t>(::getpid()) << 48);
    const std::string source = "/proc/self/fd/" + std::to_string(fd);
    for (int attempt = 0; attempt < 100; ++attempt) {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        std::uint64_t bits = state >> 16;
        for (std::size_t i = name.size() - 6; i < name.size(); ++i, bits /= 62) {
            name[i] = kLetters[bits % 62];
        }
        if (::linkat(AT_FDCWD, source.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            return 0;
        }
        if (errno != EEXIST) return errno;
    }
    return EEXIST;
}

// Lets go of a regular file's cached pages; its contents stay as they are.
void forgetCachedPages(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) return;
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    }
    ::close(fd);
}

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

AtomicFile::AtomicFile(int fd, std::string path, std::string target, std::string temporary,
                       bool named, bool replacesRegularFile)
    : fd_(fd),
      path_(std::move(path)),
      target_(std::move(target)),
      temporary_(std::move(temporary)),
      named_(named),
      replacesRegularFile_(replacesRegularFile) {}

AtomicFile::AtomicFile(AtomicFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      path_(std::move(other.path_)),
      target_(std::move(other.target_)),
      temporary_(std::move(other.temporary_)),
      named_(other.named_),
      replacesRegularFile_(other.replacesRegularFile_) {}

AtomicFile& AtomicFile::operator=(AtomicFile&& other) noexcept {
    if (this != &other) {
        discard();
        fd_ = std::exchange(other.fd_, -1);
        path_ = std::move(other.path_);
        target_ = std::move(other.target_);
        temporary_ = std::move(other.temporary_);
        named_ = other.named_;
        replacesRegularFile_ = other.replacesRegularFile_;
    }
    return *this;
}

AtomicFile::~AtomicFile() { discard(); }

void AtomicFile::discard() {
    if (fd_ < 0) return;
    ::close(fd_);
    if (named_) ::unlink(temporary_.c_str());
    fd_ = -1;
}

Status AtomicFile::fail(int error) {
    discard();
    return cannotWrite(path_, target_, error);
}

Expected<AtomicFile> AtomicFile::create(const std::string& path, LinkHandling links) {
    std::string target = path;
    if (links == LinkHandling::FollowLink) {
        if (const int error = resolveLinks(path, target); error != 0) {
            return cannotWrite(path, target, error);
        }
    }
    const std::optional<ReplacedFile> replaced = replacedFile(target, links);
    if (replaced && replaced->error != 0) return cannotWrite(path, target, replaced->error);

    const std::filesystem::path targetPath(target);
    std::string temporary =
        (targetPath.parent_path() / ("." + targetPath.filename().string() + ".XXXXXX")).string();
    // Where no unnamed file can be had, mkstemp makes a named one, and says
    // what stands in the way of both.
    int fd = openUnnamedFile(targetPath.parent_path());
    const bool named = fd < 0;
    if (named) fd = ::mkstemp(temporary.data());
    if (fd < 0) return cannotWrite(path, target, errno);
    giveMode(fd, replaced);
    return AtomicFile(fd, path, std::move(target), std::move(temporary), named,
                      replaced && replaced->regular);
}

Status AtomicFile::append(std::span<const std::uint8_t> bytes) {
    if (fd_ < 0) return cannotWrite(path_, target_, EBADF);
    if (const int error = writeAll(fd_, bytes); error != 0) return fail(error);
    return Status::success();
}

Status AtomicFile::appendFrom(const OpenFile& source, std::size_t offset, std::size_t count) {
    if (fd_ < 0) return cannotWrite(path_, target_, EBADF);
    // Where the kernel cannot copy (another file system, an older kernel) or
    // stops, the rest goes through a buffer, and a failure is then reported
    // as the read or the write it is.
    while (count > 0) {
        auto from = static_cast<off_t>(offset);
        const ssize_t copied = ::copy_file_range(source.fd_, &from, fd_, nullptr, count, 0);
        if (copied <= 0) break;
        offset += static_cast<std::size_t>(copied);
        count -= static_cast<std::size_t>(copied);
    }
    constexpr std::size_t kBufferSize = 64 * 1024;
    Bytes buffer(std::min(count, kBufferSize));
    while (count > 0) {
        const std::span<std::uint8_t> piece = std::span(buffer).first(std::min(count, kBufferSize));
        if (Status read = source.read(offset, piece.size(), piece.data()); !read.ok()) {
            discard();
            return read;
        }
        if (Status appended = append(piece); !appended.ok()) return appended;
        offset += piece.size();
        count -= piece.size();
    }
    return Status::success();
}

Status AtomicFile::commit() {
    if (fd_ < 0) return cannotWrite(path_, target_, EBADF);
    // The device starts on the new bytes while this process lets go of the
    // old file's cached pages, which the rename would otherwise free itself.
    ::sync_file_range(fd_, 0, 0, SYNC_FILE_RANGE_WRITE);
    if (replacesRegularFile_) forgetCachedPages(target_);
    if (::fsync(fd_) != 0) return fail(errno);
    if (!named_) {
        if (const int error = nameUnnamedFile(fd_, temporary_); error != 0) return fail(error);
        named_ = true;
    }
    const int closed = ::close(std::exchange(fd_, -1));
    if (closed != 0 || ::rename(temporary_.c_str(), target_.c_str()) != 0) {
        const int error = errno;
        ::unlink(temporary_.c_str());
        return cannotWrite(path_, target_, error);
    }
    return Status::success();
}

Status writeFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes,
                           LinkHandling links) {
    Expected<AtomicFile> file = AtomicFile::create(path, links);
    if (!file) return file.status();
    if (Status appended = file->append(bytes); !appended.ok()) return appended;
    return file->commit();
}

}  // namespace dotmold
