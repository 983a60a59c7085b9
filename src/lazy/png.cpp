// The libpng functions dotmold-cli calls, loaded on first use (see
// lazy_library.h). A function called but missing here makes the linker bind
// libpng at start again, which tests/cli/programs_test.sh reports.
#include <png.h>

#include "lazy/lazy_library.h"

namespace {
dotmold::LazyLibrary png(DOTMOLD_PNG_SONAME);
}

DOTMOLD_LAZY_FUNCTION(png, int, png_image_write_to_memory,
                      (png_imagep image, void* memory, png_alloc_size_t* PNG_RESTRICT bytes,
                       int convert_to_8_bit, const void* buffer, png_int_32 row_stride,
                       const void* colormap),
                      (image, memory, bytes, convert_to_8_bit, buffer, row_stride, colormap))
DOTMOLD_LAZY_FUNCTION(png, void, png_image_free, (png_imagep image), (image))
