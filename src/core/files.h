#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <span>
#include <string>
#include <vector>

#include "core/expected.h"
#include "core/status.h"

namespace dotmold {

// The file names of the font data files and images, in the application directory.
inline constexpr const char* kHzk16FileName = "Hzk16.fnb";
inline constexpr const char* kNumberedGlyphFileName = "My_asc.fnb";
inline constexpr const char* kAscii8x12FileName = "ascii_8x12.fnb";
inline constexpr const char* kAscii8x16FileName = "GBASCII_8x16.fnb";

// The glyphs each font data file holds.
inline constexpr int kHzk16GlyphCount = 8'363;
inline constexpr int kNumberedGlyphCount = 77;
inline constexpr int kAsciiGlyphCount = 96;  // the codes 0x20 to 0x7F

inline constexpr std::size_t kHzk16Size = 267'616;
inline constexpr std::size_t kNumberedGlyphSize = 1'232;
inline constexpr std::size_t kAscii8x12Size = 1'152;
inline constexpr std::size_t kAscii8x16Size = 1'536;
static_assert(kHzk16Size == kHzk16GlyphCount * 32 &&
              kNumberedGlyphSize == kNumberedGlyphCount * 16 &&
              kAscii8x12Size == kAsciiGlyphCount * 12 && kAscii8x16Size == kAsciiGlyphCount * 16);

using Bytes = std::vector<std::uint8_t>;

// The most bytes a reader takes from one input of a kind, and what a user with
// a larger one can do.
struct SizeLimit {
    std::size_t bytes;
    const char* kind;    // "C source", "project file", ...
    const char* wayOut;  // "split it", ...
};

inline constexpr std::size_t kMebibyte = 1024 * 1024;
inline constexpr SizeLimit kTextLimit{4 * kMebibyte, "text input",
                                      "give the text in smaller pieces"};
inline constexpr SizeLimit kGlyphBytesLimit{64 * kMebibyte, "glyph data to decode",
                                            "decode a part of it (split the file)"};
inline constexpr SizeLimit kCSourceLimit{16 * kMebibyte, "C source",
                                         "split it, or leave it out of the sources scanned"};
inline constexpr SizeLimit kProjectFileLimit{256 * 1024, "project file",
                                             "move long lists into the source files"};
inline constexpr SizeLimit kPatchFileLimit{16 * kMebibyte, "patch file", "split it"};
inline constexpr SizeLimit kPictureLimit{64 * kMebibyte, "picture file",
                                         "save it smaller or in a compressed format (PNG)"};
inline constexpr SizeLimit kFontLimit{512 * kMebibyte, "font file",
                                      "use a font file that holds one face"};

// Reads a whole file of at most `limit.bytes` bytes. A regular file's size is
// checked (fstat) before anything is allocated; a FIFO or pipe is opened
// without waiting for a writer and read up to the bound; a folder, device or
// socket is refused. Each refusal names the file, the limit and the way out.
// `shownName` names it in messages (the path when empty).
Expected<std::string> readFileWithin(const std::string& path, const SizeLimit& limit,
                                     const std::string& shownName = {});

// Whether a file that another library opens by its name (FreeType) is a
// regular file of at most `limit.bytes` bytes: a FIFO would block it, a device
// never end. Fails naming the file, the limit and the way out.
Status checkFileWithin(const std::string& path, const SizeLimit& limit);

// Reads a stream to its end, refusing it once it holds more than `limit.bytes`;
// `shownName` names it in the message ("standard input").
Expected<std::string> readStreamWithin(std::istream& in, const std::string& shownName,
                                       const SizeLimit& limit);

// The message for an input larger than its limit, and the limit as it says it
// ("256 KiB (262144 bytes), the most dotmold reads of a project file (...)").
std::string tooLargeMessage(const std::string& shownName, const SizeLimit& limit);
std::string describeLimit(const SizeLimit& limit);

// Whether `file` lies in (or below) a folder holding the installation marker
// file (application_directory.h): the installed programs' own folder.
bool insideInstalledProgramDirectory(const std::filesystem::path& file);

// Where `path` leads when every symbolic link on it is followed (the last
// component need not exist). A link is followed only when the user running
// the program or root owns it, and never into the installed programs' own
// folder; otherwise the failure names the link, its owner and its target.
// With `replaceLastLink` a link standing at the end is taken as it is. The
// path comes back as given when no link was followed, or when it cannot be
// walked (a missing folder: what uses the path says why).
Expected<std::string> followLinksSafely(const std::string& path, bool replaceLastLink = false);

// The absolute path `path` leads to with every link followed as
// followLinksSafely does, a dangling one included (its target need not exist).
Expected<std::filesystem::path> resolvedPath(const std::string& path);

// The application directory followed directly by the separator and the file name,
// as status lines show it.
std::string applicationFilePath(const std::filesystem::path& applicationDirectory,
                                const std::string& fileName);

// Reads the first `size` bytes of a file. Fails, naming the path and the reason,
// when the file is missing, unreadable, a directory or shorter than `size`.
Status readFilePrefix(const std::string& path, std::size_t size, Bytes& out);

// Reads `count` bytes at `offset` of a file that must hold at least `minimumSize`
// bytes; the same failures as readFilePrefix.
Status readFileRange(const std::string& path, std::size_t minimumSize, std::size_t offset,
                     std::size_t count, std::uint8_t* out);

// A file held open for reading, its size checked once, when it was opened.
class OpenFile {
  public:
    // Opens a file that must hold at least `minimumSize` bytes; the same failures
    // as readFilePrefix.
    static Expected<OpenFile> open(const std::string& path, std::size_t minimumSize);

    OpenFile(OpenFile&& other) noexcept;
    OpenFile& operator=(OpenFile&& other) noexcept;
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    ~OpenFile();

    // Reads `count` bytes at `offset`; the same failures as readFileRange.
    Status read(std::size_t offset, std::size_t count, std::uint8_t* out) const;

  private:
    friend class AtomicFile;  // copies from the file in the kernel
    OpenFile(int fd, std::string path, std::size_t minimumSize);

    int fd_ = -1;
    std::string path_;
    std::size_t minimumSize_ = 0;
};

// What writeFileAtomically does with a symbolic link standing at the path.
enum class LinkHandling {
    // Writes the file the link leads to (through every link of a chain), in
    // that file's own directory; the link stays as it is. For images.
    FollowLink,
    // Replaces the link itself by a plain file; its target stays as it is. For
    // the font data files, whose links lead to the installed ones.
    ReplaceLink,
};

// Creates or replaces a file so that it holds exactly `bytes`: they are written
// to a temporary file in the same directory, flushed, and renamed over the old
// file, which keeps its permissions (and, where the caller may, its owner).
// Links are followed as followLinksSafely says. A temporary file that a run of
// ours left when it was killed (named ".NAME.dotmold-tmp-PID-XXXXXX", owned by
// this user, its process gone or it older than an hour) is removed from the
// directory first.
// A file without any write permission, or one the user may not write, is left
// as it is and reported as "Permission denied", even to root. On failure the
// old file is untouched and no temporary file remains.
Status writeFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes,
                           LinkHandling links = LinkHandling::FollowLink);

// writeFileAtomically that gives back the file replaced (see AtomicFile::target).
Expected<std::string> writeFileAtomicallyTo(const std::string& path,
                                            std::span<const std::uint8_t> bytes,
                                            LinkHandling links = LinkHandling::FollowLink);

// writeFileAtomically for bytes that come piece by piece, so that a large file
// need not be held in memory whole: the temporary file is made by create(),
// filled by append() and flushed and renamed over the path by commit(). Where
// the file system allows, the temporary file has no name until it is flushed
// (O_TMPFILE), so that its flush writes no directory entry. Until commit()
// succeeds the old file is untouched; a failure, or an AtomicFile given up
// before commit(), leaves no temporary file. The same rules and messages as
// writeFileAtomically.
class AtomicFile {
  public:
    static Expected<AtomicFile> create(const std::string& path,
                                       LinkHandling links = LinkHandling::FollowLink);

    AtomicFile(AtomicFile&& other) noexcept;
    AtomicFile& operator=(AtomicFile&& other) noexcept;
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;
    ~AtomicFile();

    // Adds bytes at the end of the new file.
    Status append(std::span<const std::uint8_t> bytes);
    // Adds `count` bytes of `source` from `offset` on, copied by the kernel
    // without passing through this process where it can; the failures of
    // append and of OpenFile::read.
    Status appendFrom(const OpenFile& source, std::size_t offset, std::size_t count);
    // Flushes the new file to the device; commit() then only puts it in place.
    Status prepare();
    // Flushes the new file (unless prepared) and puts it in the old one's place.
    Status commit();
    // The file replaced: the path given, or where its links led.
    const std::string& target() const { return target_; }

  private:
    AtomicFile(int fd, std::string path, std::string target, std::string temporary, bool named,
               bool replacesRegularFile);
    Status fail(int error);
    void discard();

    int fd_ = -1;
    std::string path_;
    std::string target_;
    std::string temporary_;  // the name the new file has, or gets before the rename
    bool named_ = false;     // false while it is an unnamed (O_TMPFILE) file
    bool replacesRegularFile_ = false;
    bool prepared_ = false;
};

}  // namespace dotmold
