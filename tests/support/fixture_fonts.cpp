/*
 * Gives tests scratch directories, whole-file reading and writing, and glyph data in font layouts.
 * The text helpers pass through the byte helpers, and both streams are binary, so line ends and
 * encodings stay unchanged. A drawing becomes 32 bytes in rowScanBytes, and writeHzk16 places such
 * records in a font file, usually inside a TempDir's path.
 */
#include "support/fixture_fonts.h"

#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "core/text_encoding.h"

namespace dotmold::testing {

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "dotmold-test-XXXXXX").string();
    // mkdtemp replaces the six X in place, so the string must be writable and holds the real name
    // afterwards.
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempDir::~TempDir() {
    // The error_code overloads report failures here instead of throwing out of a destructor.
    std::error_code ignored;
    // Make read-only folders left by a test removable again.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path_, ignored);
}

void writeFile(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path);
}

void writeText(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    writeFile(path.string(), Bytes(text.begin(), text.end()));
}

Bytes readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> directoryEntries(const std::filesystem::path& directory) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory)) {
        names.push_back(entry.path().filename().string());
    }
    // directory_iterator gives no fixed order, so tests could not compare the list unsorted.
    std::sort(names.begin(), names.end());
    return names;
}

std::string readText(const std::string& path) {
    const Bytes bytes = readFile(path);
    return std::string(bytes.begin(), bytes.end());
}

Bytes rowScanBytes(const Drawing& drawing) {
    Bytes bytes(32, 0);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            // Pixel (9, 2) sets byte 2 * 2 + 9 / 8 = 5 to 0x80 >> 1 = 0x40. A drawing with too few
            // rows or columns makes at() throw.
            if (drawing.at(y).at(x) == '#') bytes[2 * y + x / 8] |= 0x80 >> (x % 8);
        }
    }
    return bytes;
}

std::string cp936Character(std::uint16_t code) {
    std::string bytes;
    // 0xD6D0 becomes the bytes D6 D0, while 0x41 stays the single byte 41.
    if (code > 0xFF) bytes += static_cast<char>(code >> 8);
    bytes += static_cast<char>(code & 0xFF);
    const Conversion converted = cp936ToUtf8(bytes);
    return converted.failedAt ? std::string() : converted.text;
}

void writeHzk16(const std::filesystem::path& directory, const std::map<int, Bytes>& slots,
                std::size_t size) {
    Bytes font(size, 0);
    for (const auto& [slot, glyph] : slots) {
        // Slot n starts at byte 32 * n. The second bound cuts a glyph at the end of the file: with
        // size 40, slot 1 keeps only its first 8 bytes.
        for (std::size_t i = 0; i < glyph.size() && 32 * slot + i < size; ++i) {
            font[32 * slot + i] = glyph[i];
        }
    }
    writeFile((directory / "Hzk16.fnb").string(), font);
}

}  // namespace dotmold::testing
