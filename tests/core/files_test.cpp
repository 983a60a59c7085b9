/*
 * Runs the file helpers on real files in temporary directories: joining paths, reading a prefix,
 * following links and replacing a file as a whole. Most replacement tests prepare an old file, a
 * link or an obstacle, write, and then compare contents, mode and directory listing, so that a
 * leftover temporary file shows as an extra name. AtomicFile is driven in its order of create,
 * append and commit, including the cases where an append fails or the commit never comes. A second
 * fixture keeps a link and its target in different directories, to tell which of the two was
 * written.
 */
#include "core/files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "support/fixture_fonts.h"

namespace dotmold {
namespace {

using testing::TempDir;

TEST(ApplicationFilePath, JoinsWithOneSeparator) {
    EXPECT_EQ(applicationFilePath("/opt/dotmold", "Hzk16.fnb"), "/opt/dotmold/Hzk16.fnb");
    // The root already ends in the separator, so adding another would give "//Hzk16.fnb".
    EXPECT_EQ(applicationFilePath("/", "Hzk16.fnb"), "/Hzk16.fnb");
}

TEST(ReadFilePrefix, ReadsOnlyThePrefixAndRejectsShortFiles) {
    TempDir dir;
    testing::writeFile(dir.file("f"), {1, 2, 3, 4, 5});
    Bytes out;
    ASSERT_TRUE(readFilePrefix(dir.file("f"), 3, out).ok());
    EXPECT_EQ(out, (Bytes{1, 2, 3}));
    // Six bytes are asked of a five-byte file. The buffer still holds the three bytes of the read
    // before, which lets the last check see whether a failed read touches it.
    Status tooShort = readFilePrefix(dir.file("f"), 6, out);
    ASSERT_FALSE(tooShort.ok());
    EXPECT_NE(tooShort.message().find(dir.file("f")), std::string::npos);
    EXPECT_EQ(out, (Bytes{1, 2, 3})) << "output changed on failure";
}

// GoogleTest builds a new fixture object for each test, so each one works in its own TempDir and
// entries() shows only what that test left there.
class AtomicWriteTest : public ::testing::Test {
  public:
    std::vector<std::string> entries() const { return testing::directoryEntries(dir.path()); }
    TempDir dir;
};

TEST_F(AtomicWriteTest, ReplacesALongerFileWhole) {
    // The old file is longer on purpose: writing 1536 bytes over 4000 without truncating would
    // leave 2464 old bytes at the end.
    testing::writeFile(dir.file("out.bin"), Bytes(4000, 0xAB));
    const Bytes image(1536, 0x5A);
    ASSERT_TRUE(writeFileAtomically(dir.file("out.bin"), image).ok());
    EXPECT_EQ(testing::readFile(dir.file("out.bin")), image);
    EXPECT_EQ(entries(), std::vector<std::string>{"out.bin"});
}

TEST_F(AtomicWriteTest, ADirectoryInTheWayFailsAndLeavesNoTemporary) {
    // A regular file cannot be renamed over a directory, so the write has to fail, whichever step
    // notices it.
    std::filesystem::create_directory(dir.file("out.bin"));
    Status result = writeFileAtomically(dir.file("out.bin"), Bytes(16, 1));
    ASSERT_FALSE(result.ok());
    EXPECT_NE(result.message().find(dir.file("out.bin")), std::string::npos) << result.message();
    EXPECT_EQ(entries(), std::vector<std::string>{"out.bin"});
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("out.bin")));
}

TEST_F(AtomicWriteTest, AMissingDirectoryFails) {
    Status result = writeFileAtomically(dir.file("no/such/out.bin"), Bytes(16, 1));
    ASSERT_FALSE(result.ok());
    EXPECT_NE(result.message().find("No such file or directory"), std::string::npos);
}

TEST_F(AtomicWriteTest, GivesTheFileTheUsualMode) {
    ASSERT_TRUE(writeFileAtomically(dir.file("out.bin"), Bytes(16, 1)).ok());
    // Temporary files made in the manner of mkstemp have mode 0600, so read permission for others
    // is what shows that this mode was not carried over.
    const auto perms = std::filesystem::status(dir.file("out.bin")).permissions();
    EXPECT_NE(perms & std::filesystem::perms::owner_read, std::filesystem::perms::none);
    EXPECT_NE(perms & std::filesystem::perms::others_read, std::filesystem::perms::none)
        << "a temporary file's private mode was kept";
}

namespace fs = std::filesystem;

fs::perms modeOf(const std::string& path) { return fs::status(path).permissions(); }

TEST_F(AtomicWriteTest, AFileWithoutWritePermissionStaysAsItIs) {
    // The tests run as root too, who passes access(2): the mode alone protects.
    for (const fs::perms mode : {fs::perms(0444), fs::perms(0400), fs::perms(0555)}) {
        SCOPED_TRACE(static_cast<int>(mode));
        testing::writeFile(dir.file("out.bin"), Bytes{1, 2, 3});
        fs::permissions(dir.file("out.bin"), mode);
        // Renaming over a file needs write permission on its directory, not on the file itself, so
        // a replacement does not fail by itself here. The refusal has to come from looking at the
        // old file's mode.
        Status result = writeFileAtomically(dir.file("out.bin"), Bytes(16, 0xEE));
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.message(),
                  "无法写入文件：" + dir.file("out.bin") + "（Permission denied）");
        EXPECT_EQ(testing::readFile(dir.file("out.bin")), (Bytes{1, 2, 3}));
        EXPECT_EQ(modeOf(dir.file("out.bin")), mode);
        EXPECT_EQ(entries(), std::vector<std::string>{"out.bin"});
        // The file is removed so that the next mode starts from a newly created one; a file left
        // at 0444 could not be rewritten by an ordinary user.
        fs::permissions(dir.file("out.bin"), fs::perms(0644));
        fs::remove(dir.file("out.bin"));
    }
}

TEST_F(AtomicWriteTest, AReplacedFileKeepsItsMode) {
    // No single default passes all four: 0600 and 0640 are closed to others, 0755 is executable,
    // and 0666 has write bits that a umask of 022 would strip.
    for (const fs::perms mode :
         {fs::perms(0600), fs::perms(0640), fs::perms(0755), fs::perms(0666)}) {
        SCOPED_TRACE(static_cast<int>(mode));
        testing::writeFile(dir.file("out.bin"), Bytes{1});
        fs::permissions(dir.file("out.bin"), mode);
        ASSERT_TRUE(writeFileAtomically(dir.file("out.bin"), Bytes(16, 0x11)).ok());
        EXPECT_EQ(testing::readFile(dir.file("out.bin")), Bytes(16, 0x11));
        EXPECT_EQ(modeOf(dir.file("out.bin")), mode);
    }
}

TEST_F(AtomicWriteTest, PiecesReplaceTheFileOnlyWhenCommitted) {
    testing::writeFile(dir.file("out.bin"), Bytes{9, 9, 9, 9});
    Expected<AtomicFile> file = AtomicFile::create(dir.file("out.bin"));
    ASSERT_TRUE(file.ok()) << file.message();
    ASSERT_TRUE(file->append(Bytes{1, 2}).ok());
    // An empty piece has to succeed and add nothing, so the committed file is just 1, 2, 3.
    ASSERT_TRUE(file->append(Bytes{}).ok());
    ASSERT_TRUE(file->append(Bytes{3}).ok());
    // Three bytes are already appended, yet a reader of the path must still see the old four until
    // the commit.
    EXPECT_EQ(testing::readFile(dir.file("out.bin")), (Bytes{9, 9, 9, 9}));
    for (const std::string& name : entries()) {
        // The temporary file has no name yet, or a hidden one beside the old file.
        EXPECT_TRUE(name == "out.bin" || name.starts_with(".out.bin.")) << name;
    }

    ASSERT_TRUE(file->commit().ok());
    EXPECT_EQ(testing::readFile(dir.file("out.bin")), (Bytes{1, 2, 3}));
    EXPECT_EQ(entries(), std::vector<std::string>{"out.bin"});
}

TEST_F(AtomicWriteTest, AFileGivenUpBeforeCommitLeavesNothing) {
    testing::writeFile(dir.file("out.bin"), Bytes{9});
    {
        // The inner scope destroys the AtomicFile without a commit, so its destructor has to
        // discard the 100 bytes before the checks below run.
        Expected<AtomicFile> file = AtomicFile::create(dir.file("out.bin"));
        ASSERT_TRUE(file.ok()) << file.message();
        ASSERT_TRUE(file->append(Bytes(100, 1)).ok());
    }
    EXPECT_EQ(testing::readFile(dir.file("out.bin")), Bytes{9});
    EXPECT_EQ(entries(), std::vector<std::string>{"out.bin"});
}

TEST_F(AtomicWriteTest, AppendFromCopiesARangeOfAnotherFile) {
    Bytes source(300);
    // The cast wraps modulo 256, and as 3 and 256 share no factor the values repeat only every 256
    // bytes. A copy that starts one byte off is therefore noticed: source[10] is 30, source[11] is
    // 33.
    for (std::size_t i = 0; i < source.size(); ++i) source[i] = static_cast<std::uint8_t>(i * 3);
    testing::writeFile(dir.file("source.bin"), source);
    Expected<OpenFile> input = OpenFile::open(dir.file("source.bin"), 300);
    ASSERT_TRUE(input.ok()) << input.message();

    Expected<AtomicFile> file = AtomicFile::create(dir.file("out.bin"));
    ASSERT_TRUE(file.ok()) << file.message();
    ASSERT_TRUE(file->append(Bytes{0xEE}).ok());
    // Offset 10 and length 250 take bytes 10 to 259, and offset 299 with length 1 takes the very
    // last byte. With the leading 0xEE the result is 1 + 250 + 1 = 252 bytes long.
    ASSERT_TRUE(file->appendFrom(*input, 10, 250).ok());
    ASSERT_TRUE(file->appendFrom(*input, 299, 1).ok());
    ASSERT_TRUE(file->commit().ok());

    Bytes expected{0xEE};
    expected.insert(expected.end(), source.begin() + 10, source.begin() + 260);
    expected.push_back(source[299]);
    EXPECT_EQ(testing::readFile(dir.file("out.bin")), expected);
}

TEST_F(AtomicWriteTest, AppendFromASourceCutShortFailsAndLeavesNothing) {
    testing::writeFile(dir.file("source.bin"), Bytes(100, 7));
    Expected<OpenFile> input = OpenFile::open(dir.file("source.bin"), 100);
    ASSERT_TRUE(input.ok()) << input.message();
    std::filesystem::resize_file(dir.file("source.bin"), 40);  // after its size was checked

    Expected<AtomicFile> file = AtomicFile::create(dir.file("out.bin"));
    ASSERT_TRUE(file.ok()) << file.message();
    // The range ends at byte 100 while only 40 are left, which gives the two numbers in the
    // expected message.
    const Status copied = file->appendFrom(*input, 0, 100);
    ASSERT_FALSE(copied.ok());
    EXPECT_EQ(copied.message(),
              "字库文件太短：" + dir.file("source.bin") + "（只有 40 字节，至少需要 100 字节）");
    // After a failed append the commit must fail too, so a caller who overlooks the first error
    // still cannot put a partial file in place.
    EXPECT_FALSE(file->commit().ok());
    EXPECT_EQ(entries(), std::vector<std::string>{"source.bin"});
}

// A link in `dir` to a file in another directory, `elsewhere`.
class LinkedWriteTest : public AtomicWriteTest {
  public:
    // The writer is handed link(), while target() is where the bytes belong unless the link itself
    // is to be replaced. Neither exists until a test creates it.
    std::string link() const { return dir.file("image.bin"); }
    std::string target() const { return elsewhere.file("real.bin"); }
    TempDir elsewhere;
};

TEST_F(LinkedWriteTest, ALinkedImageIsWrittenInTheTargetsDirectory) {
    struct Case {
        const char* what;
        std::function<void(const LinkedWriteTest&)> arrange;
    };
    const Case cases[] = {
        {"an absolute link",
         [](const LinkedWriteTest& t) { fs::create_symlink(t.target(), t.link()); }},
        {"a relative link",
         [](const LinkedWriteTest& t) {
             // A relative link is read from the directory that holds it, so its text is worked out
             // from dir.
             fs::create_symlink(fs::relative(t.target(), t.dir.path()), t.link());
         }},
        {"a chain of two links",
         [](const LinkedWriteTest& t) {
             // This text is relative to elsewhere, where middle.bin lies. Reading it from dir,
             // where the chain starts, would look for real.bin in the wrong place.
             fs::create_symlink("real.bin", t.elsewhere.file("middle.bin"));
             fs::create_symlink(t.elsewhere.file("middle.bin"), t.link());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing::writeFile(target(), Bytes{7, 7});
        fs::permissions(target(), fs::perms(0640));
        c.arrange(*this);
        // Kept to show afterwards that the link was followed, neither replaced by a file nor
        // pointed elsewhere.
        const fs::path linkTarget = fs::read_symlink(link());

        ASSERT_TRUE(writeFileAtomically(link(), Bytes(16, 0x42)).ok());
        EXPECT_TRUE(fs::is_symlink(link()));
        EXPECT_EQ(fs::read_symlink(link()), linkTarget);
        EXPECT_EQ(testing::readFile(target()), Bytes(16, 0x42));
        EXPECT_EQ(modeOf(target()), fs::perms(0640));
        EXPECT_EQ(entries(), std::vector<std::string>{"image.bin"}) << "a temporary file was left";

        // Both directories are emptied because create_symlink fails on a name that exists, and the
        // chain adds middle.bin beside the target.
        fs::remove(link());
        for (const auto& entry : fs::directory_iterator(elsewhere.path())) fs::remove(entry.path());
    }
}

TEST_F(LinkedWriteTest, ADanglingLinkGetsItsTargetCreated) {
    // The target is never created here, so the writer finds no old file whose mode it could keep,
    // yet it must still go through the link.
    fs::create_symlink(target(), link());
    ASSERT_TRUE(writeFileAtomically(link(), Bytes(16, 0x42)).ok());
    EXPECT_TRUE(fs::is_symlink(link()));
    EXPECT_EQ(testing::readFile(target()), Bytes(16, 0x42));
}

TEST_F(LinkedWriteTest, AProtectedTargetStaysAsItIs) {
    testing::writeFile(target(), Bytes{7});
    fs::permissions(target(), fs::perms(0444));
    fs::create_symlink(target(), link());
    Status result = writeFileAtomically(link(), Bytes(16, 0x42));
    ASSERT_FALSE(result.ok());
    // The message names both paths, because the file that refuses the write is not the one the
    // caller gave.
    EXPECT_EQ(result.message(),
              "无法写入文件：" + link() + " → " + target() + "（Permission denied）");
    EXPECT_EQ(testing::readFile(target()), Bytes{7});
    EXPECT_TRUE(fs::is_symlink(link()));
}

TEST_F(LinkedWriteTest, ACircularLinkFailsAndChangesNothing) {
    // A symbolic link may be made before its target exists, so the first can already point at
    // b.bin, which then points back.
    fs::create_symlink(dir.file("b.bin"), link());
    fs::create_symlink(link(), dir.file("b.bin"));
    Status result = writeFileAtomically(link(), Bytes(16, 0x42));
    ASSERT_FALSE(result.ok());
    EXPECT_NE(result.message().find("Too many levels of symbolic links"), std::string::npos)
        << result.message();
    EXPECT_EQ(entries(), (std::vector<std::string>{"b.bin", "image.bin"}));
}

// Each path walked link by link through the tree made here, the answers
// worked out by hand: sub/ a folder holding f, in -> sub, abs -> ROOT/sub,
// slash -> "sub/", sub/up -> "..", dangling -> gone (missing), loop -> loop.
// What lies below a missing folder is read as it reads, "." and ".." taken
// away as the words go.
TEST(ResolvedPath, FollowsEachLinkAndReadsWhatIsMissingAsItReads) {
    TempDir dir;
    // The temporary directory may itself lie behind a link. Without canonical, resolvedPath would
    // rewrite that prefix too and the comparisons with root would fail.
    const std::string root = fs::canonical(dir.path()).string();
    fs::create_directory(root + "/sub");
    testing::writeFile(root + "/sub/f", Bytes{1});
    fs::create_symlink("sub", root + "/in");
    fs::create_symlink(root + "/sub", root + "/abs");
    fs::create_symlink("sub/", root + "/slash");
    fs::create_symlink("..", root + "/sub/up");
    fs::create_symlink("gone", root + "/dangling");
    fs::create_symlink("loop", root + "/loop");
    struct Case {
        std::string given;
        std::string resolved;
    };
    // For "/in/up/in/f" the walk goes from in to sub, from sub/up to ROOT, from in to sub again
    // and then to f. Taking ".." away as text is right only below a missing folder, as in
    // "/new/../x/".
    for (const Case& c : {
             Case{"/sub/f", "/sub/f"},
             Case{"//sub/./f", "/sub/f"},
             Case{"/sub/", "/sub"},
             Case{"/in/f", "/sub/f"},
             Case{"/abs/f", "/sub/f"},
             Case{"/slash/f", "/sub/f"},
             Case{"/in/up/in/f", "/sub/f"},  // sub/up leads back to ROOT
             Case{"/sub/../in", "/sub"},
             Case{"/dangling", "/gone"},
             Case{"/new/../x/", "/x/"},
             Case{"/sub/new/a/../b", "/sub/new/b"},
         }) {
        const Expected<fs::path> resolved = resolvedPath(root + c.given);
        ASSERT_TRUE(resolved) << c.given << ": " << resolved.message();
        // Strings are compared because path equality would let a doubled separator pass. The final
        // slash counts as well: the existing "/sub/" loses it, the missing "/new/../x/" keeps it.
        EXPECT_EQ(resolved->string(), root + c.resolved) << c.given;
    }
    // The walk never gets past loop, but the error must name the whole path as given, f included.
    const Expected<fs::path> loop = resolvedPath(root + "/loop/f");
    ASSERT_FALSE(loop);
    EXPECT_NE(loop.message().find(root + "/loop/f"), std::string::npos) << loop.message();
}

TEST_F(LinkedWriteTest, ReplaceLinkPutsAPlainFileInTheLinksPlace) {
    testing::writeFile(target(), Bytes{7});
    // With the default handling this mode makes the write fail. Here the target is not written at
    // all, so its protection must not stop the link from being replaced.
    fs::permissions(target(), fs::perms(0444));
    fs::create_symlink(target(), link());
    ASSERT_TRUE(writeFileAtomically(link(), Bytes(16, 0x42), LinkHandling::ReplaceLink).ok());
    EXPECT_FALSE(fs::is_symlink(link()));
    EXPECT_EQ(testing::readFile(link()), Bytes(16, 0x42));
    EXPECT_EQ(testing::readFile(target()), Bytes{7}) << "the link's target was written";
}

}  // namespace
}  // namespace dotmold
