// Starts a program and reports, in microseconds, how long it took until its
// first top-level window was mapped on the X server, or until that window
// received its first drawing (its first frame, seen through the DAMAGE
// extension); then ends the program.
//
// Usage: first_frame map|frame PROGRAM [ARGUMENT]...
// Prints one number on standard output. Needs DISPLAY and an X server without
// a window manager (Xvfb), where top-level windows are children of the root.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>

namespace {

using Clock = std::chrono::steady_clock;

struct EventDeleter {
    void operator()(xcb_generic_event_t* event) const { std::free(event); }
};
using Event = std::unique_ptr<xcb_generic_event_t, EventDeleter>;

[[noreturn]] void fail(const char* message) {
    std::fprintf(stderr, "first_frame: %s\n", message);
    std::exit(1);
}

void endProgram(pid_t child) {
    ::kill(child, SIGTERM);
    int status = 0;
    ::waitpid(child, &status, 0);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3 || (std::strcmp(argv[1], "map") != 0 && std::strcmp(argv[1], "frame") != 0)) {
        fail("usage: first_frame map|frame PROGRAM [ARGUMENT]...");
    }
    const bool untilFrame = std::strcmp(argv[1], "frame") == 0;

    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) fail("cannot connect to the X server");
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const xcb_query_extension_reply_t* damage = xcb_get_extension_data(connection, &xcb_damage_id);
    if (!damage || !damage->present) fail("the X server has no DAMAGE extension");
    std::free(xcb_damage_query_version_reply(connection, xcb_damage_query_version(connection, 1, 1),
                                             nullptr));
    const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection, screen->root, XCB_CW_EVENT_MASK, &mask);
    // Round trip: the server watches the root before the program starts.
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));

    const Clock::time_point start = Clock::now();
    const pid_t child = ::fork();
    if (child < 0) fail("cannot fork");
    if (child == 0) {
        ::close(xcb_get_file_descriptor(connection));
        ::execvp(argv[2], argv + 2);
        std::perror(argv[2]);
        std::_Exit(127);
    }
    ::alarm(30);  // a program that never shows a window ends the measurement

    std::set<xcb_window_t> mapped;
    for (;;) {
        Event event(xcb_wait_for_event(connection));
        if (!event) {
            endProgram(child);
            fail("lost the X server");
        }
        const Clock::time_point now = Clock::now();
        const std::uint8_t type = event->response_type & 0x7F;
        xcb_window_t window = XCB_NONE;
        bool done = false;
        if (type == XCB_CREATE_NOTIFY) {
            const auto* created = reinterpret_cast<xcb_create_notify_event_t*>(event.get());
            xcb_damage_create(connection, xcb_generate_id(connection), created->window,
                              XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
            xcb_flush(connection);
        } else if (type == XCB_MAP_NOTIFY) {
            window = reinterpret_cast<xcb_map_notify_event_t*>(event.get())->window;
            mapped.insert(window);
            done = !untilFrame;
        } else if (type == damage->first_event + XCB_DAMAGE_NOTIFY) {
            window = reinterpret_cast<xcb_damage_notify_event_t*>(event.get())->drawable;
            done = untilFrame && mapped.count(window) > 0;
        }
        int status = 0;
        if (::waitpid(child, &status, WNOHANG) == child) fail("the program ended early");
        if (done) {
            endProgram(child);
            const auto us = std::chrono::duration_cast<std::chrono::microseconds>(now - start);
            std::printf("%lld\n", static_cast<long long>(us.count()));
            xcb_disconnect(connection);
            return 0;
        }
    }
}
