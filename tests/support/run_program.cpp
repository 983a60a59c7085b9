/*
 * Runs a program in a forked child whose output goes to files in a TempDir, then reads them back
 * after the child has ended.
 */
#include "support/run_program.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "support/fixture_fonts.h"

namespace dotmold::testing {

ProgramRun runProgram(const std::string& program, const std::vector<std::string>& arguments) {
    const TempDir capture;
    const std::string out = capture.file("stdout");
    const std::string err = capture.file("stderr");
    std::vector<std::string> words = arguments;
    words.insert(words.begin(), program);
    const pid_t child = ::fork();
    if (child == 0) {
        const int in = ::open("/dev/null", O_RDONLY);
        // Files, unlike pipes, cannot fill up and block the child while the parent only waits.
        const int outFd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int errFd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(in, 0);
        ::dup2(outFd, 1);
        ::dup2(errFd, 2);
        std::vector<char*> argv;
        for (std::string& word : words) argv.push_back(word.data());
        // execv needs the closing null and returns only on failure. The child then leaves with 127
        // through _exit, which skips destructors, so the capture directory stays for the parent.
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ProgramRun run;
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = readText(out);
    run.err = readText(err);
    return run;
}

std::string builtCli() {
    const char* cli = std::getenv("DOTMOLD_CLI");
    return cli ? cli : "";
}

}  // namespace dotmold::testing
