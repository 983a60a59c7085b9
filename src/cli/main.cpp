#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "core/application_directory.h"

namespace {

// Whether the arguments name the application directory; only when they do not
// is an installed program's per-user directory set up.
bool namesDirectory(const std::vector<std::string>& arguments) {
    for (const std::string& argument : arguments) {
        if (argument == "--") return false;
        if (argument == "--dir" || argument.starts_with("--dir=")) return true;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    std::error_code error;
    std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) executable = std::filesystem::absolute(argv[0]);
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const std::filesystem::path directory =
        namesDirectory(arguments) ? executable.parent_path()
                                  : dotmold::resolveApplicationDirectory(executable.parent_path());
    return dotmold::runCli(arguments, std::cout, std::cerr, directory);
}
