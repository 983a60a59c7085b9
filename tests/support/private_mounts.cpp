/*
 * Puts the test process into its own mount namespace and mounts tmpfs file systems there. Each
 * Tmpfs enters the namespace through enterPrivateMounts first, and failures travel back as text
 * instead of exceptions.
 */
#include "support/private_mounts.h"

#include <fcntl.h>
#include <linux/capability.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace dotmold::testing {

namespace {

// Set once the user and group maps are written; permissionBitsHold reads it.
bool enteredUserNamespace = false;

// Reads errno, so call it straight after the step that failed.
std::string reasonFor(const char* step) { return std::string(step) + ": " + std::strerror(errno); }

bool writeProcFile(const char* path, const std::string& text) {
    const int file = ::open(path, O_WRONLY | O_CLOEXEC);
    if (file < 0) return false;
    // A partial write counts as failure, since the kernel takes an ID map in a single write.
    const bool written =
        ::write(file, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::close(file);
    return written;
}

std::string enterNamespaces() {
    if (::geteuid() == 0) {
        if (::unshare(CLONE_NEWNS) != 0) return reasonFor("no mount namespace");
    } else {
        // Read before unshare, because an unmapped user would see the overflow ID instead.
        const std::string user = std::to_string(::geteuid());
        const std::string group = std::to_string(::getegid());
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
            return reasonFor("no user and mount namespace for an ordinary user");
        // An ordinary user may write gid_map only after setgroups is denied. For user 1000 the map
        // is "1000 1000 1": ID inside, ID outside, count.
        if (!writeProcFile("/proc/self/setgroups", "deny") ||
            !writeProcFile("/proc/self/uid_map", user + " " + user + " 1") ||
            !writeProcFile("/proc/self/gid_map", group + " " + group + " 1"))
            return reasonFor("cannot map the user into its namespace");
        enteredUserNamespace = true;
    }
    // The new namespace copies each mount's propagation, so without this step root's later mounts
    // could spread outside.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return reasonFor("cannot make the mounts private");
    return {};
}

}  // namespace

std::string enterPrivateMounts() {
    // The static runs the entry once; later callers get the same result, a failure included.
    static const std::string problem = enterNamespaces();
    return problem;
}

bool permissionBitsHold() { return ::geteuid() != 0 && !enteredUserNamespace; }

void dropCapabilities() {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    // Version 3 splits each capability set into 32-bit halves, hence an array; zeros clear all
    // sets.
    __user_cap_data_struct none[_LINUX_CAPABILITY_U32S_3] = {};
    ::syscall(SYS_capset, &header, none);
}

Tmpfs::Tmpfs(const std::filesystem::path& directory, const std::string& options)
    : directory_(directory) {
    problem_ = enterPrivateMounts();
    if (!problem_.empty()) return;
    if (::mount("tmpfs", directory.c_str(), "tmpfs", 0, options.c_str()) != 0) {
        problem_ = reasonFor("cannot mount a tmpfs");
        return;
    }
    mounted_ = true;
}

Tmpfs::~Tmpfs() {
    // MNT_DETACH unmounts even while files there are still open.
    if (mounted_) ::umount2(directory_.c_str(), MNT_DETACH);
}

bool Tmpfs::remountReadOnly() {
    if (::mount(nullptr, directory_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0) {
        return true;
    }
    problem_ = reasonFor("cannot remount read-only");
    return false;
}

}  // namespace dotmold::testing
