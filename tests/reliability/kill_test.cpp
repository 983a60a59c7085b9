// The built dotmold-cli killed (SIGKILL) at random moments while it writes:
// each file is whole, old or new; a temporary file that a kill left is of our
// recognisable name, and the next run that writes there removes it. The loops
// are bounded by a number of tries and a time budget, not timed.

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "core/files.h"
#include "support/fixture_fonts.h"
#include "support/run_program.h"

namespace dotmold {
namespace {

namespace fs = std::filesystem;
using testing::Bytes;
using testing::TempDir;

// Upper bound for a fast machine: a loop stops after 400 kills even when the time budget is not
// used up.
constexpr int kMostTries = 400;
constexpr auto kTimeBudget = std::chrono::seconds(25);
// Fewer tries would mean little; a slow machine takes longer than the budget
// for them rather than failing.
constexpr int kLeastTries = 21;

// Takes the number of tries already done, so with 20 done a 21st still starts however late it is.
// From 21 to 399 the clock decides, and at 400 the answer is no whatever the time.
bool moreTries(int tries, std::chrono::steady_clock::time_point begin) {
    if (tries >= kMostTries) return false;
    return tries < kLeastTries || std::chrono::steady_clock::now() - begin < kTimeBudget;
}

// Returns as soon as the child is forked, without waiting for it, so the caller can kill it
// midway. The process id must go to finish() once, or the child stays a zombie.
pid_t start(const fs::path& directory, const std::vector<std::string>& arguments) {
    const std::string program = testing::builtCli();
    const pid_t child = ::fork();
    if (child == 0) {
        // _exit leaves without flushing the stdio buffers copied from the test process, which
        // would print their text twice. The codes 120 to 122 tell which step before the program
        // failed, and runWhole hands them on as a failure.
        if (::chdir(directory.c_str()) != 0) ::_exit(120);
        // Opened for reading and writing because the one descriptor stands in for input as well as
        // both outputs.
        const int none = ::open("/dev/null", O_RDWR);
        if (none < 0) ::_exit(121);
        ::dup2(none, 0);
        ::dup2(none, 1);
        ::dup2(none, 2);
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
        // execv finds the end of the arguments by this null pointer.
        argv.push_back(nullptr);
        ::execv(program.c_str(), argv.data());
        ::_exit(122);
    }
    return child;
}

// Blocks until the child has ended. A child ended by SIGKILL, signal 9, gives 128 + 9 = 137.
int finish(pid_t child) {
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Runs to the end; the exit status.
int runWhole(const fs::path& directory, const std::vector<std::string>& arguments) {
    return finish(start(directory, arguments));
}

// Runs and kills it after `delay`.
void runKilled(const fs::path& directory, const std::vector<std::string>& arguments,
               std::chrono::microseconds delay) {
    const pid_t child = start(directory, arguments);
    const timespec wait{0, static_cast<long>(delay.count()) * 1000};
    ::nanosleep(&wait, nullptr);
    ::kill(child, SIGKILL);
    // The child may have ended before the signal. Until this wait it remains a zombie that keeps
    // its process id, so the kill cannot hit another process. The status is dropped because a
    // finished run and a killed one are both expected, and after the wait the child no longer
    // writes to the files the test reads next.
    finish(child);
}

// Measures one complete run, start of the process included, to give randomMoment its range. The
// run really writes its outputs, and a failed one would give a meaningless span, hence the check.
std::chrono::microseconds timeOf(const fs::path& directory,
                                 const std::vector<std::string>& arguments) {
    const auto begin = std::chrono::steady_clock::now();
    EXPECT_EQ(runWhole(directory, arguments), 0);
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() -
                                                                 begin);
}

// The entries of a folder that are none of `expected`.
std::vector<std::string> others(const fs::path& directory,
                                const std::vector<std::string>& expected) {
    std::vector<std::string> found;
    for (const std::string& name : testing::directoryEntries(directory)) {
        if (std::find(expected.begin(), expected.end(), name) == expected.end())
            found.push_back(name);
    }
    return found;
}

// Both parts are needed: ".f.bin.dotmold-tmp-1" passes, while "f.bin.dotmold-tmp-1" lacks the
// leading dot and ".f.bin" lacks the marker.
bool isOurTemporaryName(const std::string& name) {
    return name.starts_with(".") && name.find(".dotmold-tmp-") != std::string::npos;
}

class KillTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (testing::builtCli().empty()) GTEST_SKIP() << "DOTMOLD_CLI names no built dotmold-cli";
        std::random_device seed;
        const unsigned s = seed();
        // Printed so that the random draws of a failed run can be repeated; the delays also depend
        // on the span measured in that run.
        std::printf("[ kill ] seed %u\n", s);
        random.seed(s);
    }
    // Draws from zero to a quarter beyond the measured time. With a span of 8000 µs the delay is 0
    // to 10000 µs, so the last steps of a run slower than the measured one can still be hit, and
    // some runs finish untouched.
    std::chrono::microseconds randomMoment(std::chrono::microseconds span) {
        return std::chrono::microseconds(
            std::uniform_int_distribution<long>(0, span.count() * 5 / 4)(random));
    }
    std::mt19937 random;
    TempDir dir;
};

TEST_F(KillTest, LibraryKilledAnywhereLeavesAWholeImageAndNoTemporaryFile) {
    testing::writeHzk16(dir.path(), {{0, Bytes(32, 0xA5)}, {8362, Bytes(32, 0x3C)}});
    const std::string image = "Hzk16中文字库_横向取模.bin";
    const Bytes font = testing::readFile(dir.file("Hzk16.fnb"));
    // As long as a whole image and filled with one value, so a file that is part old and part new
    // equals neither of the two accepted contents.
    const Bytes old(kHzk16Size, 0x11);
    const std::vector<std::string> arguments{"--dir", dir.path().string(), "library"};
    const std::chrono::microseconds span = timeOf(dir.path(), arguments);

    int tries = 0, leftAfterKill = 0, leftAfterNextRun = 0, oldImages = 0;
    const auto begin = std::chrono::steady_clock::now();
    while (moreTries(tries, begin)) {
        ++tries;
        // The old image is put back before each try. Otherwise, once a run had finished, old and
        // new would be the same bytes and a later kill would prove nothing.
        testing::writeFile(dir.file(image), old);
        runKilled(dir.path(), arguments, randomMoment(span));
        const Bytes now = testing::readFile(dir.file(image));
        EXPECT_TRUE(now == old || now == font) << "a partial image after try " << tries;
        oldImages += now == old;
        const std::vector<std::string> left = others(dir.path(), {"Hzk16.fnb", image});
        for (const std::string& name : left) EXPECT_TRUE(isOurTemporaryName(name)) << name;
        // The clean-up run is made just for tries whose kill left something behind; without a
        // leftover there is nothing for it to remove.
        if (left.empty()) continue;
        leftAfterKill += static_cast<int>(left.size());
        // An assertion that ends the test, because counting leftovers says nothing about clean-up
        // if this run did not complete.
        ASSERT_EQ(runWhole(dir.path(), arguments), 0);
        leftAfterNextRun += static_cast<int>(others(dir.path(), {"Hzk16.fnb", image}).size());
    }
    std::printf(
        "[ kill ] library: %d kills, %d left the old image, %d temporary files left by "
        "a kill, %d after the next run\n",
        tries, oldImages, leftAfterKill, leftAfterNextRun);
    EXPECT_EQ(leftAfterNextRun, 0);
}

TEST_F(KillTest, BuildKilledAnywhereLeavesEachOutputWhole) {
    testing::writeHzk16(dir.path(), {});
    const fs::path project = dir.path() / "project";
    fs::create_directories(project / "src");
    fs::create_directories(project / "out");
    std::ofstream(project / "dotmold.toml")
        << "[scan]\nsources = [\"src\"]\n[[output]]\nname = \"f\"\nc_source = \"out/f.c\"\n"
           "header = \"out/f.h\"\nimage = \"out/f.bin\"\n";
    // The fonts lie in the outer folder named by --dir, while the program's working directory is
    // the project, where dotmold.toml is.
    const std::vector<std::string> arguments{"--dir", dir.path().string(), "build"};
    const std::vector<std::string> outputs{"f.c", "f.h", "f.bin"};
    // Puts the text into the scanned source, builds to the end and returns the files in the order
    // of `outputs`, so that index i means the same file in `before`, `after` and the loops below.
    const auto build = [&](const char* text) {
        std::ofstream(project / "src" / "menu.c") << "const char* s = \"" << text << "\";\n";
        EXPECT_EQ(runWhole(project, arguments), 0);
        std::vector<Bytes> files;
        for (const std::string& name : outputs)
            files.push_back(testing::readFile((project / "out" / name).string()));
        return files;
    };
    const std::vector<Bytes> before = build("中文");
    const std::chrono::microseconds span = timeOf(project, arguments);
    // Must be the last build before the loop: menu.c keeps this text, so the killed runs work
    // towards `after` while the outputs start from `before`.
    const std::vector<Bytes> after = build("字模生成");

    int tries = 0, mixed = 0, leftAfterKill = 0, leftAfterNextRun = 0;
    const auto begin = std::chrono::steady_clock::now();
    while (moreTries(tries, begin)) {
        ++tries;
        for (std::size_t i = 0; i < outputs.size(); ++i) {
            testing::writeFile((project / "out" / outputs[i]).string(), before[i]);
        }
        runKilled(project, arguments, randomMoment(span));
        int fresh = 0;
        for (std::size_t i = 0; i < outputs.size(); ++i) {
            const Bytes now = testing::readFile((project / "out" / outputs[i]).string());
            EXPECT_TRUE(now == before[i] || now == after[i]) << outputs[i] << " is partial";
            fresh += now == after[i];
        }
        // Counted and printed but not a failure: the promise is for each file by itself, not for
        // the three together. One or two new files out of three count as mixed, none or all three
        // do not.
        mixed += fresh != 0 && fresh != static_cast<int>(outputs.size());
        const std::vector<std::string> left = others(project / "out", outputs);
        for (const std::string& name : left) EXPECT_TRUE(isOurTemporaryName(name)) << name;
        if (left.empty()) continue;
        leftAfterKill += static_cast<int>(left.size());
        ASSERT_EQ(runWhole(project, arguments), 0);
        leftAfterNextRun += static_cast<int>(others(project / "out", outputs).size());
    }
    std::printf(
        "[ kill ] build: %d kills, %d left old and new outputs mixed, %d temporary files "
        "left by a kill, %d after the next run\n",
        tries, mixed, leftAfterKill, leftAfterNextRun);
    EXPECT_EQ(leftAfterNextRun, 0);
}

}  // namespace
}  // namespace dotmold
