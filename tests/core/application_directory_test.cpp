/*
 * Checks how the program settles on the directory it works in. A directory without the
 * installation marker comes back exactly as given, while a marked one is replaced by a per-user
 * directory under the data home, filled with links to the installed fonts. InstalledProgram builds
 * such an installation in a temporary directory and points XDG_DATA_HOME into it; a test then
 * arranges files and calls resolve() or resolveWith(). Writability is decided by a function passed
 * in, so the outcome does not depend on who runs the tests. Environment changes affect the whole
 * process, so they go through ScopedVariable, which undoes them at the end of its scope.
 */
#include "core/application_directory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <optional>
#include <string>

#include "core/expected.h"
#include "core/files.h"
#include "support/fixture_fonts.h"

namespace dotmold {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

// Sets an environment variable for one test and restores it afterwards.
class ScopedVariable {
  public:
    ScopedVariable(const char* name, const std::optional<std::string>& value) : name_(name) {
        // The old value is copied before the change, because setenv may invalidate the string
        // getenv returned. A variable that was not set leaves old_ without a value, which differs
        // from one set to an empty string.
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) {
            ::setenv(name, value->c_str(), 1);
        } else {
            ::unsetenv(name);
        }
    }
    ~ScopedVariable() {
        // Nested uses unwind in reverse order, so an inner object puts back the value the outer
        // one had set.
        if (old_) {
            ::setenv(name_, old_->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }
    // A copy would restore the variable a second time, possibly after a later change.
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

  private:
    // Only the pointer is kept, so the name must outlive the object; string literals do.
    const char* name_;
    std::optional<std::string> old_;
};

const char* const kFonts[] = {"Hzk16.fnb", "My_asc.fnb", "ascii_8x12.fnb", "GBASCII_8x16.fnb"};

// An installed program: its directory with the four font files and the
// installation marker, and a data home for the per-user directory.
struct InstalledProgram {
    // Runs after root and dataHomeVariable are initialised. The data home is created but its
    // dotmold directory is not, which leaves that step to the code under test.
    InstalledProgram() {
        fs::create_directories(installed());
        for (const char* name : kFonts) testing::writeFile((installed() / name).string(), {1, 2});
        // The marker is empty: its presence is enough for the directory to count as installed.
        testing::writeFile((installed() / kInstallationMarkerFileName).string(), {});
        fs::create_directories(dataHome());
    }

    fs::path installed() const { return root.path() / "usr" / "libexec" / "dotmold"; }
    fs::path dataHome() const { return root.path() / "home" / "data"; }
    fs::path perUser() const { return dataHome() / "dotmold"; }

    // The installed directory counts as writable, as it is for root.
    Expected<fs::path> resolveWith(bool perUserWritable) const {
        // Because the installed directory passes the check, ending up in the per-user directory
        // cannot be a fallback from missing write permission. Other paths get perUserWritable.
        return resolveApplicationDirectory(installed(), [&](const fs::path& directory) {
            return directory == installed() || perUserWritable;
        });
    }
    // A failure is recorded with its message and gives an empty path, so the caller's comparison
    // fails too instead of reading a value that is not there.
    fs::path resolve() const {
        const Expected<fs::path> directory = resolveWith(true);
        EXPECT_TRUE(directory.ok()) << directory.message();
        return directory.ok() ? *directory : fs::path();
    }

    // Must stay declared before dataHomeVariable, whose initialiser calls dataHome() and so reads
    // root. Destruction runs the other way round: the variable is restored before the directory
    // object goes.
    TempDir root;
    ScopedVariable dataHomeVariable{"XDG_DATA_HOME", dataHome().string()};
};

TEST(ResolveApplicationDirectory, ADirectoryWithoutTheMarkerIsKeptAsGiven) {
    // A build tree, or a copy of one, writable or not.
    for (const bool writable : {true, false}) {
        SCOPED_TRACE(writable ? "writable" : "not writable");
        TempDir dir;
        ScopedVariable dataHome("XDG_DATA_HOME", (dir.path() / "data").string());
        // Paths compare element by element without being resolved, so "bin/.." equals the result
        // only if the path was not normalised on the way.
        const fs::path unnormalised = dir.path() / "bin" / "..";
        const Expected<fs::path> directory =
            resolveApplicationDirectory(unnormalised, [&](const fs::path&) { return writable; });
        ASSERT_TRUE(directory.ok()) << directory.message();
        EXPECT_EQ(*directory, unnormalised);
        EXPECT_FALSE(fs::exists(dir.path() / "data")) << "no per-user directory for a build tree";
    }
}

TEST(InstalledProgram, UsesThePerUserDirectoryEvenWhereItMayWriteItsOwn) {
    // Root may write into the installed directory; the package's files stay untouched.
    const InstalledProgram p;
    EXPECT_EQ(p.resolve(), p.perUser());
    EXPECT_TRUE(isInstalledProgramDirectory(p.installed()));
    // Four fonts and the marker make five entries; a sixth would mean that resolving had written
    // into the installed directory.
    EXPECT_EQ(testing::directoryEntries(p.installed()).size(), std::size(kFonts) + 1);
}

TEST(ResolveApplicationDirectory, TheRealCheckSeesATemporaryDirectoryAsWritable) {
    TempDir dir;
    EXPECT_TRUE(isWritableByUser(dir.path()));
    // A missing path is not writable even though its parent is.
    EXPECT_FALSE(isWritableByUser(dir.path() / "missing"));
}

TEST(InstalledProgram, CreatesThePerUserDirectoryWithLinksToTheInstalledFonts) {
    const InstalledProgram p;
    EXPECT_EQ(p.resolve(), p.perUser());
    for (const char* name : kFonts) {
        SCOPED_TRACE(name);
        // Stops here for anything but a link, since read_symlink would throw on it.
        ASSERT_TRUE(fs::is_symlink(p.perUser() / name));
        EXPECT_EQ(fs::read_symlink(p.perUser() / name), p.installed() / name);
    }
}

TEST(InstalledProgram, ReturnsTheRealPathOfADataHomeReachedThroughALink) {
    const InstalledProgram p;
    const fs::path real = p.root.path() / "real-data";
    fs::create_directories(real);
    // fs::remove deletes a directory only when it is empty, as the data home still is; the link
    // then takes its name.
    fs::remove(p.dataHome());
    fs::create_directory_symlink(real, p.dataHome());
    EXPECT_EQ(p.resolve(), real / "dotmold");
}

TEST(InstalledProgram, KeepsTheUsersOwnFilesAndLiveLinksAndMendsTheRest) {
    const InstalledProgram p;
    fs::create_directories(p.perUser());
    // The user's own 8x16 font, a live link to an 8x12 font elsewhere, a link
    // left dangling by an earlier installation, and no numbered glyph file.
    testing::writeFile((p.perUser() / "GBASCII_8x16.fnb").string(), {9});
    const fs::path ownFont = p.root.path() / "own_8x12.fnb";
    testing::writeFile(ownFont.string(), {8});
    fs::create_symlink(ownFont, p.perUser() / "ascii_8x12.fnb");
    // The directory "old" is never created, so this link has no target and has to be replaced.
    fs::create_symlink(p.root.path() / "old" / "Hzk16.fnb", p.perUser() / "Hzk16.fnb");

    EXPECT_EQ(p.resolve(), p.perUser());
    EXPECT_FALSE(fs::is_symlink(p.perUser() / "GBASCII_8x16.fnb"));
    EXPECT_EQ(testing::readFile((p.perUser() / "GBASCII_8x16.fnb").string()), Bytes{9});
    // The link's stored target is compared, not the content behind it, so a link redirected to the
    // installed font would be noticed.
    EXPECT_EQ(fs::read_symlink(p.perUser() / "ascii_8x12.fnb"), ownFont);
    EXPECT_EQ(fs::read_symlink(p.perUser() / "Hzk16.fnb"), p.installed() / "Hzk16.fnb");
    EXPECT_EQ(fs::read_symlink(p.perUser() / "My_asc.fnb"), p.installed() / "My_asc.fnb");
}

TEST(InstalledProgram, LinksOnlyTheFontsThatAreInstalled) {
    const InstalledProgram p;
    fs::remove(p.installed() / "My_asc.fnb");
    EXPECT_EQ(p.resolve(), p.perUser());
    // symlink_status does not follow links. A plain exists() would also be false for a dangling
    // link and so miss one made for the absent font.
    EXPECT_FALSE(fs::exists(fs::symlink_status(p.perUser() / "My_asc.fnb")));
    EXPECT_TRUE(fs::is_symlink(p.perUser() / "Hzk16.fnb"));
}

TEST(InstalledProgram, ASecondStartFindsEverythingInPlace) {
    const InstalledProgram p;
    // The first call creates the directory and links; the second must accept them as they are
    // rather than fail because they exist.
    ASSERT_EQ(p.resolve(), p.perUser());
    EXPECT_EQ(p.resolve(), p.perUser());
    EXPECT_EQ(fs::read_symlink(p.perUser() / "Hzk16.fnb"), p.installed() / "Hzk16.fnb");
}

TEST(InstalledProgram, NamesAnUnusablePerUserDirectoryAndWhy) {
    struct Case {
        const char* what;
        // Changes a freshly built installation before the directory is resolved.
        std::function<void(const InstalledProgram&)> arrange;
        bool perUserWritable;
        const char* reason;
    };
    const Case cases[] = {
        {"a file stands where the directory should be",
         [](const InstalledProgram& p) { testing::writeFile(p.perUser().string(), {0}); }, true,
         "Not a directory"},
        {"the data home lies under a file",
         [](const InstalledProgram& p) {
             // With a file in place of the data home, the per-user path has a parent that is not a
             // directory.
             fs::remove(p.dataHome());
             testing::writeFile(p.dataHome().string(), {0});
         },
         true, "Not a directory"},
        {"the per-user directory is not writable", [](const InstalledProgram&) {}, false,
         "Permission denied"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const InstalledProgram p;
        c.arrange(p);
        const Expected<fs::path> directory = p.resolveWith(c.perUserWritable);
        ASSERT_FALSE(directory.ok());
        // rfind with position 0 can match only at the start, so a result of 0 means the message
        // begins with this text.
        EXPECT_EQ(directory.message().rfind(
                      "无法使用个人目录 " + p.perUser().string() + "（" + c.reason + "）", 0),
                  0u)
            << directory.message();
        EXPECT_NE(directory.message().find("XDG_DATA_HOME"), std::string::npos);
    }
}

TEST(InstalledProgram, ADataHomeUnderProcCannotBeCreated) {
    const InstalledProgram p;
    // Overrides the value set by p and, being declared later, is undone first. /proc accepts no
    // new directories, not even from root, so creation fails although the writability function
    // would say yes.
    ScopedVariable dataHome("XDG_DATA_HOME", "/proc/nope");
    const Expected<fs::path> directory = p.resolveWith(true);
    ASSERT_FALSE(directory.ok());
    EXPECT_EQ(directory.message().rfind(
                  "无法使用个人目录 /proc/nope/dotmold（No such file or directory）", 0),
              0u)
        << directory.message();
}

TEST(PerUserApplicationDirectory, FollowsTheDataHomeOrTheHomeDirectory) {
    struct Case {
        std::optional<std::string> dataHome;
        std::optional<std::string> home;
        std::optional<fs::path> expected;
    };
    // Only an absolute data home is used. Unset, empty and relative values fall back to
    // .local/share under HOME, so "relative/data" with HOME=/home/me gives
    // /home/me/.local/share/dotmold.
    const Case cases[] = {
        {"/data/me", "/home/me", fs::path("/data/me/dotmold")},
        {std::nullopt, "/home/me", fs::path("/home/me/.local/share/dotmold")},
        {"", "/home/me", fs::path("/home/me/.local/share/dotmold")},
        {"relative/data", "/home/me", fs::path("/home/me/.local/share/dotmold")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dataHome.value_or("(unset)"));
        ScopedVariable dataHome("XDG_DATA_HOME", c.dataHome);
        ScopedVariable home("HOME", c.home);
        EXPECT_EQ(perUserApplicationDirectory(), c.expected);
    }
}

}  // namespace
}  // namespace dotmold
