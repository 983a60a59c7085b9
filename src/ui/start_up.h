#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace dotmold {

// What the window's program prints for --help and --version, which act where
// they stand, as GNU programs do: the first of them decides. Nothing when the
// arguments hold neither (before a "--").
std::optional<std::string> startUpAnswer(const std::vector<std::string>& arguments);

// Reads an environment variable; nothing when it is unset.
using Environment = std::function<std::optional<std::string>(const char* name)>;
std::optional<std::string> processEnvironment(const char* name);

// The one line to print instead of opening the window when it would go to an
// X server or a Wayland compositor and no variable names one. Nothing when a
// display is named, or when another Qt platform (offscreen, vnc, ...) is chosen
// by QT_QPA_PLATFORM or -platform.
std::optional<std::string> missingDisplay(const std::vector<std::string>& arguments,
                                          const Environment& environment);

// The line for a display that is named but cannot be opened; `qtSaid` is what
// Qt reported first, if anything.
std::string unusableDisplay(const Environment& environment, const std::string& qtSaid);

// While it lives, Qt's messages are held back, and a fatal one (Qt aborts when
// it cannot open its platform, e.g. an X server that does not answer) prints
// unusableDisplay's line and ends the program with status 1 instead. When it
// ends, the messages held back are passed on.
class DisplayFailureGuard {
  public:
    DisplayFailureGuard();
    ~DisplayFailureGuard();
    DisplayFailureGuard(const DisplayFailureGuard&) = delete;
    DisplayFailureGuard& operator=(const DisplayFailureGuard&) = delete;
};

}  // namespace dotmold
