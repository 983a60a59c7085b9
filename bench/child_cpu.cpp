// Runs one command with its output and messages discarded and prints the CPU
// time its process took (user and system, in microseconds), which a busy
// machine moves far less than the wall clock: a process of two milliseconds
// waits longer for a core than it runs when other builds hold them all.
// Standard input is the command's. Exits 1 when the command cannot start or
// fails.
// Usage: child_cpu [-C DIR] COMMAND [ARGUMENT]...
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

extern char** environ;

int main(int argc, char** argv) {
    int first = 1;
    if (argc > 2 && std::strcmp(argv[1], "-C") == 0) {
        if (::chdir(argv[2]) != 0) {
            std::perror(argv[2]);
            return 1;
        }
        first = 3;
    }
    if (first >= argc) {
        std::fprintf(stderr, "usage: child_cpu [-C DIR] COMMAND [ARGUMENT]...\n");
        return 1;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    const int error = posix_spawnp(&child, argv[first], &actions, nullptr, argv + first, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
        std::fprintf(stderr, "child_cpu: cannot run %s: %s\n", argv[first], std::strerror(error));
        return 1;
    }
    int status = 0;
    rusage usage{};
    if (::wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "child_cpu: %s failed\n", argv[first]);
        return 1;
    }
    const auto micros = [](const timeval& t) {
        return static_cast<long long>(t.tv_sec) * 1000000 + t.tv_usec;
    };
    std::printf("%lld\n", micros(usage.ru_utime) + micros(usage.ru_stime));
    return 0;
}
