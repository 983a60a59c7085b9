// Temporary files that a killed run left beside a target: the next write in
// that folder removes those of ours whose writer is gone, and nothing else.

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "core/files.h"
#include "support/fixture_fonts.h"

namespace dotmold {
namespace {

namespace fs = std::filesystem;
using testing::Bytes;
using testing::TempDir;

// The id of a process that has ended.
pid_t endedProcess() {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

std::string leftoverName(const std::string& target, pid_t writer) {
    return "." + target + ".dotmold-tmp-" + std::to_string(writer) + "-aB3xYz";
}

void makeOld(const std::string& path) {
    const timespec times[2] = {{::time(nullptr) - 2 * 60 * 60, 0},
                               {::time(nullptr) - 2 * 60 * 60, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

TEST(Leftovers, TheNextWriteRemovesOnlyThoseOfEndedRunsOfOurs) {
    TempDir dir;
    const pid_t ended = endedProcess();
    const pid_t living = ::getppid();  // the test's parent runs on
    const std::string gone = leftoverName("image.bin", ended);
    const std::string otherTarget = leftoverName("font.c", ended);
    const std::string running = leftoverName("image.bin", living);
    const std::string abandoned = leftoverName("menu.h", living);
    const std::string notOurs = ".image.bin.XXXXXX-of-some-editor";
    const std::string almost = ".image.bin.dotmold-tmp-" + std::to_string(ended) + "-short";
    for (const std::string& name : {gone, otherTarget, running, abandoned, notOurs, almost}) {
        testing::writeFile(dir.file(name), Bytes{1});
    }
    makeOld(dir.file(abandoned));

    ASSERT_TRUE(writeFileAtomically(dir.file("image.bin"), Bytes{7}).ok());

    std::vector<std::string> kept{almost, notOurs, running, "image.bin"};
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(testing::directoryEntries(dir.path()), kept);
}

TEST(Leftovers, AnotherUsersLeftoverStays) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to give a file to another user";
    TempDir dir;
    const std::string name = leftoverName("image.bin", endedProcess());
    testing::writeFile(dir.file(name), Bytes{1});
    ASSERT_EQ(::chown(dir.file(name).c_str(), 65534, 65534), 0);
    makeOld(dir.file(name));
    ASSERT_TRUE(writeFileAtomically(dir.file("image.bin"), Bytes{7}).ok());
    EXPECT_TRUE(fs::exists(dir.file(name)));
}

TEST(Leftovers, ANewFileTakesItsNameWithoutATemporaryOne) {
    // With O_TMPFILE the new file is linked at the target itself: no name but
    // the target's ever exists, so no kill can leave one.
    TempDir dir;
    Expected<AtomicFile> file = AtomicFile::create(dir.file("new.bin"));
    ASSERT_TRUE(file.ok()) << file.message();
    ASSERT_TRUE(file->append(Bytes{1, 2, 3}).ok());
    ASSERT_TRUE(file->prepare().ok());
    EXPECT_TRUE(testing::directoryEntries(dir.path()).empty())
        << "a prepared file is named only when committed";
    ASSERT_TRUE(file->commit().ok());
    EXPECT_EQ(testing::directoryEntries(dir.path()), std::vector<std::string>{"new.bin"});
    EXPECT_EQ(testing::readFile(dir.file("new.bin")), (Bytes{1, 2, 3}));
}

}  // namespace
}  // namespace dotmold
