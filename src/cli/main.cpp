#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "cli/main_arguments.h"
#include "core/application_directory.h"

namespace {

char** programArguments = nullptr;
std::filesystem::path programExecutable;

}  // namespace

char** dotmold::mainArguments() { return programArguments; }
const std::filesystem::path& dotmold::mainExecutable() { return programExecutable; }

int main(int argc, char** argv) {
    std::error_code error;
    std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) executable = std::filesystem::absolute(argv[0]);
    programArguments = argv;
    programExecutable = executable;
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    // An installed program's per-user directory is set up only when --dir names none.
    const dotmold::DirectoryDefault directory = [&] {
        return dotmold::resolveApplicationDirectory(executable.parent_path());
    };
    return dotmold::runCli(arguments, std::cout, std::cerr, directory);
}
