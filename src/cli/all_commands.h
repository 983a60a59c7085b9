#pragma once

namespace dotmold {

class CommandRegistry;

// Every command, linked: the registry of dotmold-cli-pictures and of the tests.
const CommandRegistry& allCommands();

}  // namespace dotmold
