// Linux calls the core makes that emscripten's C library declares but does
// not define.
#include <fcntl.h>
#include <sys/types.h>

// The module's file system is memory: there are no pages to start writing.
extern "C" int sync_file_range(int, off_t, off_t, unsigned int) { return 0; }
