#include "cli/program.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <exception>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "cli/exit_status.h"
#include "cli/output_text.h"
#include "core/application_directory.h"
#include "core/text_encoding.h"

namespace dotmold {

namespace {

std::filesystem::path executablePath(const char* argv0) {
    std::error_code error;
    std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) executable = std::filesystem::absolute(argv0, error);
    return executable;
}

// Replaces this process by its twin that links what a picture command needs
// (QtGui); returns only when it cannot be started.
int execTwin(const std::filesystem::path& executable, char** argv) {
    const std::string twin = (executable.parent_path() / "dotmold-cli-pictures").string();
    ::execv(twin.c_str(), argv);
    std::cerr << kProgramName << ": cannot run " << twin << ": " << std::strerror(errno) << "\n";
    return kExitFailure;
}

int run(int argc, char** argv, const CommandRegistry& registry) {
    // Looked up only when needed: a press with --dir needs neither its
    // directory nor its twin.
    std::optional<std::filesystem::path> executable;
    const auto ownPath = [&]() -> const std::filesystem::path& {
        if (!executable) executable = executablePath(argv[0]);
        return *executable;
    };
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const CliEnvironment environment{
        registry,
        std::cin,
        std::cout,
        std::cerr,
        // An installed program's per-user directory is set up only when --dir names none.
        [&] { return resolveApplicationDirectory(ownPath().parent_path()); },
        [&](Links) { return execTwin(ownPath(), argv); },
    };
    const int status = runCli(arguments, environment);
    // Without iconv's code page 936 every conversion fails like bad text: say
    // why. Asked only after a failure, so that a press does not pay for it.
    if (status != kExitSuccess) {
        if (Status encoding = codePage936Status(); !encoding.ok()) {
            std::cerr << kProgramName << ": " << encoding.message() << "\n";
        }
    }
    return status;
}

}  // namespace

int runProgram(int argc, char** argv, const CommandRegistry& registry) {
    try {
        return run(argc, argv, registry);
    } catch (const std::exception& error) {
        std::cerr << kProgramName << ": " << error.what() << "\n";
    } catch (...) {
        std::cerr << kProgramName << ": an unexpected failure\n";
    }
    return kExitFailure;
}

}  // namespace dotmold
