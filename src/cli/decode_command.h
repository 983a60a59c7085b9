#pragma once

#include <filesystem>
#include <istream>
#include <ostream>
#include <string>
#include <vector>

namespace dotmold {

// `dotmold-cli decode [OPTIONS] [FILE|-]`: reads glyph bytes (C source as
// dotmold writes it, or an image file) and draws each glyph as a display
// reading the bytes in the order given by --order would show it. `arguments`
// are those after "decode"; `in` is read when FILE is "-" or missing; labels
// of pictures are spelt from the font files of `defaultDirectory` (or --dir).
int runDecodeCommand(const std::vector<std::string>& arguments, std::istream& in, std::ostream& out,
                     std::ostream& err, const std::filesystem::path& defaultDirectory);

}  // namespace dotmold
