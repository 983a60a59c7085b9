#pragma once

#include <string>
#include <vector>

namespace dotmold::testing {

// What a program run gave: its exit status (-1 when it did not exit) and
// everything it wrote on standard output and standard error.
struct ProgramRun {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs `program` with `arguments` as a child process, without a shell, with
// standard input empty, and collects what it wrote.
ProgramRun runProgram(const std::string& program, const std::vector<std::string>& arguments);

// The dotmold-cli that ctest names in DOTMOLD_CLI, or empty when it names none.
std::string builtCli();

}  // namespace dotmold::testing
