// dotmold-cli-tools: dotmold-cli with every command that reads no picture
// linked; it hands those that do to dotmold-cli-pictures.
#include "cli/program.h"
#include "cli/registry.h"

int main(int argc, char** argv) {
    static const dotmold::CommandRegistry registry =
        dotmold::commandRegistry<dotmold::Links::HeavyLibraries>();
    return dotmold::runProgram(argc, argv, registry);
}
