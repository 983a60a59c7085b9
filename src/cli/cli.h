#pragma once

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace dotmold {

// Gives the application directory to use when --dir names none; asked at most
// once, and only then.
using DirectoryDefault = std::function<std::filesystem::path()>;

// Runs dotmold-cli with the arguments after the program name, as one press of
// one command on fresh text boxes. Returns the exit status.
int runCli(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err,
           const DirectoryDefault& defaultDirectory);

// The same with a fixed default directory.
int runCli(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err,
           const std::filesystem::path& defaultDirectory);

}  // namespace dotmold
