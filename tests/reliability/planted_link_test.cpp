// Links that another user planted where root writes: root running library in
// that user's folder (--dir, or the data directory through HOME) must not
// replace the file the link leads to. A user's own link is still followed.

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "cli/cli.h"
#include "core/application_directory.h"
#include "core/files.h"
#include "support/as_nobody.h"
#include "support/fixture_fonts.h"

namespace dotmold {
namespace {

namespace fs = std::filesystem;
using testing::Bytes;
using testing::TempDir;

constexpr const char* kImageName = "Hzk16中文字库_横向取模.bin";
constexpr uid_t kNobody = 65534;

struct LibraryRun {
    int status;
    std::string out;
    std::string err;
};

LibraryRun library(const fs::path& directory) {
    std::ostringstream out, err;
    const int status = runCli({"--dir", directory.string(), "library"}, out, err, "/nonexistent");
    return {status, out.str(), err.str()};
}

// A folder of the user nobody, beside a file of root's that it must not reach.
class PlantedLinkTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (::geteuid() != 0) GTEST_SKIP() << "the attack needs root to run the program";
        fs::permissions(top.path(), fs::perms(0755));
        fs::create_directory(nobodyFolder());
        ASSERT_EQ(::chown(nobodyFolder().c_str(), kNobody, kNobody), 0);
        testing::writeHzk16(nobodyFolder(), {{1, Bytes(32, 0xFF)}});
        testing::writeFile(victim(), Bytes{1, 2, 3});
    }

    fs::path nobodyFolder() const { return top.path() / "nobody"; }
    std::string victim() const { return top.file("root-owned.conf"); }
    fs::path image() const { return nobodyFolder() / kImageName; }

    // Makes `link` lead to `target` as the user nobody does.
    void plantLink(const fs::path& target, const fs::path& link) {
        std::string problem;
        const int status = testing::runAsNobody(
            [&] { return ::symlink(target.c_str(), link.c_str()) == 0 ? 0 : 1; }, problem);
        if (status < 0) GTEST_SKIP() << problem;
        ASSERT_EQ(status, 0) << "nobody could not make the link";
    }

    TempDir top;
};

TEST_F(PlantedLinkTest, LibraryRefusesALinkOfAnotherUserAndChangesNothing) {
    plantLink(victim(), image());
    ASSERT_TRUE(fs::is_symlink(image()));

    const LibraryRun run = library(nobodyFolder());
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find(image().string()), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("nobody"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(victim()), std::string::npos) << run.err;
    EXPECT_EQ(testing::readFile(victim()), (Bytes{1, 2, 3}));
    EXPECT_TRUE(fs::is_symlink(image()));
    EXPECT_EQ(testing::directoryEntries(nobodyFolder()),
              (std::vector<std::string>{"Hzk16.fnb", kImageName}))
        << "a file was left in the folder";
}

TEST_F(PlantedLinkTest, ALinkedFolderOfAnotherUserIsRefusedToo) {
    // nobody's folder holds a link to a folder of root's: the image would land there.
    const fs::path rootFolder = top.path() / "root-folder";
    fs::create_directory(rootFolder);
    plantLink(rootFolder, nobodyFolder() / "out");
    const Status written =
        writeFileAtomically((nobodyFolder() / "out" / "image.bin").string(), Bytes(4, 0x11));
    EXPECT_FALSE(written.ok());
    EXPECT_NE(written.message().find("nobody"), std::string::npos) << written.message();
    EXPECT_TRUE(fs::is_empty(rootFolder));
}

TEST_F(PlantedLinkTest, TheDataDirectoryReachedThroughAnotherUsersLinkIsRefused) {
    // root runs the installed program with nobody's HOME (sudo keeps it).
    const fs::path installed = top.path() / "installed";
    fs::create_directory(installed);
    testing::writeFile((installed / kInstallationMarkerFileName).string(), Bytes{});
    const fs::path home = nobodyFolder() / "home";
    for (const fs::path& folder : {home, home / ".local", home / ".local" / "share"}) {
        fs::create_directory(folder);
        ASSERT_EQ(::chown(folder.c_str(), kNobody, kNobody), 0);
    }
    const fs::path rootFolder = top.path() / "root-folder";
    fs::create_directory(rootFolder);
    plantLink(rootFolder, home / ".local" / "share" / "dotmold");

    const char* oldHome = std::getenv("HOME");
    const std::string keptHome = oldHome ? oldHome : "";
    ::setenv("HOME", home.c_str(), 1);
    ::unsetenv("XDG_DATA_HOME");
    const Expected<fs::path> directory = resolveApplicationDirectory(installed);
    ::setenv("HOME", keptHome.c_str(), 1);

    EXPECT_FALSE(directory.ok()) << directory.value();
    EXPECT_NE(directory.message().find("nobody"), std::string::npos) << directory.message();
    EXPECT_TRUE(fs::is_empty(rootFolder)) << "font links were made in root's folder";
}

TEST_F(PlantedLinkTest, ALinkOfRootsOwnIsFollowedAndTheStatusNamesItsTarget) {
    // The README's case: an image linked into a firmware project by its owner.
    const fs::path project = top.path() / "firmware";
    fs::create_directory(project);
    const fs::path real = project / "font.bin";
    fs::create_symlink(real, image());

    const LibraryRun run = library(nobodyFolder());
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(fs::file_size(real), kHzk16Size);
    EXPECT_TRUE(fs::is_symlink(image()));
    EXPECT_NE(run.err.find("已创建文件：" + real.string() + "\r\n"), std::string::npos) << run.err;
}

TEST_F(PlantedLinkTest, NoLinkLeadsIntoTheInstalledProgramsFolder) {
    // Even a link of root's own: the installed programs are never replaced.
    const fs::path installed = top.path() / "libexec";
    fs::create_directory(installed);
    testing::writeFile((installed / kInstallationMarkerFileName).string(), Bytes{});
    const std::string program = (installed / "dotmold-cli-pictures").string();
    testing::writeFile(program, Bytes{0x7F, 'E', 'L', 'F'});
    fs::create_symlink(program, image());

    const LibraryRun run = library(nobodyFolder());
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find(program), std::string::npos) << run.err;
    EXPECT_EQ(testing::readFile(program), (Bytes{0x7F, 'E', 'L', 'F'}));
}

}  // namespace
}  // namespace dotmold
