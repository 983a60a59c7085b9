#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace dotmold::testing {

using Bytes = std::vector<std::uint8_t>;

// A fresh directory under the system's temporary directory, removed with its
// contents when the object goes.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string file(const std::string& name) const { return (path_ / name).string(); }

  private:
    std::filesystem::path path_;
};

void writeFile(const std::string& path, const Bytes& bytes);
// Writes a text file, making the folders it goes in first.
void writeText(const std::filesystem::path& path, const std::string& text);
Bytes readFile(const std::string& path);

// A 16x16 glyph drawn as 16 strings of 16 characters, '#' a set pixel.
using Drawing = std::vector<std::string>;

// The 32 row-scan bytes of a drawing (bit 7 of each byte the leftmost pixel).
Bytes rowScanBytes(const Drawing& drawing);

// An Hzk16 font file of `size` bytes, all zero except the given glyph slots.
void writeHzk16(const std::filesystem::path& directory, const std::map<int, Bytes>& slots,
                std::size_t size = 267'616);

// The UTF-8 text of the character with a code page 936 code (first byte high);
// empty when code page 936 has no character there.
std::string cp936Character(std::uint16_t code);

// The names of a directory's entries, sorted.
std::vector<std::string> directoryEntries(const std::filesystem::path& directory);

// Reads a whole text file.
std::string readText(const std::string& path);

}  // namespace dotmold::testing
