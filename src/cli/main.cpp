// dotmold-cli: every command that reads no picture. It starts with the core
// alone: FreeType, fontconfig and libpng load when a command first calls them
// (lazy_library.h), and the commands that read pictures run in its twin
// dotmold-cli-pictures, so that only they load QtGui.
#include "cli/program.h"
#include "cli/registry.h"

int main(int argc, char** argv) {
    static const dotmold::CommandRegistry registry =
        dotmold::commandRegistry<dotmold::Links::HeavyLibraries>();
    return dotmold::runProgram(argc, argv, registry);
}
