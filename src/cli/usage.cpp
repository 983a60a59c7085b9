/*
 * Builds the usage lines, help pages and error messages shared by the program and its commands,
 * reading options from the CLI11 app and commands from the registry. The help functions only
 * return text. The error functions write to the given stream and return the exit status, so a
 * caller can report and leave in one statement. Options and commands are laid out by the same
 * entryList, which keeps their columns alike.
 */
#include "cli/usage.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <sstream>

#include "cli/command_registry.h"
#include "cli/exit_status.h"
#include "cli/output_text.h"
#include "core/version.h"

namespace dotmold {

namespace {

constexpr std::size_t kNarrowestLeftColumn = 14;

// "--dir DIR", "--plain".
std::string optionHead(const CLI::Option& option) {
    std::string head;
    for (const std::string& name : option.get_lnames()) {
        head += (head.empty() ? "--" : ", --") + name;
    }
    if (head.empty()) {
        for (const std::string& name : option.get_snames())
            head += (head.empty() ? "-" : ", -") + name;
    }
    // Flags expect no value and get no type name, which is why "--plain" stands alone and "--dir
    // DIR" does not.
    if (option.get_items_expected_min() > 0) head += " " + option.get_type_name();
    return head;
}

// The first line continues after the head already in text, so only later lines are indented. An
// empty description yields no line at all, and the final test still ends the entry with a newline.
void appendIndented(std::string& text, const std::string& description, std::size_t indent) {
    std::istringstream lines(description);
    std::string line;
    bool first = true;
    while (std::getline(lines, line)) {
        if (!first) text += std::string(indent, ' ');
        text += line + "\n";
        first = false;
    }
    if (first) text += "\n";
}

// The left column is the longest head plus a gap of 2, but at least kNarrowestLeftColumn. Heads of
// 5 and 20 characters give a width of 22, padded by 17 and 2 spaces; with the leading 2,
// descriptions start at column 24, the indent used for their further lines.
std::string entryList(const std::vector<std::pair<std::string, std::string>>& entries) {
    std::size_t width = kNarrowestLeftColumn;
    for (const auto& [head, description] : entries) width = std::max(width, head.size() + 2);
    std::string text;
    for (const auto& [head, description] : entries) {
        text += "  " + head + std::string(width - head.size(), ' ');
        appendIndented(text, description, width + 2);
    }
    return text;
}

std::string footer(const std::string& text) { return text.empty() ? "" : "\n" + text; }

}  // namespace

std::string programUsageLine() {
    return std::string("Usage: ") + kProgramName + " [OPTIONS] COMMAND [TEXT]\n";
}

std::string commandUsage(const CommandInfo& info) {
    const std::string operands = info.operands.empty() ? "" : " " + std::string(info.operands);
    // Press commands take the program's options, which come before the command name; other
    // commands have options of their own after it.
    if (info.press)
        return std::string(kProgramName) + " [OPTIONS] " + std::string(info.name) + operands;
    return std::string(kProgramName) + " " + std::string(info.name) + " [OPTIONS]" + operands;
}

int programUsageError(std::ostream& err, const std::string& problem) {
    err << kProgramName << ": " << problem << "\n"
        << programUsageLine() << "Try '" << kProgramName << " --help' for more information.\n";
    return kExitUsage;
}

int commandUsageError(std::ostream& err, const CommandInfo& info, const std::string& problem) {
    // For a press command the hint must lead to the program's help, where its options are listed,
    // not to a help page of the command.
    if (info.press) return programUsageError(err, problem);
    err << kProgramName << ": " << problem << "\n"
        << "Usage: " << commandUsage(info) << "\n"
        << "Try '" << kProgramName << " " << info.name << " --help' for more information.\n";
    return kExitUsage;
}

int commandFailure(std::ostream& err, const std::string& message) {
    err << kProgramName << ": " << message << "\n";
    return kExitFailure;
}

std::string optionsHelp(const CLI::App& app) {
    std::vector<std::pair<std::string, std::string>> entries;
    for (const CLI::Option* option : app.get_options()) {
        if (!option->nonpositional()) continue;
        entries.emplace_back(optionHead(*option), option->get_description());
    }
    return entryList(entries);
}

std::string programHelp(const CLI::App& app, const CommandRegistry& registry) {
    std::vector<std::pair<std::string, std::string>> commands;
    for (const CommandEntry& entry : registry.entries()) {
        std::string head(entry.info.name);
        if (!entry.info.operands.empty()) head += " " + std::string(entry.info.operands);
        std::string summary(entry.info.summary);
        if (!entry.info.press) summary += " (see '" + std::string(entry.info.name) + " --help')";
        commands.emplace_back(head, summary);
    }
    return programUsageLine() + app.get_description() + "\n\nCommands:\n" + entryList(commands) +
           "\nOptions (replayed as clicks on the window's options, in the order given):\n" +
           optionsHelp(app) + footer(app.get_footer());
}

std::string commandHelp(const CLI::App& app, const CommandInfo& info, const std::string& text) {
    return "Usage: " + commandUsage(info) + "\n" + app.get_description() + "\n\nOptions:\n" +
           optionsHelp(app) + footer(text);
}

std::string versionText() {
    return std::string(kProgramName) + " (dotmold) " + dotmoldVersion() +
           "\nLicense MIT: the MIT License.\n"
           "This is free software: you are free to change and redistribute it.\n"
           "There is NO WARRANTY, to the extent permitted by law.\n";
}

}  // namespace dotmold
