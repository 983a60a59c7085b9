/*
 * Ties the full command registry to the entry points that take plain streams. Both runCli
 * overloads end in the one that takes a CliEnvironment, with std::cin as input.
 */
#include "cli/all_commands.h"

#include <iostream>

#include "cli/cli.h"
#include "cli/registry.h"

namespace dotmold {

const CommandRegistry& allCommands() {
    // Built on the first call and kept until exit, so the returned reference stays valid.
    static const CommandRegistry registry = commandRegistry<Links::Pictures>();
    return registry;
}

int runCli(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err,
           const DirectoryDefault& defaultDirectory) {
    return runCli(arguments,
                  CliEnvironment{allCommands(), std::cin, out, err, defaultDirectory, {}});
}

int runCli(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err,
           const std::filesystem::path& defaultDirectory) {
    return runCli(arguments, out, err, DirectoryDefault([&] {
                      return Expected<std::filesystem::path>(defaultDirectory);
                  }));
}

}  // namespace dotmold
