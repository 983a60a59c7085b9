#pragma once

namespace dotmold {

class CommandRegistry;

// The main of dotmold-cli and of its twin dotmold-cli-pictures: runs the
// command line with `registry`. A command the registry does not link is handed
// to dotmold-cli-pictures beside the executable, which gets the same arguments.
// No exception leaves it: one that escapes a command is reported on standard
// error with exit status 1.
int runProgram(int argc, char** argv, const CommandRegistry& registry);

}  // namespace dotmold
