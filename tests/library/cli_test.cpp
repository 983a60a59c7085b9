// The command line's struct and library commands, run as a whole process.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include "library/library_fixture.h"
#include "support/run_program.h"

namespace dotmold {
namespace {

using testing::Bytes;

using Outcome = testing::ProgramRun;

// Gives each test its own directory with a font in which one pixel of one character is set, and
// runs the built program on it.
class CliTest : public ::testing::Test {
  protected:
    void SetUp() override {
        program = testing::builtCli();
        // A skip in SetUp also keeps the test body from running, so no test starts an empty
        // program name.
        if (program.empty()) GTEST_SKIP() << "DOTMOLD_CLI names no program (run through ctest)";
        Bytes font(testing::kImageSize, 0);
        // 0xD6D0 - 0xA0A0 is zone 54, position 48, hence slot 53 * 94 + 47 = 5029.
        font[32 * (53 * 94 + 47)] = 0x80;  // 中: only the top-left pixel
        testing::writeFile(dir.file("Hzk16.fnb"), font);
    }

    // Takes the arguments by value because it puts --dir and the directory in front of them, ahead
    // of the command word.
    Outcome run(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), {"--dir", dir.path().string()});
        return testing::runProgram(program, arguments);
    }

    std::string program;
    testing::TempDir dir;
};

// A glyph row has 32 bytes: 0x80, twice these fifteen zeros, and one last 0x00 written out in the
// test.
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
    // The message ends in a bare line feed, unlike the table and the status lines with their CR
    // LF.
    EXPECT_EQ(result.err, "汉字串中不能含有字符、空格、回车等！\n");
}

TEST_F(CliTest, LibraryWritesTheImageAndPrintsTheStatusLines) {
    // The options act in order: byte reverse ends up off, but having been on leaves the space
    // before ".bin" in the name.
    const Outcome result = run({"--byte-reverse", "--no-byte-reverse", "library"});
    const std::string image = dir.path().string() + "/Hzk16中文字库_横向取模 .bin";
    EXPECT_EQ(result.status, 0);
    // The status lines go to standard error, so standard output stays empty even on success.
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "已创建文件：" + image +
                              "\r\n"
                              "地址计算： 字模地址 = (94*(区号-1)+(位号-1))*32\r\n"
                              "           区位码 = 汉字机内码 - 0xA0A0\r\n");
    EXPECT_EQ(testing::readFile(image), testing::readFile(dir.file("Hzk16.fnb")));
}

TEST_F(CliTest, LibraryFailureExitsWithOneAndTheMessage) {
    const std::string image = dir.path().string() + "/Hzk16中文字库_纵向取模.bin";
    // A directory under the image's name makes the write fail with EISDIR while the font stays
    // readable.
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
    // Neither failed run may leave a file behind: with the font removed, only the blocking
    // directory is left.
    EXPECT_EQ(testing::entries(dir.path()),
              std::set<std::string>{image.substr(image.rfind('/') + 1)});
}

}  // namespace
}  // namespace dotmold
