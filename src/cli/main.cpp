// dotmold-cli: links only the core, so a press starts fast; the commands that
// need the heavy libraries run in its twin dotmold-cli-tools.
#include "cli/program.h"
#include "cli/registry.h"

int main(int argc, char** argv) {
    static const dotmold::CommandRegistry registry =
        dotmold::commandRegistry<dotmold::Links::CoreOnly>();
    return dotmold::runProgram(argc, argv, registry);
}
