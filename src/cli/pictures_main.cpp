// dotmold-cli-pictures: dotmold-cli with every command linked, QtGui's picture
// readers included.
#include "cli/all_commands.h"
#include "cli/program.h"

int main(int argc, char** argv) { return dotmold::runProgram(argc, argv, dotmold::allCommands()); }
