#pragma once

#include <ostream>
#include <string>

#include "cli/command.h"

namespace CLI {
class App;
}

namespace dotmold {

class CommandRegistry;

// Help and usage messages, generated from the parsers and the registry.

// "Usage: dotmold-cli [OPTIONS] COMMAND [TEXT]\n".
std::string programUsageLine();
// The usage of one command, e.g. "dotmold-cli show [OPTIONS] TEXT".
std::string commandUsage(const CommandInfo& info);

// "dotmold-cli: <problem>", the usage and where to find help; exit status 2.
int programUsageError(std::ostream& err, const std::string& problem);
int commandUsageError(std::ostream& err, const CommandInfo& info, const std::string& problem);

// "dotmold-cli: <message>"; exit status 1.
int commandFailure(std::ostream& err, const std::string& message);

// The options of a parser, one block each: the option and its value's name,
// then its description, whose later lines are indented beneath the first.
std::string optionsHelp(const CLI::App& app);

// The program's help: usage, description, the registry's commands, the
// options of `app`, and its footer.
std::string programHelp(const CLI::App& app, const CommandRegistry& registry);
// A command's help: its usage, description, options and `footer`.
std::string commandHelp(const CLI::App& app, const CommandInfo& info, const std::string& footer);

std::string versionText();

}  // namespace dotmold
