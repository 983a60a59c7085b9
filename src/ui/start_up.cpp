/*
 * Works out what a starting program prints instead of, or on failing to open, its window: help,
 * version, or one line about the display. The answers are plain strings computed from arguments
 * and environment variables. For a display that fails while Qt starts, a guard swaps in a message
 * handler that stores messages and turns a fatal one into that line and an exit. The store and the
 * earlier handler are statics shared by all guards, so only one guard can be in use at a time.
 */
#include "ui/start_up.h"

#include <QList>
#include <QString>
#include <QtGlobal>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "core/version.h"

namespace dotmold {

namespace {

constexpr const char* kVirtualServerHint = "run it under a virtual X server: xvfb-run dotmold";

std::string helpText() {
    return "Usage: dotmold [--help] [--version] [Qt options]\n"
           "Open the 字模生成 window: Chinese characters and ASCII glyphs become dot-matrix\n"
           "glyph bytes as C source and binary font images for monochrome displays.\n"
           "\n"
           "  --help       display this help and exit\n"
           "  --version    output version information and exit\n"
           "  --workbench  open the workbench 字模工作台 instead: any font, size and\n"
           "               layout, pixel fixes, a mock screen\n"
           "\n"
           "The window needs a display: an X server named by DISPLAY or a Wayland\n"
           "compositor named by WAYLAND_DISPLAY. Without one, run it under a virtual X\n"
           "server (xvfb-run dotmold), or use the command line, dotmold-cli, which gives\n"
           "the same texts and files without a window.\n"
           "\n"
           "Fonts are read from and images written to the programs' own directory; an\n"
           "installed dotmold uses $XDG_DATA_HOME/dotmold (~/.local/share/dotmold).\n"
           "See man dotmold and the README for contact and the home page.\n";
}

std::string versionText() {
    return std::string("dotmold ") + dotmoldVersion() +
           "\nLicense MIT: the MIT License.\n"
           "This is free software: you are free to change and redistribute it.\n"
           "There is NO WARRANTY, to the extent permitted by law.\n";
}

// The Qt platform chosen by -platform (the last one given) or QT_QPA_PLATFORM.
std::string chosenPlatform(const std::vector<std::string>& arguments,
                           const Environment& environment) {
    // A later pair overwrites an earlier one: `-platform xcb -platform offscreen` gives offscreen.
    // The loop stops one short of the end, so a last -platform without a value is ignored.
    std::string platform = environment("QT_QPA_PLATFORM").value_or("");
    for (std::size_t i = 0; i + 1 < arguments.size(); ++i) {
        if (arguments[i] == "-platform" || arguments[i] == "--platform")
            platform = arguments[i + 1];
    }
    return platform;
}

// True only if each name in the list needs a display: "wayland;xcb" does, while "xcb;offscreen"
// does not, since offscreen can start without one. An empty choice leaves the platform to Qt and
// counts as needing a display.
bool needsDisplayServer(const std::string& platform) {
    if (platform.empty()) return true;
    // A list such as "wayland;xcb" names platforms to try in turn.
    std::string_view rest = platform;
    while (!rest.empty()) {
        const std::size_t end = rest.find(';');
        const std::string_view name = rest.substr(0, end);
        // Comparing prefixes also accepts variants such as wayland-egl and names followed by
        // options.
        if (!name.starts_with("xcb") && !name.starts_with("wayland")) return false;
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    }
    return true;
}

// A variable set to an empty string counts as unset.
bool isSet(const Environment& environment, const char* name) {
    const std::optional<std::string> value = environment(name);
    return value && !value->empty();
}

// Qt's messages while the guard lives, passed on when it ends.
struct HeldMessage {
    QtMsgType type;
    QString text;
};
// Qt takes a plain function pointer as its message handler, which cannot carry state, so the list
// and the earlier handler are reached through functions.
QList<HeldMessage>& heldMessages() {
    static QList<HeldMessage> messages;
    return messages;
}
QtMessageHandler& previousHandler() {
    static QtMessageHandler handler = nullptr;
    return handler;
}

void holdMessage(QtMsgType type, const QMessageLogContext& /*context*/, const QString& text) {
    if (type != QtFatalMsg) {
        heldMessages().append({type, text});
        return;
    }
    // The first held message is preferred to the fatal one because it was reported earlier, nearer
    // the cause. simplified() turns its line breaks into spaces and so keeps the output to one
    // line.
    const QString first = heldMessages().isEmpty() ? text : heldMessages().first().text;
    const std::string line = unusableDisplay(processEnvironment, first.simplified().toStdString());
    std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
    // Ends the process before Qt can abort. No destructors run, so the guard does not print the
    // held messages as well.
    std::_Exit(1);
}

}  // namespace

std::optional<std::string> startUpAnswer(const std::vector<std::string>& arguments) {
    for (const std::string& argument : arguments) {
        if (argument == "--") break;
        if (argument == "--help") return helpText();
        if (argument == "--version") return versionText();
    }
    return std::nullopt;
}

std::optional<std::string> processEnvironment(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr) return std::nullopt;
    return std::string(value);
}

std::optional<std::string> missingDisplay(const std::vector<std::string>& arguments,
                                          const Environment& environment) {
    if (!needsDisplayServer(chosenPlatform(arguments, environment))) return std::nullopt;
    if (isSet(environment, "DISPLAY") || isSet(environment, "WAYLAND_DISPLAY")) return std::nullopt;
    return std::string(
               "dotmold: no display for the window: DISPLAY (an X server) and "
               "WAYLAND_DISPLAY are both unset; ") +
           kVirtualServerHint;
}

// With WAYLAND_DISPLAY=wayland-0 and DISPLAY=:0 the line names "WAYLAND_DISPLAY=wayland-0 or
// DISPLAY=:0", then Qt's words in brackets, then the hint.
std::string unusableDisplay(const Environment& environment, const std::string& qtSaid) {
    std::string display;
    if (isSet(environment, "WAYLAND_DISPLAY")) {
        display = "WAYLAND_DISPLAY=" + *environment("WAYLAND_DISPLAY");
    }
    if (isSet(environment, "DISPLAY")) {
        if (!display.empty()) display += " or ";
        display += "DISPLAY=" + *environment("DISPLAY");
    }
    if (display.empty()) display = "its display";
    std::string line = "dotmold: cannot open the window on " + display;
    if (!qtSaid.empty()) line += " (" + qtSaid + ")";
    return line + "; " + kVirtualServerHint;
}

DisplayFailureGuard::DisplayFailureGuard() {
    heldMessages().clear();
    previousHandler() = qInstallMessageHandler(holdMessage);
}

DisplayFailureGuard::~DisplayFailureGuard() {
    // The earlier handler must be back before the messages are sent again, or holdMessage would
    // append to the list during the loop. Their source context was not stored, so they go out with
    // an empty one.
    qInstallMessageHandler(previousHandler());
    for (const HeldMessage& message : heldMessages()) {
        qt_message_output(message.type, QMessageLogContext(), message.text);
    }
    heldMessages().clear();
}

}  // namespace dotmold
