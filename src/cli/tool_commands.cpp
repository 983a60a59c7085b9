/*
 * Picks the function to run by command name, within the current process. Only decode is also given
 * standard input.
 */
#include "cli/tool_commands.h"

#include <iostream>

#include "cli/decode_command.h"
#include "cli/exit_status.h"
#include "cli/fonts_command.h"
#include "cli/show_command.h"

namespace dotmold {

// tool_commands_exec.cpp defines this same function by starting another program, so one program
// can link only one of the two.
int runToolCommand(const std::string& name, const std::vector<std::string>& arguments,
                   std::ostream& out, std::ostream& err, const std::filesystem::path& directory) {
    if (name == "fonts") return runFontsCommand(arguments, out, err, directory);
    if (name == "show") return runShowCommand(arguments, out, err, directory);
    if (name == "decode") return runDecodeCommand(arguments, std::cin, out, err, directory);
    err << "dotmold-cli: unknown command '" << name << "'\n";
    return kExitUsage;
}

}  // namespace dotmold
