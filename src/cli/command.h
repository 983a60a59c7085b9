#pragma once

#include <filesystem>
#include <functional>
#include <istream>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/common_options.h"
#include "cli/paths.h"

namespace CLI {
class App;
}

namespace dotmold {

// Which libraries a command's code links, each set holding the one before.
// dotmold-cli links every command but those that read pictures (it loads
// FreeType, fontconfig and libpng only when a command first calls them). Only
// commands that read pictures load QtGui: their program is
// dotmold-cli-pictures, to which dotmold-cli hands them.
enum class Links { CoreOnly, HeavyLibraries, Pictures };

// What help, "did you mean" and the manual page know of a command.
struct CommandInfo {
    std::string_view name;
    std::string_view operands;  // e.g. "TEXT", "[FILE|-]"; empty when it takes none
    std::string_view summary;   // one line for the list of commands
    Links links = Links::CoreOnly;
    // A press of one of the window's buttons: it takes dotmold-cli's own
    // options after its name too, and its usage is the program's.
    bool press = false;
    // It writes C source, so --style, --name, --static and --header suit it.
    bool writesSource = false;
    // It writes image files, so --ascii-names suits it.
    bool writesImages = false;
};

// What a command runs with once its arguments are parsed.
struct CommandRun {
    // The options given before the command name (its own options may override them).
    const GlobalOptions& global;
    std::vector<std::string> operands;
    std::istream& in;
    std::ostream& out;
    std::ostream& err;
    // The application directory to use when no --dir names one; asked at most once.
    const DirectoryDefault& defaultDirectory;
};

// One command of dotmold-cli. A command declares its options on its own
// CLI11 parser, then runs once they are parsed. Returns the exit status.
// A press (CommandInfo::press) with nothing after its name has nothing to
// parse: it runs without addOptions, with the options before its name.
class Command {
  public:
    virtual ~Command() = default;
    virtual void addOptions(CLI::App& app) = 0;
    virtual int run(CommandRun& run) = 0;
    // What its help shows after the options (tables, examples): built only
    // when help is asked for, not at each run.
    virtual std::string helpFooter() const { return {}; }
};

using CommandFactory = std::unique_ptr<Command> (*)();

}  // namespace dotmold
