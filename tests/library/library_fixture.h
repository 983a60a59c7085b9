#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "support/fixture_fonts.h"

namespace dotmold::testing {

inline constexpr std::size_t kImageSize = 267'616;

// The non-zero bytes of one 32-byte glyph slot, by index.
using SparseGlyph = std::map<int, std::uint8_t>;

// An image of kImageSize bytes, zero except the given slots.
inline Bytes sparseImage(const std::map<int, SparseGlyph>& slots) {
    Bytes image(kImageSize, 0);
    for (const auto& [slot, bytes] : slots) {
        for (const auto& [index, value] : bytes) image[32 * slot + index] = value;
    }
    return image;
}

// "" when equal, else where the two images first differ (readable on failure,
// unlike a dump of a quarter of a megabyte).
inline std::string imageDifference(const Bytes& actual, const Bytes& expected) {
    if (actual.size() != expected.size()) {
        return "size " + std::to_string(actual.size()) + " instead of " +
               std::to_string(expected.size());
    }
    for (std::size_t i = 0; i < actual.size(); ++i) {
        if (actual[i] != expected[i]) {
            return "slot " + std::to_string(i / 32) + " byte " + std::to_string(i % 32) + ": " +
                   std::to_string(actual[i]) + " instead of " + std::to_string(expected[i]);
        }
    }
    return "";
}

// The names of the entries of a directory.
inline std::set<std::string> entries(const std::filesystem::path& directory) {
    const std::vector<std::string> names = directoryEntries(directory);
    return {names.begin(), names.end()};
}

}  // namespace dotmold::testing
