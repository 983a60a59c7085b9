// dotmold-cli runs started together, as build scripts start them, writing the
// same image into the same directory.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <set>

#include "reliability/fault_fixture.h"

namespace dotmold::reliability {
namespace {

using testing::TempDir;

// Sixteen runs at once, for two modes in three rounds, make 96 runs in all.
constexpr int kRuns = 16;
constexpr int kRounds = 3;

// Starts `count` runs of the program held back by a pipe, so they begin
// together once it is closed; returns their process ids.
std::vector<pid_t> startTogether(const std::string& program,
                                 const std::vector<std::string>& arguments, int count) {
    // The children block reading this pipe, into which nothing is written. Their read returns at
    // end of file, which comes when the last write end is closed, so each child first closes its
    // own copy or it would wait for itself.
    int gate[2];
    // The empty result is caught by the caller's check of the size; waitAll would report success
    // for an empty list.
    if (::pipe(gate) != 0) return {};
    std::vector<pid_t> children;
    for (int i = 0; i < count; ++i) {
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(gate[1]);
            char byte;
            (void)!::read(gate[0], &byte, 1);
            const int quiet = ::open("/dev/null", O_WRONLY);
            ::dup2(quiet, 1);
            ::dup2(quiet, 2);
            std::vector<char*> argv{const_cast<char*>(program.c_str())};
            for (const std::string& argument : arguments)
                argv.push_back(const_cast<char*>(argument.c_str()));
            argv.push_back(nullptr);
            ::execv(program.c_str(), argv.data());
            ::_exit(127);
        }
        children.push_back(child);
    }
    ::close(gate[0]);
    ::close(gate[1]);
    return children;
}

// Whether every run ended with exit status 0; while they run, every look at
// the image finds it absent or whole.
bool waitAll(std::vector<pid_t> children, const std::string& image, const Bytes& expected,
             int& looks, int& badLooks) {
    // Polls without pausing, to look at the image as often as possible while the runs write. The
    // two counters are added to, not reset, so the caller gets totals over all calls.
    bool allSucceeded = true;
    while (!children.empty()) {
        if (std::filesystem::exists(image)) {
            ++looks;
            if (testing::readFile(image) != expected) ++badLooks;
        }
        for (auto it = children.begin(); it != children.end();) {
            int status = 0;
            // With WNOHANG the call returns 0 for a child still running, which then stays in the
            // list for the next pass. A child ended by a signal counts as failed.
            if (::waitpid(*it, &status, WNOHANG) == *it) {
                allSucceeded = allSucceeded && WIFEXITED(status) && WEXITSTATUS(status) == 0;
                it = children.erase(it);
            } else {
                ++it;
            }
        }
    }
    return allSucceeded;
}

TEST(ParallelRunsTest, SixteenLibraryRunsLeaveOneWholeImage) {
    const char* program = std::getenv("DOTMOLD_CLI");
    if (program == nullptr) GTEST_SKIP() << "DOTMOLD_CLI names no program";
    TempDir dir;
    // Longer than the font, so a copy of the whole file would show.
    Bytes font = fontBytes(kHzk16Size + 100);
    // Makes the content depend on the position, so misplaced data shows: byte 3 is XORed with 3,
    // and byte 258 with 2, the low eight bits of 258.
    for (std::size_t i = 0; i < font.size(); i += 3) font[i] ^= static_cast<std::uint8_t>(i);
    testing::writeFile(dir.file(kHzk16FileName), font);
    const Bytes rowImage(font.begin(), font.begin() + kHzk16Size);
    Bytes reversedImage = rowImage;
    for (std::uint8_t& byte : reversedImage) {
        std::uint8_t reversed = 0;
        // Moves bit 0 to bit 7, bit 1 to bit 6 and so on: 0x12, with bits 1 and 4 set, becomes
        // 0x48, with bits 6 and 3 set.
        for (int bit = 0; bit < 8; ++bit) reversed |= ((byte >> bit) & 1) << (7 - bit);
        byte = reversed;
    }

    struct Mode {
        std::vector<std::string> options;
        std::string image;
        // A reference, so the large images are not copied; they are declared before `modes` and
        // outlive it.
        const Bytes& expected;
    };
    const Mode modes[] = {
        {{}, "Hzk16中文字库_横向取模.bin", rowImage},
        {{"--byte-reverse"}, "Hzk16中文字库_横向取模_字节倒序.bin", reversedImage},
    };
    int looks = 0;
    int badLooks = 0;
    // From the second round on the image already exists, so the runs replace a file rather than
    // create it. Its bytes are the expected ones, so a look before the first write also passes.
    for (int round = 0; round < kRounds; ++round) {
        for (const Mode& mode : modes) {
            SCOPED_TRACE(mode.image);
            std::vector<std::string> arguments = {"--dir", dir.path().string()};
            arguments.insert(arguments.end(), mode.options.begin(), mode.options.end());
            arguments.push_back("library");
            const std::vector<pid_t> children = startTogether(program, arguments, kRuns);
            ASSERT_EQ(children.size(), static_cast<std::size_t>(kRuns));
            EXPECT_TRUE(waitAll(children, dir.file(mode.image), mode.expected, looks, badLooks));
            EXPECT_EQ(testing::readFile(dir.file(mode.image)), mode.expected);
        }
    }
    EXPECT_EQ(badLooks, 0) << "of " << looks << " looks at an image while it was being written";
    const std::vector<std::string> entries = testing::directoryEntries(dir.path());
    // Compared as sets because the order does not matter. Any extra name, such as a temporary file
    // left by one of the runs, fails the test.
    EXPECT_EQ(std::set<std::string>(entries.begin(), entries.end()),
              (std::set<std::string>{kHzk16FileName, modes[0].image, modes[1].image}));
}

}  // namespace
}  // namespace dotmold::reliability
