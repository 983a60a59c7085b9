#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "core/expected.h"

namespace CLI {
class App;
}

namespace dotmold {

// Where --help or --version stood: as GNU programs do, they act where they
// stand, and what follows them is not looked at.
enum class Request { Run, Help, Version };

// How one parser's share of the arguments is laid out before CLI11 reads it.
struct ArgumentLayout {
    Request request = Request::Run;
    std::size_t end = 0;  // the arguments CLI11 reads: [0, end)
    // The first operand, when the scan stops there (at a command name).
    std::optional<std::size_t> firstOperand;
    // Operands after "--", which CLI11 does not see.
    std::vector<std::string> endOfOptionsOperands;
};

// Whether an argument is an option: it begins with '-' and is more than "-".
// No option begins with a digit or a point, so "-1" and "-.5" are operands.
bool looksLikeOption(const std::string& argument);

// Scans `arguments` with the options `app` knows: stops at --help, -h or
// --version, at "--" (taking what follows as operands) and, when
// `stopAtOperand`, at the first operand. An option's separate value is never
// taken for an operand or a request.
ArgumentLayout scanArguments(const CLI::App& app, const std::vector<std::string>& arguments,
                             bool stopAtOperand);

// Parses arguments[0, end) with `app` and returns the operands among them (in
// order) followed by `endOfOptionsOperands`. A failure names the problem:
// an unknown option (` for NAME` added when `command` is given) or an option
// without its value.
Expected<std::vector<std::string>> parseWith(CLI::App& app,
                                             const std::vector<std::string>& arguments,
                                             const ArgumentLayout& layout,
                                             const std::string& command = {});

// "--name=" becomes "--name" and an empty argument, which CLI11 would
// otherwise give the next argument as value.
std::vector<std::string> splitEmptyValues(const std::vector<std::string>& arguments);

}  // namespace dotmold
