// The command line's struct and library commands, run as a whole process.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "library/library_fixture.h"

namespace dotmold {
namespace {

using testing::Bytes;

struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
};

class CliTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const char* cli = std::getenv("DOTMOLD_CLI");
        if (cli == nullptr) GTEST_SKIP() << "DOTMOLD_CLI names no program (run through ctest)";
        program = cli;
        Bytes font(testing::kImageSize, 0);
        font[32 * (53 * 94 + 47)] = 0x80;  // 中: only the top-left pixel
        testing::writeFile(dir.file("Hzk16.fnb"), font);
    }

    Outcome run(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), {program, "--dir", dir.path().string()});
        const std::string out = dir.file("stdout"), err = dir.file("stderr");
        const pid_t child = ::fork();
        if (child == 0) {
            const int outFd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            const int errFd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ::dup2(outFd, 1);
            ::dup2(errFd, 2);
            std::vector<char*> argv;
            for (std::string& argument : arguments) argv.push_back(argument.data());
            argv.push_back(nullptr);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        Outcome result;
        int status = 0;
        ::waitpid(child, &status, 0);
        result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        result.out = testing::readText(out);
        result.err = testing::readText(err);
        std::filesystem::remove(out);
        std::filesystem::remove(err);
        return result;
    }

    std::string program;
    testing::TempDir dir;
};

const std::string kZeros15 = [] {
    std::string text;
    for (int i = 0; i < 15; ++i) text += "0x00,";
    return text;
}();

TEST_F(CliTest, StructPrintsTheTableOnStandardOutput) {
    // Vertical scan without byte reverse: the top-left pixel is bit 7 of column byte 0.
    const Outcome result = run({"--vertical", "struct", "中"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.out,
              "typedef struct typFNT_GB16  // 汉字字模显示数据结构\r\n"
              "{\r\n"
              "UBYTE Index[2];\r\n"
              "UBYTE Msk[32];\r\n"
              "};\r\n"
              "struct typFNT_GB16 code GB_16[] = {  // 显示为16*16 纵向取模\r\n"
              "\"中\",0x80," +
                  kZeros15 + kZeros15 + "0x00,\r\n};");
}

TEST_F(CliTest, StructRejectionGoesToStandardError) {
    const Outcome result = run({"struct", "中 文"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "汉字串中不能含有字符、空格、回车等！\n");
}

TEST_F(CliTest, LibraryWritesTheImageAndPrintsTheStatusLines) {
    const Outcome result = run({"--byte-reverse", "--no-byte-reverse", "library"});
    const std::string image = dir.path().string() + "/Hzk16中文字库_横向取模 .bin";
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "已创建文件：" + image +
                              "\r\n"
                              "地址计算： 字模地址 = (94*(区号-1)+(位号-1))*32\r\n"
                              "           区位码 = 汉字机内码 - 0xA0A0\r\n");
    EXPECT_EQ(testing::readFile(image), testing::readFile(dir.file("Hzk16.fnb")));
}

TEST_F(CliTest, LibraryFailureExitsWithOneAndTheMessage) {
    const std::string image = dir.path().string() + "/Hzk16中文字库_纵向取模.bin";
    std::filesystem::create_directory(image);
    const Outcome failed = run({"--vertical", "library"});
    EXPECT_EQ(failed.status, 1);
    EXPECT_EQ(failed.out, "");
    EXPECT_EQ(failed.err, "无法写入文件：" + image + "（" + std::strerror(EISDIR) + "）\n");

    std::filesystem::remove(dir.file("Hzk16.fnb"));
    const Outcome missing = run({"library"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.out, "");
    EXPECT_NE(missing.err.find(dir.file("Hzk16.fnb")), std::string::npos) << missing.err;
    EXPECT_EQ(testing::entries(dir.path()),
              std::set<std::string>{image.substr(image.rfind('/') + 1)});
}

}  // namespace
}  // namespace dotmold
