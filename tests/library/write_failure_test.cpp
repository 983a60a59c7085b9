/*
 * Makes writing the library image fail in various ways and checks that the old state survives: the
 * previous image, the directory's entries and the text boxes. Most tests put a link to the font
 * and an old image into an application directory, bring about one error, and pass its errno to
 * pressAndExpectNothingChanged. Where a file system is mounted over that directory, the mount has
 * to come first, because it hides whatever was there. Two tests cover writes that must succeed
 * under unusual conditions, and one a directory that does not exist.
 */
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>

#include "core/memory_text_boxes.h"
#include "generators/command_context.h"
#include "generators/workspace.h"
#include "library/chinese_library.h"
#include "library/library_fixture.h"
#include "support/private_mounts.h"

namespace dotmold {
namespace {

using testing::Bytes;

using testing::Tmpfs;

class LibraryWriteFailureTest : public ::testing::Test {
  protected:
    Workspace ws;
    // Leaves the application directory empty: a test that mounts over it has to add the link and
    // the old image afterwards.
    void SetUp() override {
        initWorkspace(ws);
        std::filesystem::create_directory(app);
        font = Bytes(testing::kImageSize);
        // Multiplying by 7 runs through all 256 byte values before repeating, so the font cannot
        // be mistaken for the constant old image.
        for (std::size_t i = 0; i < font.size(); ++i) font[i] = static_cast<std::uint8_t>(i * 7);
        testing::writeFile(dir.file("Hzk16.fnb"), font);
    }
    // The font beside the application directory, reached through a link, so a
    // tiny file system need only hold the image.
    void linkFont() { std::filesystem::create_symlink("../Hzk16.fnb", app / "Hzk16.fnb"); }
    void writeOldImage() { testing::writeFile(image(), oldImage); }
    // Joined as text because the message is searched for exactly this spelling.
    std::string image() const { return app.string() + "/Hzk16中文字库_横向取模.bin"; }

    // Presses the button and checks that the failure changed nothing.
    void pressAndExpectNothingChanged(int error) {
        const std::set<std::string> before = testing::entries(app);
        MemoryTextBoxes boxes("", "keep", "status\r\n");
        generateChineseLibrary(CommandContext{boxes, boxes, app, ws});
        // A fatal failure leaves only this helper, so the checks that follow the call in the test
        // still run.
        ASSERT_EQ(boxes.messages().size(), 1u);
        const std::string& message = boxes.messages()[0];
        EXPECT_NE(message.find(image()), std::string::npos) << message;
        EXPECT_NE(message.find(std::strerror(error)), std::string::npos) << message;
        EXPECT_EQ(boxes.readText(Box::Status), "status\r\n");
        EXPECT_EQ(boxes.readText(Box::Result), "keep");
        EXPECT_EQ(testing::entries(app), before);  // no temporary file left
    }

    testing::TempDir dir;
    // Initialised from dir, which must therefore stay declared above it.
    std::filesystem::path app = dir.path() / "app";
    Bytes font;
    const Bytes oldImage = Bytes(testing::kImageSize, 0x5A);
};

TEST_F(LibraryWriteFailureTest, DirectoryInTheImagesPlace) {
    linkFont();
    std::filesystem::create_directory(image());
    // A file inside shows whether the directory was emptied or replaced, which its name alone
    // would not tell.
    testing::writeFile(image() + "/inside", {1, 2, 3});
    pressAndExpectNothingChanged(EISDIR);
    EXPECT_EQ(testing::readFile(image() + "/inside"), (Bytes{1, 2, 3}));
}

TEST_F(LibraryWriteFailureTest, ReadOnlyDirectory) {
    // Declared out here so that a mount made in the branch below lasts until the final checks.
    std::optional<Tmpfs> mount;
    int expected = EACCES;
    if (::geteuid() == 0) {
        // Permission bits do not stop root: use a file system mounted read-only.
        mount.emplace(app.string(), "size=2m");
        if (!mount->problem().empty()) {
            GTEST_SKIP() << "running as root, where permission bits do not stop writes, and "
                         << mount->problem();
        }
        // These two go between the mount and the read-only remount: earlier they would be hidden,
        // later they could not be created.
        linkFont();
        writeOldImage();
        if (!mount->remountReadOnly()) GTEST_SKIP() << mount->problem();
        expected = EROFS;
    } else {
        if (!testing::permissionBitsHold()) {
            GTEST_SKIP() << "an earlier test of this process took a user namespace, where "
                            "permission bits do not stop writes: run this test alone (ctest does)";
        }
        linkFont();
        writeOldImage();
        // Read and search permission still let the font and the old image be opened, but no entry
        // can be added, renamed or removed.
        std::filesystem::permissions(
            app, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    }
    pressAndExpectNothingChanged(expected);
    EXPECT_EQ(testing::imageDifference(testing::readFile(image()), oldImage), "");
}

TEST_F(LibraryWriteFailureTest, FullDevice) {
    // 75 pages: the old image (66 pages) fits, a second copy does not.
    Tmpfs mount(app.string(), "size=300k");
    if (!mount.problem().empty()) GTEST_SKIP() << mount.problem();
    // As a link the font takes no room for its data. A real copy would need another 66 pages, and
    // the old image would no longer fit.
    linkFont();
    writeOldImage();
    // Only 75 - 66 = 9 pages are free, so the new image runs out of space part way while the old
    // one is still needed.
    pressAndExpectNothingChanged(ENOSPC);
    EXPECT_EQ(testing::imageDifference(testing::readFile(image()), oldImage), "");
}

// Limits the size of files this process writes, for the life of the object;
// a write past the limit fails with EFBIG instead of raising SIGXFSZ.
class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes) {
        // The signal is ignored before the limit drops, so no write can meet the limit while
        // SIGXFSZ would still end the process.
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        ::sigaction(SIGXFSZ, &ignore, &previousAction_);
        ::getrlimit(RLIMIT_FSIZE, &previousLimit_);
        // Only the soft limit changes. The hard limit is kept, so that the destructor may raise
        // the soft one again without privileges.
        rlimit limit = previousLimit_;
        limit.rlim_cur = bytes;
        // A constructor returns nothing, so the outcome is kept for set(), which the caller must
        // check before relying on the limit.
        set_ = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    // Undone in reverse order: the limit goes back up before SIGXFSZ gets its former action.
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &previousLimit_);
        ::sigaction(SIGXFSZ, &previousAction_, nullptr);
    }
    // A copy would restore the old limit a second time, at the end of its own life.
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    bool set() const { return set_; }

  private:
    struct sigaction previousAction_ {};
    rlimit previousLimit_{};
    bool set_ = false;
};

// A write cut short half way, wherever the test runs, root or not.
// Without /proc (a tmpfs over it, in this process's mount namespace) a new
// file cannot be named from its descriptor: it is made with a name at once.
TEST_F(LibraryWriteFailureTest, WithoutProcTheImageIsStillWrittenWhole) {
    linkFont();
    writeOldImage();
    {
        Tmpfs hiddenProc("/proc", "size=1m");
        if (!hiddenProc.problem().empty()) GTEST_SKIP() << hiddenProc.problem();
        // Makes sure that the descriptors really are out of reach, or the test would pass without
        // trying the other way of creating the file.
        ASSERT_NE(::access("/proc/self/fd", F_OK), 0);
        MemoryTextBoxes boxes("", "keep", "status\r\n");
        generateChineseLibrary(CommandContext{boxes, boxes, app, ws});
        EXPECT_TRUE(boxes.messages().empty());
    }
    // Row scan without byte reverse copies the font, so the font itself is the expected image.
    EXPECT_EQ(testing::imageDifference(testing::readFile(image()), font), "");
    EXPECT_EQ(testing::entries(app),
              (std::set<std::string>{"Hzk16.fnb", "Hzk16中文字库_横向取模.bin"}));
}

TEST_F(LibraryWriteFailureTest, WriteCutShort) {
    linkFont();
    // Written before the limit applies, as the old image is itself twice as long as the limit
    // allows.
    writeOldImage();
    {
        // 267616 / 2 = 133808 bytes, so the write starts well and fails half way. The enclosing
        // block lifts the limit before the final comparison.
        FileSizeLimit limit(testing::kImageSize / 2);
        ASSERT_TRUE(limit.set());
        pressAndExpectNothingChanged(EFBIG);
    }
    EXPECT_EQ(testing::imageDifference(testing::readFile(image()), oldImage), "");
}

TEST_F(LibraryWriteFailureTest, AWriteProtectedImageStaysAsItIs) {
    // As `chmod 444` leaves it; root, who passes every access check, is held too.
    linkFont();
    writeOldImage();
    std::filesystem::permissions(image(), std::filesystem::perms(0444));
    // The directory is still writable, so putting a new file in place of the old one would be
    // possible. The command must honour the image's own mode instead.
    pressAndExpectNothingChanged(EACCES);
    EXPECT_EQ(testing::imageDifference(testing::readFile(image()), oldImage), "");
    EXPECT_EQ(std::filesystem::status(image()).permissions(), std::filesystem::perms(0444));
}

TEST_F(LibraryWriteFailureTest, AnImageThatIsALinkHasItsTargetReplaced) {
    linkFont();
    const std::filesystem::path flash = dir.path() / "flash";
    std::filesystem::create_directory(flash);
    const std::string target = (flash / "font.bin").string();
    testing::writeFile(target, oldImage);
    // An owner-only mode, so that a replacement created with ordinary permissions is noticed
    // below.
    std::filesystem::permissions(target, std::filesystem::perms(0600));
    // The link text is relative, so it is resolved from the application directory.
    std::filesystem::create_symlink("../flash/font.bin", image());

    MemoryTextBoxes boxes("", "keep", "");
    generateChineseLibrary(CommandContext{boxes, boxes, app, ws});
    // The message is read only when the check fails, so indexing the empty list does not happen on
    // success.
    EXPECT_TRUE(boxes.messages().empty()) << boxes.messages()[0];
    EXPECT_EQ(testing::imageDifference(testing::readFile(target), font), "");
    // The link itself must remain, with the same text, and not be turned into a regular file.
    EXPECT_EQ(std::filesystem::read_symlink(image()), "../flash/font.bin");
    EXPECT_EQ(std::filesystem::status(target).permissions(), std::filesystem::perms(0600));
    // No temporary file may stay beside the target either.
    EXPECT_EQ(testing::entries(flash), std::set<std::string>{"font.bin"});
}

TEST_F(LibraryWriteFailureTest, MissingApplicationDirectory) {
    // Works because the directory is still empty: remove throws on one that has entries, so
    // linkFont must not run first.
    std::filesystem::remove(app);
    MemoryTextBoxes boxes("", "", "status\r\n");
    generateChineseLibrary(CommandContext{boxes, boxes, app, ws});
    ASSERT_EQ(boxes.messages().size(), 1u);
    // The message names the font, not the image, so reading the font is what fails first.
    EXPECT_NE(boxes.messages()[0].find(app.string() + "/Hzk16.fnb"), std::string::npos);
    EXPECT_EQ(boxes.readText(Box::Status), "status\r\n");
    // The command must not create the missing directory on its own.
    EXPECT_FALSE(std::filesystem::exists(app));
}

}  // namespace
}  // namespace dotmold
