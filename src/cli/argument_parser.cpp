/*
 * Prepares command-line arguments for CLI11 and turns its outcome into operands or one message.
 * scanArguments finds where a parser's share ends, and parseWith then needs that layout with the
 * very same argument vector, since `end` is an index into it. splitEmptyValues changes the number
 * of arguments, so it has to run before the scan.
 */
#include "cli/argument_parser.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cctype>

#include "cli/nearest_name.h"

namespace dotmold {

namespace {

// Says whether the next argument belongs to this option. "--size=8" already carries its value, and
// an unknown option claims nothing, so what follows it is scanned on its own.
bool takesValue(const CLI::App& app, const std::string& argument) {
    if (argument.find('=') != std::string::npos) return false;
    const CLI::Option* option = app.get_option_no_throw(argument);
    return option != nullptr && option->get_items_expected_min() > 0;
}

Request requestOf(const std::string& argument) {
    if (argument == "--help" || argument == "-h") return Request::Help;
    if (argument == "--version") return Request::Version;
    return Request::Run;
}

std::string problemOf(const CLI::ParseError& error) {
    const std::string what = error.what();
    // The text up to the first colon is taken as the option's name: "--size: ..." becomes "option
    // --size needs a value".
    if (error.get_name() == "ArgumentMismatch") {
        return "option " + what.substr(0, what.find(':')) + " needs a value";
    }
    return what;
}

// "; did you mean '--vertical'?" for "--verticle" (or "--verticle=1"), from
// the long options the parser knows.
std::string suggestionFor(const CLI::App& app, const std::string& unknown) {
    const std::string name = unknown.substr(0, unknown.find('='));
    if (!name.starts_with("--")) return {};
    // The candidates and the nearest name are views into these strings, so `known` must be filled
    // before the views are made and must outlive them.
    std::vector<std::string> known;
    for (const CLI::Option* option : app.get_options()) {
        for (const std::string& longName : option->get_lnames()) known.push_back("--" + longName);
    }
    const std::vector<std::string_view> candidates(known.begin(), known.end());
    const auto nearest = nearestName(name, candidates);
    return nearest ? "; did you mean '" + std::string(*nearest) + "'?" : std::string();
}

}  // namespace

bool looksLikeOption(const std::string& argument) {
    if (argument.size() < 2 || argument[0] != '-') return false;
    // The cast matters because isdigit is undefined for a negative char, which a non-ASCII byte
    // can be. "--" counts as an option here, so scanArguments tests for it first.
    return !std::isdigit(static_cast<unsigned char>(argument[1])) && argument[1] != '.';
}

std::vector<std::string> splitEmptyValues(const std::vector<std::string>& arguments) {
    std::vector<std::string> split;
    bool endOfOptions = false;
    for (const std::string& argument : arguments) {
        // Only a lone '=' at the very end counts: "--a=" is split, while "--=" and "--a=b=" stay
        // whole, as does everything after "--".
        if (!endOfOptions && argument.starts_with("--") && argument.size() > 3 &&
            argument.back() == '=' && argument.find('=') == argument.size() - 1) {
            split.push_back(argument.substr(0, argument.size() - 1));
            split.emplace_back();
            continue;
        }
        endOfOptions = endOfOptions || argument == "--";
        split.push_back(argument);
    }
    return split;
}

ArgumentLayout scanArguments(const CLI::App& app, const std::vector<std::string>& arguments,
                             bool stopAtOperand) {
    ArgumentLayout layout;
    layout.end = arguments.size();
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--") {
            layout.end = i;
            // With `stopAtOperand` the argument after "--" is the first operand, even if it begins
            // with '-'. A trailing "--" leaves no operands in either case.
            if (stopAtOperand && i + 1 < arguments.size()) {
                layout.firstOperand = i + 1;
            } else {
                layout.endOfOptionsOperands.assign(arguments.begin() + static_cast<long>(i) + 1,
                                                   arguments.end());
            }
            return layout;
        }
        if (const Request request = requestOf(argument); request != Request::Run) {
            layout.request = request;
            layout.end = i;
            return layout;
        }
        if (!looksLikeOption(argument)) {
            if (stopAtOperand) {
                layout.end = i;
                layout.firstOperand = i;
                return layout;
            }
            continue;
        }
        // Skipping the value keeps "--out --help" from being read as a request for help when --out
        // takes a value. If the value is missing at the end, the loop just stops and CLI11 gets to
        // report it.
        if (takesValue(app, argument)) ++i;
    }
    return layout;
}

Expected<std::vector<std::string>> parseWith(CLI::App& app,
                                             const std::vector<std::string>& arguments,
                                             const ArgumentLayout& layout,
                                             const std::string& command) {
    // CLI11 reads its arguments from the back.
    std::vector<std::string> reversed(arguments.begin(),
                                      arguments.begin() + static_cast<long>(layout.end));
    std::reverse(reversed.begin(), reversed.end());
    try {
        app.parse(reversed);
    } catch (const CLI::ParseError& error) {
        return Expected<std::vector<std::string>>::failure(problemOf(error));
    }
    std::vector<std::string> operands;
    // CLI11 fills remaining() only when the app allows extras; otherwise parse throws on them.
    // Unknown options and operands arrive here mixed, and looksLikeOption tells them apart, so
    // "-1" is kept as an operand.
    for (const std::string& extra : app.remaining()) {
        if (looksLikeOption(extra)) {
            return Expected<std::vector<std::string>>::failure(
                "unknown option '" + extra + "'" + (command.empty() ? "" : " for " + command) +
                suggestionFor(app, extra));
        }
        operands.push_back(extra);
    }
    // These skip the option test above, so "-x" after "--" is an operand.
    operands.insert(operands.end(), layout.endOfOptionsOperands.begin(),
                    layout.endOfOptionsOperands.end());
    return operands;
}

}  // namespace dotmold
