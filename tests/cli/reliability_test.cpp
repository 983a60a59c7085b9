// The command line against input that is not valid text, input files that
// cannot be read and an output that cannot be written.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <sstream>

#include "cli/cli.h"
#include "support/as_nobody.h"
#include "support/fixture_fonts.h"
#include "support/full_device.h"
#include "support/run_program.h"

namespace dotmold {
namespace {

using testing::TempDir;

using CliOutcome = testing::ProgramRun;

// Calls the command line in-process on a temporary folder that holds a font file, and captures its
// status and both streams.
class CliReliabilityTest : public ::testing::Test {
  protected:
    void SetUp() override { testing::writeHzk16(dir.path(), {}); }

    // Puts --dir in front of the given arguments, so a test lists only its own options and
    // command.
    CliOutcome run(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), {"--dir", dir.path().string()});
        std::ostringstream out, err;
        const int status = runCli(arguments, out, err, "/nonexistent");
        return {status, out.str(), err.str()};
    }
    // Takes raw bytes, so invalid text reaches the file unchanged. The fixed name is one that
    // expectNoOutputFile leaves out of its search.
    std::string writeInput(const std::string& bytes) {
        const std::string path = dir.file("input.txt");
        testing::writeFile(path, testing::Bytes(bytes.begin(), bytes.end()));
        return path;
    }
    // Nothing but the font file, so no run has written anything.
    void expectNoOutputFile() {
        // Collects the unexpected names instead of stopping at the first, so a failure lists them
        // all.
        std::vector<std::string> names;
        for (const std::string& name : testing::directoryEntries(dir.path())) {
            if (name != "Hzk16.fnb" && name != "input.txt") names.push_back(name);
        }
        EXPECT_EQ(names, std::vector<std::string>());
    }

    TempDir dir;
};

// Bytes that are not UTF-8, with the offset of the first bad byte worked out by hand.
struct BadUtf8 {
    const char* what;
    std::string bytes;
    // Counts bytes, not characters, and points to the start of the broken sequence, not to the
    // byte that reveals it. 中 fills bytes 0 to 2, so a sequence cut short after it is reported at
    // 3.
    std::size_t offset;
};

// The last entry is written as two literals because a hex escape takes in all hex digits that
// follow, and "A" is one.
const BadUtf8 kBadUtf8[] = {
    {"a lone continuation byte", "\x80", 0},
    {"a lead byte cut short at the end", "中\xE4\xB8", 3},
    {"an overlong slash", "中文\xC0\xAF", 6},
    {"an encoded high surrogate", "中\xED\xA0\x80", 3},
    {"an encoded low surrogate", "\xED\xBF\xBF中", 0},
    {"a code point above U+10FFFF", "中\xF4\x90\x80\x80", 3},
    {"the byte 0xFF", "\xFF", 0},
    {"a lead byte followed by ASCII",
     "中\xE4"
     "A",
     3},
};

TEST_F(CliReliabilityTest, InvalidUtf8TextNamesTheOffsetForEveryCommand) {
    for (const char* command : {"single", "struct", "numbered"}) {
        for (const BadUtf8& bad : kBadUtf8) {
            SCOPED_TRACE(std::string(command) + ": " + bad.what);
            // The bytes are passed as the TEXT argument itself; the next test sends the same table
            // through a file.
            const CliOutcome result = run({command, bad.bytes});
            EXPECT_EQ(result.status, 1);
            EXPECT_EQ(result.out, "");
            EXPECT_EQ(result.err, "TEXT is not valid UTF-8: invalid byte at offset " +
                                      std::to_string(bad.offset) + "\n");
        }
    }
    expectNoOutputFile();
}

TEST_F(CliReliabilityTest, InvalidUtf8InputFileNamesTheOffset) {
    for (const BadUtf8& bad : kBadUtf8) {
        SCOPED_TRACE(bad.what);
        // The final line break is dropped before the check; offsets count from the file's start.
        const std::string path = writeInput(bad.bytes + "\r\n");
        const CliOutcome result = run({"--input-file", path, "struct"});
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, "input file " + path +
                                  " is not valid UTF-8: invalid byte at offset " +
                                  std::to_string(bad.offset) + "\n");
    }
    expectNoOutputFile();
}

TEST_F(CliReliabilityTest, InvalidGbkInputFileNamesTheOffset) {
    struct Case {
        const char* what;
        std::string bytes;
        // Offset of the byte that opens the broken pair. Two good characters fill bytes 0 to 3, so
        // D6 30 behind them is reported at 4, although 30 at 5 is the wrong byte.
        std::size_t offset;
    };
    // 中 is D6 D0 and 文 CE C4 in code page 936.
    const Case cases[] = {
        {"a lead byte at the end", "\xD6\xD0\xCE", 2},
        {"a lead byte before a line break inside the text", "\xD6\xD0\xCE\n\xD6\xD0", 2},
        {"the byte 0xFF", "\xFF\xD6\xD0", 0},
        {"a trail byte below 0x40", "\xD6\xD0\xCE\xC4\xD6\x30", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = writeInput(c.bytes);
        const CliOutcome result = run({"--input-encoding", "gbk", "--input-file", path, "single"});
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, "input file " + path + " is not valid GBK: invalid byte at offset " +
                                  std::to_string(c.offset) + "\n");
    }
    expectNoOutputFile();
}

TEST_F(CliReliabilityTest, NulInTextIsRefusedByTheLookup) {
    // The length is given because a string built from the bare literal would end at the NUL: three
    // bytes for 中 and one for the NUL. NUL is valid UTF-8, so the offset message of the tests
    // above does not apply.
    const CliOutcome result = run({"single", std::string("中\0", 4)});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_NE(result.err.find("U+0000"), std::string::npos) << result.err;
}

TEST_F(CliReliabilityTest, InputFileThatCannotBeRead) {
    const CliOutcome missing = run({"--input-file", dir.file("none.txt"), "single"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.out, "");
    EXPECT_EQ(missing.err, "cannot read input file " + dir.file("none.txt") + ": " +
                               std::strerror(ENOENT) + "\n");

    // On Linux a folder can be opened for reading and only the read fails, with EISDIR, so this is
    // a different failure from the missing file.
    std::filesystem::create_directory(dir.file("folder"));
    const CliOutcome folder = run({"--input-file", dir.file("folder"), "single"});
    EXPECT_EQ(folder.status, 1);
    EXPECT_EQ(folder.err,
              "cannot read input file " + dir.file("folder") + ": " + std::strerror(EISDIR) + "\n");
}

// Permission bits do not stop root, so root's run happens in a child as
// nobody; any other user's in a child of its own.
TEST_F(CliReliabilityTest, InputFileWithoutReadPermission) {
    // The file loses all its permission bits, while the folder is opened to everyone. Otherwise
    // another user might be stopped at the folder, and the error would not come from the file.
    const std::string path = writeInput("中");
    ::chmod(path.c_str(), 0);
    ::chmod(dir.path().c_str(), 0755);
    std::string problem;
    const int status = testing::runWherePermissionsHold(
        [&] {
            // An expectation that fails in a child process is not recorded in the parent, so the
            // outcome is returned as a status: 0 for a match, 1 for anything else.
            const CliOutcome result = run({"--input-file", path, "single"});
            const std::string expected =
                "cannot read input file " + path + ": " + std::strerror(EACCES) + "\n";
            return result.status == 1 && result.out.empty() && result.err == expected ? 0 : 1;
        },
        problem);
    // A negative status means that the check did not run, so the test is skipped with the reason
    // and not failed.
    if (status < 0) GTEST_SKIP() << problem;
    EXPECT_EQ(status, 0);
}

// Calls runCli directly because run() would catch the output in a string, which accepts all
// writes. Errors go to a stream of their own, so the message still gets through when the output
// fails.
TEST_F(CliReliabilityTest, StandardOutputThatCannotBeWritten) {
    testing::FullDevice full;
    std::ostream out(&full);
    std::ostringstream err;
    const int status =
        runCli({"--dir", dir.path().string(), "struct", ""}, out, err, "/nonexistent");
    EXPECT_EQ(status, 1);
    EXPECT_EQ(err.str(), "dotmold-cli: cannot write standard output\n");
}

}  // namespace
}  // namespace dotmold
