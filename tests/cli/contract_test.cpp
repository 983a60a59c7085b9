// The command line's contract around the application directory: how --dir is
// taken, shown and refused.
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "cli/cli.h"
#include "support/fixture_fonts.h"
#include "support/full_device.h"
#include "support/run_program.h"

namespace dotmold {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

using DirRun = testing::ProgramRun;

DirRun cli(const std::vector<std::string>& arguments) {
    std::ostringstream out, err;
    const int status = runCli(arguments, out, err, "/nonexistent");
    return {status, out.str(), err.str()};
}

// Runs the test body with the working directory changed, and changes it back.
class WorkingDirectory {
  public:
    explicit WorkingDirectory(const fs::path& directory) : previous_(fs::current_path()) {
        fs::current_path(directory);
    }
    ~WorkingDirectory() { fs::current_path(previous_); }
    WorkingDirectory(const WorkingDirectory&) = delete;
    WorkingDirectory& operator=(const WorkingDirectory&) = delete;

  private:
    fs::path previous_;
};

const std::string kFormulaLines =
    "地址计算： 字模地址 = (94*(区号-1)+(位号-1))*32\r\n"
    "           区位码 = 汉字机内码 - 0xA0A0\r\n";

TEST(CliDirectory, AnEmptyDirectoryIsAUsageError) {
    for (const auto& arguments : {std::vector<std::string>{"--dir", "", "library"},
                                  std::vector<std::string>{"--dir=", "single", "中"}}) {
        const DirRun result = cli(arguments);
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.out, "");
        EXPECT_NE(result.err.find("--dir"), std::string::npos) << result.err;
        EXPECT_NE(result.err.find("Usage: dotmold-cli [OPTIONS] COMMAND [TEXT]\n"),
                  std::string::npos);
    }
}

// show, decode and fonts read their own --dir: an empty one is a usage error
// naming the option, not a crash.
TEST(CliDirectory, ToolCommandsRefuseAnEmptyDirectory) {
    for (const auto& arguments : {std::vector<std::string>{"show", "--dir", "", "中"},
                                  std::vector<std::string>{"decode", "--dir=", "-"},
                                  std::vector<std::string>{"fonts", "--dir="}}) {
        const DirRun result = cli(arguments);
        EXPECT_EQ(result.status, 2) << arguments[0];
        EXPECT_EQ(result.out, "") << arguments[0];
        EXPECT_TRUE(
            result.err.starts_with("dotmold-cli: option --dir needs a directory\n"
                                   "Usage: dotmold-cli " +
                                   arguments[0] + " [OPTIONS]"))
            << result.err;
    }
}

TEST(CliDirectory, ARelativeDirectoryIsShownAsAnAbsolutePath) {
    TempDir dir;
    fs::create_directory(dir.path() / "fonts");
    testing::writeHzk16(dir.path() / "fonts", {});
    const WorkingDirectory inside(dir.path());
    const std::string image =
        fs::current_path().string() + "/fonts/Hzk16中文字库_纵向取模_字节倒序.bin";

    const DirRun result =
        cli({"--dir", "fonts/../fonts/", "--vertical", "--byte-reverse", "library"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "已创建文件：" + image + "\r\n" + kFormulaLines);
    EXPECT_TRUE(fs::exists(image));
}

TEST(CliDirectory, StatusLinesInCodePage936) {
    TempDir dir;
    testing::writeHzk16(dir.path(), {});
    const DirRun result = cli({"--dir", dir.path().string(), "--encoding", "gbk", "library"});
    EXPECT_EQ(result.status, 0) << result.err;
    // 已创建文件： D2D1 B4B4 BDA8 CEC4 BCFE A3BA; 中文字库 D6D0 CEC4 D7D6 BFE2;
    // 横向取模 BAE1 CFF2 C8A1 C4A3; 地址计算： B5D8 D6B7 BCC6 CBE3 A3BA;
    // 字模地址 D7D6 C4A3 B5D8 D6B7; 区号 C7F8 BAC5; 位号 CEBB BAC5;
    // 区位码 C7F8 CEBB C2EB; 汉字机内码 BABA D7D6 BBFA C4DA C2EB.
    EXPECT_EQ(result.err,
              "\xD2\xD1\xB4\xB4\xBD\xA8\xCE\xC4\xBC\xFE\xA3\xBA" + dir.path().string() +
                  "/Hzk16\xD6\xD0\xCE\xC4\xD7\xD6\xBF\xE2_\xBA\xE1\xCF\xF2\xC8\xA1\xC4\xA3.bin\r\n"
                  "\xB5\xD8\xD6\xB7\xBC\xC6\xCB\xE3\xA3\xBA \xD7\xD6\xC4\xA3\xB5\xD8\xD6\xB7 = "
                  "(94*(\xC7\xF8\xBA\xC5-1)+(\xCE\xBB\xBA\xC5-1))*32\r\n"
                  "           \xC7\xF8\xCE\xBB\xC2\xEB = \xBA\xBA\xD7\xD6\xBB\xFA\xC4\xDA\xC2\xEB"
                  " - 0xA0A0\r\n");
}

TEST(CliDirectory, ARelativeDirectoryUnderARemovedWorkingDirectoryFails) {
    TempDir dir;
    fs::create_directory(dir.path() / "gone");
    const WorkingDirectory inside(dir.path() / "gone");
    fs::remove(dir.path() / "gone");

    const DirRun result = cli({"--dir", "fonts", "single", "中"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_NE(result.err.find("fonts"), std::string::npos) << result.err;
}

}  // namespace
}  // namespace dotmold

namespace dotmold {
namespace {

TEST(CliOutput, HelpAndVersionReportAStandardOutputThatCannotBeWritten) {
    for (const char* option : {"--help", "--version"}) {
        SCOPED_TRACE(option);
        testing::FullDevice device;
        std::ostream out(&device);
        std::ostringstream err;
        EXPECT_EQ(runCli({option}, out, err, "/nonexistent"), 1);
        EXPECT_EQ(err.str(), "dotmold-cli: cannot write standard output\n");
    }
}

}  // namespace
}  // namespace dotmold

namespace dotmold {
namespace {

TEST(CliOutput, HelpInCodePage936) {
    const DirRun result = cli({"--encoding", "gbk", "--help"});
    EXPECT_EQ(result.status, 0);
    // 纵向取模 is D7DD CFF2 C8A1 C4A3 in code page 936; its UTF-8 form must not appear.
    EXPECT_NE(result.out.find("\xD7\xDD\xCF\xF2\xC8\xA1\xC4\xA3"), std::string::npos);
    EXPECT_EQ(result.out.find("纵向取模"), std::string::npos);
    EXPECT_TRUE(result.out.starts_with("Usage: dotmold-cli")) << result.out;
}

}  // namespace
}  // namespace dotmold
