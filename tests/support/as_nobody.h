#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <string>

#include "support/private_mounts.h"

namespace dotmold::testing {

// Runs `body` in a child process as the user nobody, where permission bits
// hold also for a test run by root. Returns the child's exit status, or -1
// with `problem` set when the child could not drop its privileges.
inline int runAsNobody(const std::function<int()>& body, std::string& problem) {
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) {
        problem = std::strerror(errno);
        return -1;
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeEnds[0]);
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) {
            const int error = errno;
            (void)!::write(pipeEnds[1], &error, sizeof error);
            ::_exit(100);
        }
        ::close(pipeEnds[1]);
        ::_exit(body());
    }
    ::close(pipeEnds[1]);
    int error = 0;
    const bool failed = ::read(pipeEnds[0], &error, sizeof error) == sizeof error;
    ::close(pipeEnds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (failed) {
        problem = std::string("cannot become the user nobody: ") + std::strerror(error);
        return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Runs `body` in a child process where permission bits hold: as the user
// nobody when the test runs as root, who is not stopped by them, and as the
// test's own user otherwise. Returns the child's exit status, or -1 with
// `problem` set when root's child could not drop its privileges.
inline int runWherePermissionsHold(const std::function<int()>& body, std::string& problem) {
    if (::geteuid() == 0) return runAsNobody(body, problem);
    const pid_t child = ::fork();
    if (child < 0) {
        problem = std::strerror(errno);
        return -1;
    }
    if (child == 0) {
        dropCapabilities();  // those a user namespace of an earlier test gave
        ::_exit(body());
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace dotmold::testing
