#pragma once

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace dotmold {

// Runs dotmold-cli with the arguments after the program name, as one press of
// one command on fresh text boxes. Returns the exit status.
int runCli(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err,
           const std::filesystem::path& executableDirectory);

}  // namespace dotmold
