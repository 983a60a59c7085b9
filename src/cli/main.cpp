#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "cli/cli.h"

int main(int argc, char** argv) {
    std::error_code error;
    std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) executable = std::filesystem::absolute(argv[0]);
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    return dotmold::runCli(arguments, std::cout, std::cerr, executable.parent_path());
}
