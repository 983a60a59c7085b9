#pragma once

// Fixture fonts with hand-drawn, asymmetric glyphs, and helpers that run
// dotmold-cli in-process and read its block art back into drawings.

#include <algorithm>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "cli/cli.h"
#include "support/fixture_fonts.h"
#include "support/run_program.h"

namespace dotmold::testing {

// 中 (code 0xD6D0) is Hzk16 slot (54-1)*94 + (48-1) = 5029.
inline constexpr int kZhongSlot = 5029;

// No symmetry: a mirror, a flip or a transposition changes it.
inline const Drawing kZhong = {
    "##.............#",  // row 0: both top corners
    "#...............", "#......#........", "#......#........", "..#########.....",
    "..#....#..#.....", "..#....#..#.....", "..#########.....", ".......#........",
    ".......#.......#", ".......#......##", ".......#.....###", "................",
    "................", "....####........",
    "...............#",  // row 15: bottom-right corner
};

// ASCII 'A' (code 0x41, record 33) of the 8x16 font.
inline const Drawing kAscii16 = {
    "##......", "#.......", "...##...", "..#..#..", ".#....#.", ".#....#.", ".######.", ".#....#.",
    ".#....#.", ".#....#.", "........", "........", "......#.", ".....##.", "........", ".......#",
};

// ASCII 'A' of the 8x12 font.
inline const Drawing kAscii12 = {
    "#.......", "...##...", "..#..#..", ".#....#.", ".######.", ".#....#.",
    ".#....#.", "........", "......##", "........", "........", "......##",
};

// Glyph 5 of the numbered glyph file.
inline const Drawing kNumbered5 = {
    "#.......", ".######.", ".#......", ".#......", ".#####..", "......#.", "......#.", ".#....#.",
    "..####..", "........", "........", "........", "........", "........", "......#.", ".......#",
};

// One byte a row, bit 7 the leftmost pixel (bit 0 with leftmostInBit0).
inline Bytes narrowRows(const Drawing& drawing, bool leftmostInBit0 = false) {
    Bytes bytes;
    for (const std::string& row : drawing) {
        std::uint8_t byte = 0;
        for (int x = 0; x < 8; ++x) {
            if (row.at(x) == '#') byte |= leftmostInBit0 ? 1 << x : 0x80 >> x;
        }
        bytes.push_back(byte);
    }
    return bytes;
}

// The four font files, blank except for the glyphs above.
inline void writeViewFixtureFonts(const std::filesystem::path& directory) {
    writeHzk16(directory, {{kZhongSlot, rowScanBytes(kZhong)}});
    Bytes ascii16(1'536, 0);
    const Bytes a16 = narrowRows(kAscii16);
    std::copy(a16.begin(), a16.end(), ascii16.begin() + 33 * 16);
    writeFile((directory / "GBASCII_8x16.fnb").string(), ascii16);
    Bytes ascii12(1'152, 0);
    const Bytes a12 = narrowRows(kAscii12, true);  // this file keeps the leftmost pixel in bit 0
    std::copy(a12.begin(), a12.end(), ascii12.begin() + 33 * 12);
    writeFile((directory / "ascii_8x12.fnb").string(), ascii12);
    Bytes numbered(1'232, 0);
    const Bytes n5 = narrowRows(kNumbered5);
    std::copy(n5.begin(), n5.end(), numbered.begin() + 5 * 16);
    writeFile((directory / "My_asc.fnb").string(), numbered);
}

using CliRun = testing::ProgramRun;

inline CliRun runCliCapture(const std::vector<std::string>& arguments,
                            const std::filesystem::path& directory) {
    std::ostringstream out;
    std::ostringstream err;
    const int status = runCli(arguments, out, err, directory);
    return {status, out.str(), err.str()};
}

// The glyphs of `--plain` block art as drawings: every line that begins with a
// two-digit row number holds one row, two characters a pixel; row 0 starts a glyph.
inline std::vector<Drawing> drawingsOfArt(const std::string& art) {
    std::vector<Drawing> drawings;
    std::istringstream lines(art);
    std::string line;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.size() < 4 || line[2] != ' ' ||
            !std::isdigit(static_cast<unsigned char>(line[1])) ||
            (line[0] != ' ' && !std::isdigit(static_cast<unsigned char>(line[0])))) {
            continue;
        }
        if (std::stoi(line.substr(0, 2)) == 0) drawings.emplace_back();
        if (drawings.empty()) continue;
        std::string row;
        for (std::size_t i = 3; i < line.size(); i += 2) row += line[i] == '#' ? '#' : '.';
        drawings.back().push_back(row);
    }
    return drawings;
}

// Pads trimmed rows of art to the glyph's width.
inline Drawing padded(Drawing drawing, std::size_t width) {
    for (std::string& row : drawing) row.resize(width, '.');
    return drawing;
}

// Pixels with a level: (column, row, level) counted from the first column
// and the first row that hold one, rows downwards.
using InkedLevels = std::set<std::tuple<int, int, int>>;

struct TrimmedLevels {
    InkedLevels levels;
    int topRow = 0;  // the first row with a level, in the drawing's own rows
};

// The levels `at(x, y)` gives over a width x height drawing, wherever in it
// they stand.
template <typename At>
TrimmedLevels trimmedLevels(int width, int height, At at) {
    int left = width, top = height;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (at(x, y) == 0) continue;
            left = std::min(left, x);
            top = std::min(top, y);
        }
    }
    TrimmedLevels result;
    result.topRow = top;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (at(x, y) != 0) result.levels.insert({x - left, y - top, at(x, y)});
        }
    }
    return result;
}

}  // namespace dotmold::testing
