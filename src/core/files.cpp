#include "core/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <istream>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "core/application_directory.h"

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

namespace fs = std::filesystem;

std::string userName(uid_t uid) {
    const passwd* entry = ::getpwuid(uid);
    const std::string number = std::to_string(uid);
    if (entry == nullptr || entry->pw_name == nullptr) return "uid " + number;
    return std::string(entry->pw_name) + " (uid " + number + ")";
}

// Links that the user running the program or root made: following them
// cannot turn this user's write into somebody else's.
bool trustedLinkOwner(uid_t owner) { return owner == ::geteuid() || owner == 0; }

std::string refusedLink(const std::string& path, const fs::path& link, const fs::path& target,
                        uid_t owner, const std::string& why) {
    return "无法写入文件：" + path + "（符号链接 " + link.string() + " → " + target.string() +
           " 属于用户 " + userName(owner) + "，" + why +
           "；文件没有改动。请删除这个链接，或写到别的文件）";
}

// The components of a relative path as std::filesystem::path walks them
// ("a//b/" gives a, b and an empty last one), pushed so that the first is
// taken last from the back of `rest`.
void pushComponents(const std::string& relative, std::vector<std::string>& rest) {
    if (!relative.empty() && relative.back() == '/') rest.emplace_back();
    std::size_t end = relative.size();
    while (end > 0) {
        std::size_t slash = relative.rfind('/', end - 1);
        const std::size_t begin = slash == std::string::npos ? 0 : slash + 1;
        if (begin < end) rest.emplace_back(relative, begin, end - begin);
        if (slash == std::string::npos) break;
        end = slash;
    }
}

// `folder` / `name`, as std::filesystem::path joins a name to an absolute folder.
std::string joined(const std::string& folder, const std::string& name) {
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

// The folder holding `file` (an absolute path without a trailing separator),
// the root for the root.
void toParent(std::string& file) {
    const std::size_t slash = file.rfind('/');
    file.resize(slash == 0 || slash == std::string::npos ? 1 : slash);
}

// The file a chain of symbolic links leads to, checked link by link; the last
// component need not exist yet. Returns 0 or an errno value (ELOOP for a chain
// too long or circular); `refusal` is set when a link must not be followed.
// The walk joins plain strings, which std::filesystem would split and copy
// at every step: a build --check walks five paths.
int walkLinks(const std::string& path, bool replaceLastLink, std::string& target,
              std::string& refusal, fs::path* absoluteTarget = nullptr) {
    constexpr int kMostLinks = 40;  // as the kernel follows
    std::error_code error;
    const fs::path absolute = fs::absolute(path, error);
    if (error) return error.value();
    std::vector<std::string> rest;  // the components still to walk, the next one last
    pushComponents(absolute.relative_path().string(), rest);
    std::string resolved = absolute.root_path().string();
    int hops = 0;
    bool followed = false;
    std::string lastLink;
    fs::path lastLinkTarget;
    uid_t lastOwner = 0;
    while (!rest.empty()) {
        const std::string part = std::move(rest.back());
        rest.pop_back();
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            toParent(resolved);
            continue;
        }
        std::string candidate = joined(resolved, part);
        struct stat info {};
        if (::lstat(candidate.c_str(), &info) != 0) {
            if (errno != ENOENT) return errno;
            // Nothing below a missing folder exists, links neither: the rest
            // of the path is taken as it reads.
            fs::path missing = candidate;
            for (auto name = rest.rbegin(); name != rest.rend(); ++name) missing /= *name;
            resolved = missing.lexically_normal().string();
            break;
        }
        if (!S_ISLNK(info.st_mode) || (rest.empty() && replaceLastLink)) {
            resolved = std::move(candidate);
            continue;
        }
        if (++hops > kMostLinks) return ELOOP;
        const fs::path next = fs::read_symlink(candidate, error);
        if (error) return error.value();
        if (!trustedLinkOwner(info.st_uid)) {
            refusal = refusedLink(path, candidate, next, info.st_uid,
                                  "不是运行本程序的用户 " + userName(::geteuid()) +
                                      " 或 root 的，跟随它会把写入交给别人");
            return 0;
        }
        followed = true;
        lastLink = std::move(candidate);
        lastLinkTarget = next;
        lastOwner = info.st_uid;
        if (next.is_absolute()) resolved = next.root_path().string();
        pushComponents(next.relative_path().string(), rest);
    }
    target = followed ? resolved : path;
    if (absoluteTarget != nullptr) *absoluteTarget = resolved;
    if (followed && insideInstalledProgramDirectory(resolved)) {
        refusal = refusedLink(path, lastLink, lastLinkTarget, lastOwner,
                              "它通向已安装的 dotmold 程序目录，程序从不改写那里的文件");
    }
    return 0;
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

constexpr std::string_view kTemporaryMark = ".dotmold-tmp-";
constexpr std::time_t kAbandonedAfterSeconds = 60 * 60;

// The temporary file's name for `target`: hidden, with this process's id, and
// six letters (XXXXXX) that nameUnnamedFile or mkstemp choose.
std::string temporaryNameFor(const fs::path& target) {
    return (target.parent_path() / ("." + target.filename().string() + std::string(kTemporaryMark) +
                                    std::to_string(::getpid()) + "-XXXXXX"))
        .string();
}

// The process id in a name temporaryNameFor made, or 0.
pid_t writerOf(std::string_view name) {
    if (name.size() < 2 || name[0] != '.') return 0;
    const std::size_t mark = name.rfind(kTemporaryMark);
    if (mark == std::string_view::npos) return 0;
    std::string_view rest = name.substr(mark + kTemporaryMark.size());
    const std::size_t dash = rest.find('-');
    if (dash == 0 || dash == std::string_view::npos || rest.size() - dash - 1 != 6) return 0;
    pid_t pid = 0;
    for (const char c : rest.substr(0, dash)) {
        if (c < '0' || c > '9' || pid > 100'000'000) return 0;
        pid = pid * 10 + (c - '0');
    }
    for (const char c : rest.substr(dash + 1)) {
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return 0;
    }
    return pid;
}

// Removes the temporary files that runs of ours, killed between naming one
// and renaming it, left in `directory`: only regular files of this user whose
// process is gone, or that nothing has written for an hour (a process id that
// was used again).
void removeLeftovers(const fs::path& directory) {
    DIR* folder = ::opendir(directory.empty() ? "." : directory.c_str());
    if (folder == nullptr) return;
    const std::time_t now = ::time(nullptr);
    while (const dirent* entry = ::readdir(folder)) {
        const pid_t writer = writerOf(entry->d_name);
        if (writer <= 0 || writer == ::getpid()) continue;
        struct stat info {};
        if (::fstatat(::dirfd(folder), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (!S_ISREG(info.st_mode) || info.st_uid != ::geteuid()) continue;
        const bool writerGone = ::kill(writer, 0) != 0 && errno == ESRCH;
        const bool abandoned = now - info.st_mtime > kAbandonedAfterSeconds;
        if (writerGone || abandoned) ::unlinkat(::dirfd(folder), entry->d_name, 0);
    }
    ::closedir(folder);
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
    std::string refusal;
    if (const int error = walkLinks(path, links == LinkHandling::ReplaceLink, target, refusal);
        error != 0) {
        return cannotWrite(path, target, error);
    }
    if (!refusal.empty()) return Status::failure(refusal);
    const std::optional<ReplacedFile> replaced = replacedFile(target, links);
    if (replaced && replaced->error != 0) return cannotWrite(path, target, replaced->error);

    const fs::path targetPath(target);
    removeLeftovers(targetPath.parent_path());
    std::string temporary = temporaryNameFor(targetPath);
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

Status AtomicFile::prepare() {
    if (fd_ < 0) return cannotWrite(path_, target_, EBADF);
    if (prepared_) return Status::success();
    // The device starts on the new bytes while this process lets go of the
    // old file's cached pages, which the rename would otherwise free itself.
    ::sync_file_range(fd_, 0, 0, SYNC_FILE_RANGE_WRITE);
    if (replacesRegularFile_) forgetCachedPages(target_);
    if (::fsync(fd_) != 0) return fail(errno);
    prepared_ = true;
    return Status::success();
}

Status AtomicFile::commit() {
    if (Status prepared = prepare(); !prepared.ok()) return prepared;
    if (!named_) {
        // Where nothing stands at the target yet, the file takes its name
        // there at once, and no temporary name ever exists.
        const std::string source = "/proc/self/fd/" + std::to_string(fd_);
        if (::linkat(AT_FDCWD, source.c_str(), AT_FDCWD, target_.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            ::close(std::exchange(fd_, -1));
            return Status::success();
        }
        if (errno != EEXIST) return fail(errno);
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

Expected<std::string> writeFileAtomicallyTo(const std::string& path,
                                            std::span<const std::uint8_t> bytes,
                                            LinkHandling links) {
    Expected<AtomicFile> file = AtomicFile::create(path, links);
    if (!file) return file.status();
    std::string target = file->target();
    if (Status appended = file->append(bytes); !appended.ok()) return appended;
    if (Status committed = file->commit(); !committed.ok()) return committed;
    return target;
}

bool insideInstalledProgramDirectory(const fs::path& file) {
    for (fs::path folder = file.parent_path(); !folder.empty(); folder = folder.parent_path()) {
        struct stat info {};
        if (::stat((folder / kInstallationMarkerFileName).c_str(), &info) == 0) return true;
        if (folder == folder.parent_path()) break;
    }
    return false;
}

Expected<std::string> followLinksSafely(const std::string& path, bool replaceLastLink) {
    std::string target = path;
    std::string refusal;
    // A path that cannot be walked comes back as given: what uses it says why.
    if (walkLinks(path, replaceLastLink, target, refusal) != 0) return path;
    if (!refusal.empty()) return Status::failure(refusal);
    return target;
}

Expected<fs::path> resolvedPath(const std::string& path) {
    std::string target = path;
    std::string refusal;
    fs::path resolved;
    if (const int error = walkLinks(path, false, target, refusal, &resolved); error != 0) {
        return cannotWrite(path, target, error);
    }
    if (!refusal.empty()) return Status::failure(refusal);
    return resolved;
}

std::string describeLimit(const SizeLimit& limit) {
    const std::string size = limit.bytes % kMebibyte == 0
                                 ? std::to_string(limit.bytes / kMebibyte) + " MiB"
                                 : std::to_string(limit.bytes / 1024) + " KiB";
    return size + " (" + std::to_string(limit.bytes) + " bytes), the most dotmold reads of a " +
           limit.kind + " (" + limit.wayOut + ")";
}

std::string tooLargeMessage(const std::string& shownName, const SizeLimit& limit) {
    return "cannot read " + shownName + ": it is larger than " + describeLimit(limit);
}

namespace {

Expected<std::string> cannotReadInput(const std::string& path, const std::string& why) {
    return Expected<std::string>::failure("cannot read " + path + ": " + why);
}

// Reads `fd` to its end, at most limit.bytes bytes.
Expected<std::string> readBounded(int fd, const std::string& shownName, const SizeLimit& limit,
                                  std::size_t expected) {
    // Read straight into the string, sized for the whole file and one byte
    // more (which shows the end, or a file grown past its size), so that a
    // file is neither copied from a buffer nor the string grown in steps.
    constexpr std::size_t kPiece = 64 * 1024;
    std::string bytes(
        expected > 0 ? std::min(expected, limit.bytes) + 1 : std::min(kPiece, limit.bytes + 1),
        '\0');
    std::size_t filled = 0;
    for (;;) {
        if (filled == bytes.size()) {
            if (filled > limit.bytes) {
                return Expected<std::string>::failure(tooLargeMessage(shownName, limit));
            }
            bytes.resize(std::min(filled + std::max(filled, kPiece), limit.bytes + 1));
        }
        const ssize_t n = ::read(fd, bytes.data() + filled, bytes.size() - filled);
        if (n < 0) {
            if (errno == EINTR) continue;
            return cannotReadInput(shownName, reason(errno));
        }
        if (n == 0) break;
        filled += static_cast<std::size_t>(n);
    }
    if (filled > limit.bytes)
        return Expected<std::string>::failure(tooLargeMessage(shownName, limit));
    bytes.resize(filled);
    return bytes;
}

}  // namespace

Expected<std::string> readFileWithin(const std::string& path, const SizeLimit& limit,
                                     const std::string& shownName) {
    const std::string& shown = shownName.empty() ? path : shownName;
    // O_NONBLOCK: a FIFO without a writer opens at once (and then reads as empty).
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return cannotReadInput(shown, reason(errno));
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        const int error = errno;
        ::close(fd);
        return cannotReadInput(shown, reason(error));
    }
    std::string refusal;
    if (S_ISDIR(info.st_mode)) {
        refusal = cannotReadInput(shown, reason(EISDIR)).message();
    } else if (!S_ISREG(info.st_mode) && !S_ISFIFO(info.st_mode)) {
        refusal = cannotReadInput(shown,
                                  "it is a device or socket, not a file (give a file, or "
                                  "pipe the data into a FIFO)")
                      .message();
    } else if (S_ISREG(info.st_mode) && static_cast<std::size_t>(info.st_size) > limit.bytes) {
        refusal = tooLargeMessage(shown, limit);
    } else if (S_ISFIFO(info.st_mode)) {
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    }
    if (!refusal.empty()) {
        ::close(fd);
        return Expected<std::string>::failure(refusal);
    }
    const std::size_t expected = S_ISREG(info.st_mode) ? static_cast<std::size_t>(info.st_size) : 0;
    Expected<std::string> bytes = readBounded(fd, shown, limit, expected);
    ::close(fd);
    return bytes;
}

Status checkFileWithin(const std::string& path, const SizeLimit& limit) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return cannotReadInput(path, reason(errno)).status();
    if (S_ISDIR(info.st_mode)) return cannotReadInput(path, reason(EISDIR)).status();
    if (!S_ISREG(info.st_mode)) {
        return cannotReadInput(path, "it is a FIFO, device or socket, not a file (give a file)")
            .status();
    }
    if (static_cast<std::size_t>(info.st_size) > limit.bytes) {
        return Status::failure(tooLargeMessage(path, limit));
    }
    return Status::success();
}

Expected<std::string> readStreamWithin(std::istream& in, const std::string& shownName,
                                       const SizeLimit& limit) {
    std::string bytes;
    char piece[64 * 1024];
    while (in.read(piece, sizeof piece) || in.gcount() > 0) {
        const auto n = static_cast<std::size_t>(in.gcount());
        if (bytes.size() + n > limit.bytes) {
            return Expected<std::string>::failure(tooLargeMessage(shownName, limit));
        }
        bytes.append(piece, n);
    }
    if (in.bad()) return cannotReadInput(shownName, "read error");
    return bytes;
}

}  // namespace dotmold
