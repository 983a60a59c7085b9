#include "core/files.h"

#include <gtest/gtest.h>

#include "support/fixture_fonts.h"

namespace dotmold {
namespace {

using testing::TempDir;

TEST(ApplicationFilePath, JoinsWithOneSeparator) {
    EXPECT_EQ(applicationFilePath("/opt/dotmold", "Hzk16.fnb"), "/opt/dotmold/Hzk16.fnb");
    EXPECT_EQ(applicationFilePath("/", "Hzk16.fnb"), "/Hzk16.fnb");
}

TEST(ReadFilePrefix, ReadsOnlyThePrefixAndRejectsShortFiles) {
    TempDir dir;
    testing::writeFile(dir.file("f"), {1, 2, 3, 4, 5});
    Bytes out;
    ASSERT_TRUE(readFilePrefix(dir.file("f"), 3, out).ok());
    EXPECT_EQ(out, (Bytes{1, 2, 3}));
    Status tooShort = readFilePrefix(dir.file("f"), 6, out);
    ASSERT_FALSE(tooShort.ok());
    EXPECT_NE(tooShort.message().find(dir.file("f")), std::string::npos);
    EXPECT_EQ(out, (Bytes{1, 2, 3})) << "output changed on failure";
}

class AtomicWriteTest : public ::testing::Test {
  protected:
    std::vector<std::string> entries() const { return testing::directoryEntries(dir.path()); }
    TempDir dir;
};

TEST_F(AtomicWriteTest, ReplacesALongerFileWhole) {
    testing::writeFile(dir.file("out.bin"), Bytes(4000, 0xAB));
    const Bytes image(1536, 0x5A);
    ASSERT_TRUE(writeFileAtomically(dir.file("out.bin"), image).ok());
    EXPECT_EQ(testing::readFile(dir.file("out.bin")), image);
    EXPECT_EQ(entries(), std::vector<std::string>{"out.bin"});
}

TEST_F(AtomicWriteTest, ADirectoryInTheWayFailsAndLeavesNoTemporary) {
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
    const auto perms = std::filesystem::status(dir.file("out.bin")).permissions();
    EXPECT_NE(perms & std::filesystem::perms::owner_read, std::filesystem::perms::none);
    EXPECT_NE(perms & std::filesystem::perms::others_read, std::filesystem::perms::none)
        << "a temporary file's private mode was kept";
}

}  // namespace
}  // namespace dotmold
