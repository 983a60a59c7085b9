// Source files that are not plain readable files: an unreadable folder is
// named itself, a FIFO in a folder is passed over, a FIFO named is read
// without waiting for a writer.

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "scan/source_files.h"
#include "support/as_nobody.h"
#include "support/fixture_fonts.h"

namespace dotmold {
namespace {

namespace fs = std::filesystem;

TEST(SourceBounds, AnUnreadableSubfolderIsNamedItself) {
    testing::TempDir dir;
    fs::permissions(dir.path(), fs::perms(0755));
    const fs::path top = dir.path() / "src";
    const fs::path locked = top / "a" / "locked";
    fs::create_directories(locked);
    testing::writeFile((top / "a" / "m.c").string(), {'"', 'x', '"'});
    fs::permissions(locked, fs::perms::none);
    if (::geteuid() == 0) {
        // Root reads every folder: the user nobody, who owns them, does not.
        for (const fs::path& folder : {top, top / "a", locked}) {
            ASSERT_EQ(::chown(folder.c_str(), 65534, 65534), 0);
        }
    }
    const auto check = [&] {
        const Expected<std::vector<fs::path>> files = collectSourceFiles({top});
        if (files.ok()) return 2;
        const std::string expected = "cannot read the folder " + locked.string() + ":";
        return files.message().starts_with(expected) ? 0 : 1;
    };
    std::string problem;
    const int status = ::geteuid() == 0 ? testing::runAsNobody(check, problem) : check();
    if (status < 0) GTEST_SKIP() << problem;
    EXPECT_EQ(status, 0) << "2: the folder was read; 1: the message named another folder";
    fs::permissions(locked, fs::perms(0755));
}

TEST(SourceBounds, AFifoInAFolderIsPassedOverAndANamedOneReadsAsEmpty) {
    testing::TempDir dir;
    fs::create_directories(dir.path() / "src");
    ASSERT_EQ(::mkfifo((dir.path() / "src" / "pipe.c").c_str(), 0600), 0);
    testing::writeFile((dir.path() / "src" / "m.c").string(), {'"', 'x', '"'});
    const Expected<std::vector<fs::path>> files = collectSourceFiles({dir.path() / "src"});
    ASSERT_TRUE(files.ok()) << files.message();
    EXPECT_EQ(*files, std::vector<fs::path>{dir.path() / "src" / "m.c"});

    const Expected<std::vector<FoundCharacter>> found =
        scanSourceFiles({dir.path() / "src" / "pipe.c"}, ScanOptions{});
    ASSERT_TRUE(found.ok()) << found.message();
    EXPECT_TRUE(found->empty());
}

}  // namespace
}  // namespace dotmold
