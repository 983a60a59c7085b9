#pragma once

#include <filesystem>
#include <functional>
#include <istream>
#include <ostream>
#include <string>
#include <vector>

#include "cli/command.h"
#include "cli/paths.h"

namespace dotmold {

class CommandRegistry;

// Runs a command that this program does not link (see Links) in the program
// that links what it needs, with the same arguments; returns the exit status.
using HandOff = std::function<int(Links)>;

struct CliEnvironment {
    const CommandRegistry& commands;
    std::istream& in;
    std::ostream& out;
    std::ostream& err;
    DirectoryDefault defaultDirectory;
    HandOff handOff;  // may be empty when the registry links every command
};

// Runs dotmold-cli with the arguments after the program name: one press of
// one command on fresh text boxes, or one of the other commands. Returns the
// exit status: 0, 1 for a bad input or a failure, 2 for a usage error.
int runCli(const std::vector<std::string>& arguments, const CliEnvironment& environment);

// The same with every command, reading standard input from std::cin (for
// tests and fuzzing; defined beside the full registry).
int runCli(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err,
           const DirectoryDefault& defaultDirectory);
int runCli(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err,
           const std::filesystem::path& defaultDirectory);

}  // namespace dotmold
