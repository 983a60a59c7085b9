// Linux calls the core makes that emscripten's C library declares but does
// not define.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>

// The module's file system is memory: there are no pages to start writing.
extern "C" int sync_file_range(int, off_t, off_t, unsigned int) { return 0; }

namespace {

// emscripten's C library starts the module with a umask of 0777, so every
// file the core creates would have no permissions at all and could not be
// read back; a process's usual umask instead.
[[maybe_unused]] const mode_t kUsualUmask = ::umask(022);

}  // namespace
