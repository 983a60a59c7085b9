// The page draws glyphs on a canvas; it writes no PNG files.
#include "inspect/png_writer.h"

namespace dotmold {

Expected<std::vector<std::uint8_t>> encodePng(const GrayImage&) {
    return Expected<std::vector<std::uint8_t>>::failure("the page writes no PNG files");
}

Status writePng(const std::string& path, const GrayImage&) {
    return Status::failure("cannot write " + path + ": the page writes no PNG files");
}

}  // namespace dotmold
