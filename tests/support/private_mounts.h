#pragma once

#include <filesystem>
#include <string>

namespace dotmold::testing {

// Moves this process into a mount namespace of its own, so that the tests can
// mount small file systems (a full device, a read-only one, a tmpfs over
// /proc) and a crashed test leaves nothing mounted. Root gets a plain mount
// namespace; an ordinary user one inside a user namespace of its own, where
// its user and group map to themselves, so the files it makes stay its own.
// Entered once; returns an empty string, or why the namespace cannot be had.
// An ordinary user can enter it only while the process has one thread.
std::string enterPrivateMounts();

// Whether permission bits stop this process: not for root, nor for an
// ordinary user after enterPrivateMounts, whose user namespace gives it every
// capability over its own files.
bool permissionBitsHold();

// Drops every capability of this process (in a child, before it tries what
// permission bits should stop).
void dropCapabilities();

// A tmpfs mounted on a directory, in the private mounts, for the life of the
// object.
class Tmpfs {
  public:
    Tmpfs(const std::filesystem::path& directory, const std::string& options);
    ~Tmpfs();
    Tmpfs(const Tmpfs&) = delete;
    Tmpfs& operator=(const Tmpfs&) = delete;

    // Empty when mounted, else why not.
    const std::string& problem() const { return problem_; }
    bool remountReadOnly();

  private:
    std::filesystem::path directory_;
    std::string problem_;
    bool mounted_ = false;
};

}  // namespace dotmold::testing
