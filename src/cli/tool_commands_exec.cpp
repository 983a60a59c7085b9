#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "cli/exit_status.h"
#include "cli/main_arguments.h"
#include "cli/tool_commands.h"

// In the dotmold-cli program, the commands that need FreeType, fontconfig and
// libpng run in dotmold-cli-tools, its twin beside it that links them: loading
// those libraries would cost every press about 1.5 ms of start-up.

namespace dotmold {

int runToolCommand(const std::string& /*name*/, const std::vector<std::string>& /*arguments*/,
                   std::ostream& out, std::ostream& err,
                   const std::filesystem::path& /*directory*/) {
    out.flush();
    err.flush();
    const std::string tools = (mainExecutable().parent_path() / "dotmold-cli-tools").string();
    std::vector<char*> argv;
    for (char** argument = mainArguments(); *argument != nullptr; ++argument)
        argv.push_back(*argument);
    argv.push_back(nullptr);
    ::execv(tools.c_str(), argv.data());
    err << "dotmold-cli: cannot run " << tools << ": " << std::strerror(errno) << "\n";
    return kExitFailure;
}

}  // namespace dotmold
