/*
 * Takes the program's arguments from the raw list to an exit status. runCli splits the arguments,
 * parses the program's own options unless the command name comes first, and answers help and
 * version itself. Otherwise runNamedCommand looks the name up in the registry and either hands the
 * whole run off, when the entry has no maker, or calls runCommand. That builds a second parser for
 * the command, parses what follows the name and runs it. ArgumentLayout carries the positions and
 * requests found by a scan from one step to the next.
 */
#include "cli/cli.h"

#include <CLI/CLI.hpp>
#include <memory>

#include "cli/argument_parser.h"
#include "cli/command_registry.h"
#include "cli/exit_status.h"
#include "cli/order_option.h"
#include "cli/output_options.h"
#include "cli/output_text.h"
#include "cli/usage.h"

namespace dotmold {

namespace {

const char* const kProgramDescription =
    "Turn Chinese characters and ASCII glyphs into dot-matrix glyph bytes as C source\n"
    "and binary font images, exactly as the dotmold window does.";

std::string programFooter() {
    return std::string(kControllerOrdersHelp) + "\n" + kStructIndexHelp +
           "Standard output receives the text of the result box (CR LF line breaks, no\n"
           "added newline), standard error the lines added to the status box. On a bad\n"
           "input or a failure the message goes to standard error and the exit status is 1;\n"
           "a usage error gives exit status 2.\n\n"
           "Example:\n"
           "  dotmold-cli --vertical --byte-reverse single 中文 > glyphs.c\n";
}

std::unique_ptr<CLI::App> newParser(const std::string& name) {
    // The description starts empty; the program's parser sets its own afterwards, and a command
    // may do so in addOptions.
    auto app = std::make_unique<CLI::App>("", name);
    app->set_help_flag();  // --help and --version are taken before CLI11 reads the arguments
    app->allow_extras();   // unknown options and operands are reported as dotmold words them
    return app;
}

void addHelpFlag(CLI::App& app) {
    app.add_flag("-h,--help")->description("show this help and exit");
}

// dotmold-cli's own options, before the command name.
struct ProgramParser {
    // Members are built in the order they are declared and `options` is made from *app, so `app`
    // must stay first. It is also destroyed last.
    std::unique_ptr<CLI::App> app = newParser(kProgramName);
    std::unique_ptr<GlobalOptionSet> options = std::make_unique<GlobalOptionSet>(*app);

    ProgramParser() {
        app->description(kProgramDescription);
        app->footer(programFooter());
        addHelpFlag(*app);
        app->add_flag("--version")->description("show the version and exit");
    }
};

int printText(const CliEnvironment& environment, const std::string& text, Encoding encoding) {
    const Expected<std::string> encoded = encodeOutput(text, encoding);
    // Text that cannot be put in the chosen encoding is printed as it is, so help still appears
    // instead of an error.
    return writeResult(environment.out, environment.err, encoded ? *encoded : text);
}

std::string unknownCommand(const CommandRegistry& registry, const std::string& name) {
    std::string problem = "unknown command '" + name + "'";
    // The registry may find no name close enough, and then the message ends without a suggestion.
    if (const auto nearest = registry.nearest(name)) {
        problem += "; did you mean '" + std::string(*nearest) + "'?";
    }
    return problem;
}

// The command's own arguments: a "--" before its name still ends the options.
std::vector<std::string> commandArguments(const std::vector<std::string>& arguments,
                                          const ArgumentLayout& layout) {
    // The layout must hold a first operand, as it is used without a test; runCli makes sure of
    // that on both of its ways here.
    const std::size_t name = *layout.firstOperand;
    std::vector<std::string> own(arguments.begin() + static_cast<long>(name) + 1, arguments.end());
    // For `-- single -x` the arguments after the name are just `-x`. With the marker put back they
    // become `-- -x`, so the command's parser takes `-x` as an operand and not as an option.
    if (layout.end < name) own.insert(own.begin(), "--");
    return own;
}

int runCommand(const CommandEntry& entry, const GlobalOptions& global,
               const std::vector<std::string>& arguments, const CliEnvironment& environment) {
    const std::unique_ptr<Command> command = entry.make();
    if (entry.info.press && arguments.empty()) {
        // Its parser would hold the program's options again and find none given.
        CommandRun run{global,          {},
                       environment.in,  environment.out,
                       environment.err, environment.defaultDirectory};
        return command->run(run);
    }
    auto app = newParser(std::string(kProgramName) + " " + std::string(entry.info.name));
    // The options are registered before the scan, which needs the finished parser, and before
    // run(), which reads the values that parsing has filled in.
    command->addOptions(*app);
    addHelpFlag(*app);
    const ArgumentLayout layout = scanArguments(*app, arguments, false);
    const std::string name = entry.info.press ? std::string() : std::string(entry.info.name);
    Expected<std::vector<std::string>> operands = parseWith(*app, arguments, layout, name);
    // A parsing error is tested ahead of the help and version requests, so it wins when both are
    // present.
    if (!operands) return commandUsageError(environment.err, entry.info, operands.message());
    if (layout.request == Request::Help) {
        return printText(environment, commandHelp(*app, entry.info, command->helpFooter()),
                         global.outputEncoding);
    }
    if (layout.request == Request::Version) {
        return printText(environment, versionText(), global.outputEncoding);
    }
    CommandRun run{global,          std::move(*operands), environment.in,
                   environment.out, environment.err,      environment.defaultDirectory};
    return command->run(run);
}

// Runs the command whose name is arguments[*layout.firstOperand].
int runNamedCommand(const std::vector<std::string>& arguments, const ArgumentLayout& layout,
                    const GlobalOptions& global, const CliEnvironment& environment) {
    const std::string& name = arguments[*layout.firstOperand];
    const CommandEntry* entry = environment.commands.find(name);
    if (!entry)
        return programUsageError(environment.err, unknownCommand(environment.commands, name));
    // An entry without a maker is known by name but cannot be run in this process. Its links tell
    // handOff what the command needs, and the value returned becomes the exit status.
    if (!entry->make) {
        if (!environment.handOff)
            return commandFailure(environment.err, "cannot run '" + name + "' here");
        // Flushed first, so text already buffered here comes out ahead of anything the hand-off
        // writes.
        environment.out.flush();
        environment.err.flush();
        return environment.handOff(entry->info.links);
    }
    return runCommand(*entry, global, commandArguments(arguments, layout), environment);
}

}  // namespace

int runCli(const std::vector<std::string>& rawArguments, const CliEnvironment& environment) {
    // Done before anything else, because each index in the layout counts in the split list and not
    // in the raw one.
    const std::vector<std::string> arguments = splitEmptyValues(rawArguments);
    if (!arguments.empty() && !looksLikeOption(arguments[0])) {
        // The command name comes first (--help, --version and "--" look like
        // options): none of the program's own options is given, so its parser,
        // much of a small job's work, is not built.
        ArgumentLayout layout;
        // With the name at index 0 nothing can come before it, so commandArguments puts no "--"
        // back. The remaining fields keep their defaults.
        layout.firstOperand = 0;
        return runNamedCommand(arguments, layout, GlobalOptions{}, environment);
    }
    ProgramParser parser;
    // Both pointers borrow from `parser`, which stays alive until this function returns.
    CLI::App* const app = parser.app.get();
    const GlobalOptionSet* const options = parser.options.get();

    const ArgumentLayout layout = scanArguments(*app, arguments, true);
    const Expected<std::vector<std::string>> operands = parseWith(*app, arguments, layout);
    if (!operands) return programUsageError(environment.err, operands.message());
    GlobalOptions global;
    // Collected before help and version are answered, because both are printed in the output
    // encoding chosen here. A bad option value is therefore a usage error even beside --help.
    if (Status collected = options->collect(global); !collected.ok()) {
        return programUsageError(environment.err, collected.message());
    }
    if (layout.request == Request::Help) {
        return printText(environment, programHelp(*app, environment.commands),
                         global.outputEncoding);
    }
    if (layout.request == Request::Version) {
        return printText(environment, versionText(), global.outputEncoding);
    }
    // Tested after help and version, which need no command, and before runNamedCommand, which uses
    // the operand's index unchecked.
    if (!layout.firstOperand) return programUsageError(environment.err, "no command given");
    return runNamedCommand(arguments, layout, global, environment);
}

}  // namespace dotmold
