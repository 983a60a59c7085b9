// Hostile inputs for the built dotmold-cli, each run as a child process: the
// input is refused (or read) within its bound, with a message naming the file,
// the limit and the way out, never blocks, and the child's peak memory
// (getrusage) stays far below what reading it whole would take.

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "support/fixture_fonts.h"
#include "support/run_program.h"

namespace dotmold {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

struct ChildRun {
    int status = -1;  // exit status, or 128 + signal
    std::string err;
    long peakKilobytes = 0;
};

// Runs the CLI in `directory` with `arguments`, standard input from `input`
// (/dev/null when empty); a child still running after 60 s is killed, so a
// blocking read fails the test instead of hanging it.
ChildRun runChild(const fs::path& directory, const std::vector<std::string>& arguments,
                  const std::string& input = "/dev/null") {
    const std::string program = testing::builtCli();
    const fs::path errFile = directory / ".stderr";
    const pid_t child = ::fork();
    if (child == 0) {
        if (::chdir(directory.c_str()) != 0) ::_exit(120);
        const int in = ::open(input.c_str(), O_RDONLY);
        const int err = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int out = ::open("/dev/null", O_WRONLY);
        if (in < 0 || err < 0 || out < 0) ::_exit(121);
        ::dup2(in, 0);
        ::dup2(out, 1);
        ::dup2(err, 2);
        ::alarm(60);
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        ::execv(program.c_str(), argv.data());
        ::_exit(122);
    }
    ChildRun run;
    int status = 0;
    rusage usage{};
    ::wait4(child, &status, 0, &usage);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    run.peakKilobytes = usage.ru_maxrss;
    run.err = testing::readText(errFile.string());
    return run;
}

void writeText(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// A file of `size` bytes that takes no room (a hole).
void writeSparse(const fs::path& path, off_t size) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, size), 0);
    ::close(fd);
}

std::string dottedHeader(int keys) {
    std::string text = "[a";
    for (int i = 1; i < keys; ++i) text += ".a";
    return text + "]\n";
}

struct HostileCase {
    const char* what;
    std::function<void(const fs::path&)> arrange;
    std::vector<std::string> arguments;
    const char* input;              // standard input
    int status;                     // expected exit status
    std::vector<const char*> said;  // in the message, in any order
    long mostKilobytes;             // peak memory of the child
};

class HostileInputTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (testing::builtCli().empty()) GTEST_SKIP() << "DOTMOLD_CLI names no built dotmold-cli";
    }
    TempDir dir;
};

// AddressSanitizer keeps freed memory aside for a while, so that a peak then
// follows what was ever allocated: the figures mean something only without it.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPeaksMeanSomething = false;
#else
constexpr bool kPeaksMeanSomething = true;
#endif

TEST_F(HostileInputTest, EachInputIsRefusedWithinItsBound) {
    // The peak of a run that reads next to nothing, for the larger of the two
    // kinds of command the cases run: scan, and decode and build (which may
    // load the font libraries).
    writeText(dir.path() / "empty.c", "");
    writeText(dir.path() / "one.bin", std::string(8, '\x55'));
    const long plainScan = runChild(dir.path(), {"scan", "empty.c"}).peakKilobytes;
    const long plainDecode = runChild(dir.path(), {"decode", "--binary", "--layout", "rows-msb",
                                                   "--size", "8x8", "one.bin"})
                                 .peakKilobytes;
    const long plain = std::max(plainScan, plainDecode);
    std::printf("[ hostile ] plain runs of scan and decode: peak %ld and %ld KiB\n", plainScan,
                plainDecode);
    const std::string project = "[[output]]\nname = \"f\"\nimage = \"f.bin\"\n";
    const HostileCase cases[] = {
        {"a C source of 64 MiB",
         [](const fs::path& d) { writeSparse(d / "big.c", 64 << 20); },
         {"scan", "big.c"},
         "/dev/null",
         1,
         {"big.c", "16 MiB", "C source", "split it"},
         40'000},
        {"a C source that is a device",
         [](const fs::path&) {},
         {"scan", "/dev/zero"},
         "/dev/null",
         1,
         {"/dev/zero", "device"},
         40'000},
        {"a C source that is a FIFO without a writer",
         [](const fs::path& d) { ASSERT_EQ(::mkfifo((d / "f.c").c_str(), 0600), 0); },
         {"scan", "f.c"},
         "/dev/null",
         0,
         {},
         40'000},
        {"glyph bytes from a device",
         [](const fs::path&) {},
         {"decode", "--binary", "/dev/zero"},
         "/dev/null",
         1,
         {"/dev/zero", "device"},
         40'000},
        {"glyph bytes on standard input without end",
         [](const fs::path&) {},
         {"decode", "-"},
         "/dev/zero",
         1,
         {"standard input", "64 MiB", "glyph data"},
         200'000},
        {"glyph bytes of 2 GiB",
         [](const fs::path& d) { writeSparse(d / "huge.bin", 2LL << 30); },
         {"decode", "huge.bin"},
         "/dev/null",
         1,
         {"huge.bin", "64 MiB"},
         40'000},
        {"a text input file from a device",
         [](const fs::path&) {},
         {"--input-file", "/dev/zero", "single"},
         "/dev/null",
         1,
         {"/dev/zero", "device"},
         40'000},
        {"a text input file of 1 GiB",
         [](const fs::path& d) { writeSparse(d / "text.txt", 1LL << 30); },
         {"--input-file", "text.txt", "single"},
         "/dev/null",
         1,
         {"text.txt", "4 MiB", "text input"},
         40'000},
        {"a project file of 40,000 dotted keys",
         [&](const fs::path& d) { writeText(d / "dotmold.toml", dottedHeader(40'000)); },
         {"build"},
         "/dev/null",
         1,
         {"dotmold.toml:1:", "128 levels"},
         40'000},
        {"a project file of 2,000 nested arrays",
         [&](const fs::path& d) {
             writeText(d / "dotmold.toml", project + "x = " + std::string(2'000, '[') + "\n");
         },
         {"build"},
         "/dev/null",
         1,
         {"dotmold.toml:4:", "128 levels"},
         40'000},
        {"a project file of 1 GiB",
         [](const fs::path& d) { writeSparse(d / "dotmold.toml", 1LL << 30); },
         {"build"},
         "/dev/null",
         1,
         {"dotmold.toml", "256 KiB", "project file"},
         40'000},
        {"a picture of 16 glyphs 256x256 at scale 64",
         [](const fs::path& d) { writeText(d / "glyphs.bin", std::string(16 * 256 * 32, '\x55')); },
         {"decode", "--binary", "--layout", "rows-msb", "--size", "256x256", "--png", "out.png",
          "--scale", "64", "glyphs.bin"},
         "/dev/null",
         1,
         {"out.png", "8192x8192", "--scale"},
         40'000},
    };
    for (const HostileCase& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir here;
        c.arrange(here.path());
        const ChildRun run = runChild(here.path(), c.arguments, c.input);
        EXPECT_EQ(run.status, c.status) << run.err;
        for (const char* part : c.said) EXPECT_NE(run.err.find(part), std::string::npos) << run.err;
        EXPECT_LT(run.peakKilobytes, plain + c.mostKilobytes);
        std::printf("[ hostile ] %-48s exit %3d, peak %6ld KiB\n", c.what, run.status,
                    run.peakKilobytes);
        EXPECT_FALSE(fs::exists(here.path() / "out.png"));
    }
}

TEST_F(HostileInputTest, ScanMemoryFollowsTheLargestFileNotTheSum) {
    // Eight sources of 2 MiB take about as much as one of them.
    const std::string line = "const char* s = \"中文字符\";\n";
    std::string text;
    while (text.size() < (2u << 20)) text += line;
    writeText(dir.path() / "one.c", text);
    const ChildRun one = runChild(dir.path(), {"scan", "one.c"});
    ASSERT_EQ(one.status, 0) << one.err;
    fs::create_directory(dir.path() / "many");
    for (int i = 0; i < 8; ++i) writeText(dir.path() / "many" / (std::to_string(i) + ".c"), text);
    const ChildRun many = runChild(dir.path(), {"scan", "many"});
    ASSERT_EQ(many.status, 0) << many.err;
    std::printf("[ hostile ] scan of one 2 MiB file: %ld KiB, of eight: %ld KiB\n",
                one.peakKilobytes, many.peakKilobytes);
    if (kPeaksMeanSomething) {
        EXPECT_LT(many.peakKilobytes, one.peakKilobytes * 3 / 2);
    }
}

TEST_F(HostileInputTest, ADamagedPngIsRefusedOnceWithLibpngsReason) {
    // A 16x16 grey PNG whose compressed data has one byte flipped.
    const unsigned char damaged[] = {
        0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44,
        0x52, 0x00, 0x00, 0x00, 0x10, 0x00, 0x00, 0x00, 0x10, 0x08, 0x00, 0x00, 0x00, 0x00, 0x3a,
        0x98, 0xa0, 0xbd, 0x00, 0x00, 0x00, 0x0f, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0xf8,
        0x8f, 0xf9, 0x18, 0x46, 0xb6, 0x00, 0x00, 0x80, 0xf9, 0xff, 0x01, 0xc9, 0xd7, 0x4b, 0x49,
        0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};
    writeText(dir.path() / "bad.png", std::string(std::begin(damaged), std::end(damaged)));
    const ChildRun run = runChild(dir.path(), {"image", "bad.png"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err,
              "dotmold-cli: bad.png: the PNG data cannot be decoded (IDAT: invalid distance code; "
              "the file is damaged or cut short)\n");
}

}  // namespace
}  // namespace dotmold
