/*
 * Opens a shared library on first need and looks its functions up by name; any failure ends the
 * program, so callers never receive a null address.
 */
#include "lazy/lazy_library.h"

#include <dlfcn.h>
#include <errno.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>

namespace dotmold {

namespace {

[[noreturn]] void cannotGoOn(const std::string& message) {
    // _Exit flushes no stdio buffers and runs no exit handlers, so output already printed is
    // pushed out first.
    std::fflush(stdout);
    std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, message.c_str());
    std::_Exit(EXIT_FAILURE);
}

}  // namespace

void* LazyLibrary::handle() {
    // font-image's threads may call the first functions at once.
    static std::mutex lock;
    const std::lock_guard<std::mutex> held(lock);
    // Tested under the lock, so threads arriving together open the library once. It is never
    // closed, which keeps the stored function addresses valid.
    if (handle_ == nullptr) {
        handle_ = ::dlopen(soname_, RTLD_NOW | RTLD_LOCAL);
        if (handle_ == nullptr) {
            const char* reason = ::dlerror();
            cannotGoOn("cannot load the shared library " + std::string(soname_) +
                       ", which this command needs (" + (reason ? reason : "not found") +
                       "): install the package that holds it");
        }
    }
    return handle_;
}

void* LazyLibrary::function(const char* name) {
    void* found = ::dlsym(handle(), name);
    if (found == nullptr) {
        cannotGoOn("the shared library " + std::string(soname_) + " has no function " + name +
                   ": install the version this program was built with");
    }
    return found;
}

}  // namespace dotmold
