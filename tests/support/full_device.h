#pragma once

#include <streambuf>

namespace dotmold::testing {

// A stream buffer that refuses every byte, like standard output on a full disk.
class FullDevice : public std::streambuf {
  protected:
    int_type overflow(int_type) override { return traits_type::eof(); }
    std::streamsize xsputn(const char*, std::streamsize) override { return 0; }
};

}  // namespace dotmold::testing
