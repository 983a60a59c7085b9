// Every command that reads or writes a file, against faulty files: each fault
// gives one message naming the file and the system's reason, leaves the result,
// the status box and an earlier image as they were, and leaves no temporary file.

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include "reliability/fault_fixture.h"

namespace dotmold::reliability {
namespace {

using testing::TempDir;

class FileFaultTest : public ::testing::Test {
  protected:
    void SetUp() override { writeFonts(dir.path()); }

    std::string path(const std::string& name) const {
        return applicationFilePath(dir.path(), name);
    }

    // Puts an earlier image where the command writes its own.
    void placePreviousImage(const CommandCase& command) {
        if (!command.imageFile.empty()) testing::writeFile(path(command.imageFile), kPreviousImage);
    }

    // The press failed with one message naming `file` and the reason of `error`,
    // and changed nothing.
    void expectFailure(const CommandCase& command, const Press& result, const std::string& file,
                       int error) {
        ASSERT_EQ(result.messages.size(), 1u);
        const std::string& message = result.messages.front();
        EXPECT_NE(message.find(file), std::string::npos) << message;
        EXPECT_NE(message.find(std::strerror(error)), std::string::npos) << message;
        EXPECT_EQ(result.text2, command.text2);
        EXPECT_EQ(result.text3, kOldText3);
        EXPECT_EQ(result.text4, kOldText4);
        if (!command.imageFile.empty() &&
            std::filesystem::is_regular_file(path(command.imageFile))) {
            EXPECT_EQ(testing::readFile(path(command.imageFile)), kPreviousImage);
        }
        EXPECT_EQ(temporaryFiles(dir.path()), std::vector<std::string>());
    }

    TempDir dir;
};

TEST_F(FileFaultTest, MissingFontFile) {
    for (const CommandCase& command : commandCases()) {
        SCOPED_TRACE(command.name);
        writeFonts(dir.path());
        placePreviousImage(command);
        std::filesystem::remove(path(command.fontFile));
        expectFailure(command, press(command, dir.path()), path(command.fontFile), ENOENT);
    }
}

TEST_F(FileFaultTest, DirectoryWhereTheFontFileShouldBe) {
    for (const CommandCase& command : commandCases()) {
        SCOPED_TRACE(command.name);
        writeFonts(dir.path());
        placePreviousImage(command);
        std::filesystem::remove(path(command.fontFile));
        std::filesystem::create_directory(path(command.fontFile));
        expectFailure(command, press(command, dir.path()), path(command.fontFile), EISDIR);
        std::filesystem::remove(path(command.fontFile));
    }
}

TEST_F(FileFaultTest, DirectoryWhereTheImageShouldBe) {
    for (const CommandCase& command : writingCommandCases()) {
        SCOPED_TRACE(command.name);
        std::filesystem::create_directory(path(command.imageFile));
        testing::writeFile(path(command.imageFile) + "/kept", kPreviousImage);
        expectFailure(command, press(command, dir.path()), path(command.imageFile), EISDIR);
        EXPECT_EQ(testing::readFile(path(command.imageFile) + "/kept"), kPreviousImage);
    }
}

// Permission bits do not stop root, so these run in a child as the user nobody
// (or as the test's own user, when that is not root).
TEST_F(FileFaultTest, FontFileWithoutReadPermission) {
    std::filesystem::permissions(dir.path(), std::filesystem::perms::all);
    for (const CommandCase& command : commandCases()) {
        SCOPED_TRACE(command.name);
        writeFonts(dir.path());
        placePreviousImage(command);
        ::chmod(path(command.fontFile).c_str(), 0);
        std::string problem;
        const int status = runWherePermissionsHold(
            [&] {
                const Press result = press(command, dir.path());
                const bool named =
                    result.messages.size() == 1 &&
                    result.messages[0].find(path(command.fontFile)) != std::string::npos &&
                    result.messages[0].find(std::strerror(EACCES)) != std::string::npos;
                const bool unchanged = result.text3 == kOldText3 && result.text4 == kOldText4;
                return named && unchanged ? 0 : 1;
            },
            problem);
        if (status < 0) GTEST_SKIP() << problem;
        EXPECT_EQ(status, 0)
            << "the message did not name the file and its reason, or a box changed";
        if (!command.imageFile.empty()) {
            EXPECT_EQ(testing::readFile(path(command.imageFile)), kPreviousImage);
        }
        ::chmod(path(command.fontFile).c_str(), 0644);
    }
}

TEST_F(FileFaultTest, ApplicationDirectoryWithoutWritePermission) {
    for (const CommandCase& command : writingCommandCases()) {
        SCOPED_TRACE(command.name);
        placePreviousImage(command);
        // Nobody may read and enter it, and no one write into it.
        std::filesystem::permissions(dir.path(), std::filesystem::perms::owner_read |
                                                     std::filesystem::perms::owner_exec |
                                                     std::filesystem::perms::group_read |
                                                     std::filesystem::perms::group_exec |
                                                     std::filesystem::perms::others_read |
                                                     std::filesystem::perms::others_exec);
        std::string problem;
        const int status = runWherePermissionsHold(
            [&] {
                const Press result = press(command, dir.path());
                const bool named =
                    result.messages.size() == 1 &&
                    result.messages[0].find(path(command.imageFile)) != std::string::npos &&
                    result.messages[0].find(std::strerror(EACCES)) != std::string::npos;
                return named && result.text4 == kOldText4 ? 0 : 1;
            },
            problem);
        std::filesystem::permissions(dir.path(), std::filesystem::perms::owner_all);
        if (status < 0) GTEST_SKIP() << problem;
        EXPECT_EQ(status, 0);
        EXPECT_EQ(testing::readFile(path(command.imageFile)), kPreviousImage);
        EXPECT_EQ(temporaryFiles(dir.path()), std::vector<std::string>());
    }
}

// Every command that writes an image, pressed on `mounted`, fails with
// `error` in a message naming its image, and leaves the boxes, the earlier
// image and no temporary file behind.
void expectEveryWriteRefused(const std::filesystem::path& mounted, int error) {
    for (const CommandCase& command : writingCommandCases()) {
        SCOPED_TRACE(command.name);
        const Press result = press(command, mounted);
        const std::string image = applicationFilePath(mounted, command.imageFile);
        ASSERT_EQ(result.messages.size(), 1u);
        EXPECT_NE(result.messages[0].find(image), std::string::npos) << result.messages[0];
        EXPECT_NE(result.messages[0].find(std::strerror(error)), std::string::npos)
            << result.messages[0];
        EXPECT_EQ(result.text3, kOldText3);
        EXPECT_EQ(result.text4, kOldText4);
        EXPECT_EQ(testing::readFile(image), kPreviousImage);
        EXPECT_EQ(temporaryFiles(mounted), std::vector<std::string>());
    }
}

TEST_F(FileFaultTest, ReadOnlyApplicationDirectory) {
    const std::filesystem::path mounted = dir.path() / "read-only";
    std::filesystem::create_directory(mounted);
    Tmpfs tmpfs(mounted, "size=1m");
    if (!tmpfs.problem().empty()) GTEST_SKIP() << tmpfs.problem();
    writeFonts(mounted);
    for (const CommandCase& command : writingCommandCases()) {
        testing::writeFile(applicationFilePath(mounted, command.imageFile), kPreviousImage);
    }
    if (!tmpfs.remountReadOnly()) GTEST_SKIP() << tmpfs.problem();
    expectEveryWriteRefused(mounted, EROFS);
}

// A 16 KiB device holding links to the fonts and an earlier image, filled up.
TEST_F(FileFaultTest, FullDevice) {
    const std::filesystem::path mounted = dir.path() / "full";
    std::filesystem::create_directory(mounted);
    Tmpfs tmpfs(mounted, "size=16k");
    if (!tmpfs.problem().empty()) GTEST_SKIP() << tmpfs.problem();
    for (const char* font : {kHzk16FileName, kAscii8x12FileName, kAscii8x16FileName}) {
        std::filesystem::create_symlink(dir.path() / font, mounted / font);
    }
    for (const CommandCase& command : writingCommandCases()) {
        testing::writeFile(applicationFilePath(mounted, command.imageFile), kPreviousImage);
    }
    fillDevice(mounted / "filler");
    expectEveryWriteRefused(mounted, ENOSPC);
    // With room again the same presses succeed: it was the space that failed.
    std::filesystem::remove(mounted / "filler");
    const CommandCase ascii16 = writingCommandCases()[1];
    const Press result = press(ascii16, mounted);
    EXPECT_TRUE(result.messages.empty()) << result.messages.front();
    EXPECT_EQ(std::filesystem::file_size(applicationFilePath(mounted, ascii16.imageFile)), 1536u);
}

}  // namespace
}  // namespace dotmold::reliability
