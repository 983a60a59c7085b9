/*
 * Gives the fuzz targets their surroundings and their means of comparison. A target makes a
 * scratch directory, fills it with font files, brings a Workspace to some option state by replayed
 * clicks and runs an entry of the command table on it. The text that comes out is turned back into
 * bytes by byteLiterals, and files are read back whole, so both can be compared with the font
 * data. Helpers that cannot set up or read what a check needs end the process through fail, as a
 * broken invariant does.
 */
#include "fuzz_support.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "generators/ascii_8x12_table.h"
#include "generators/ascii_8x16_table.h"
#include "generators/numbered_glyph.h"
#include "generators/single_char_arrays.h"
#include "generators/structure_table.h"
#include "generators/workspace.h"
#include "library/chinese_library.h"

namespace dotmold::fuzz {

void fail(const std::string& what, std::string_view detail) {
    std::fprintf(stderr, "\n*** invariant broken: %s\n", what.c_str());
    if (!detail.empty()) {
        // A string_view need not end in NUL, so the length is passed as the precision, capped at
        // 2000 bytes to keep reports of very long texts readable.
        std::fprintf(stderr, "*** %.*s\n",
                     static_cast<int>(std::min<std::size_t>(detail.size(), 2000)), detail.data());
    }
    // Aborting raises the signal libFuzzer catches to save the input. Exit handlers do not run on
    // this path, so the scratch directories stay on disk.
    std::abort();
}

namespace {

std::vector<std::filesystem::path>& madeDirectories() {
    static std::vector<std::filesystem::path> made;
    return made;
}

void removeMadeDirectories() {
    std::error_code ignored;
    // Errors are dropped because this runs during exit, where an exception would terminate the
    // process.
    for (const auto& directory : madeDirectories()) std::filesystem::remove_all(directory, ignored);
}

}  // namespace

std::filesystem::path scratchDirectory(const std::string& name) {
    std::error_code error;
    std::filesystem::path base = "/dev/shm";
    // /dev/shm is held in memory on Linux, which suits the many small writes of a run. It is used
    // only if it exists and is writable.
    if (!std::filesystem::is_directory(base, error) || ::access(base.c_str(), W_OK) != 0) {
        base = std::filesystem::temp_directory_path();
    }
    std::string pattern = (base / ("dotmold-fuzz-" + name + "-XXXXXX")).string();
    // mkdtemp replaces the XXXXXX in place, so pattern holds the real name from here on.
    if (::mkdtemp(pattern.data()) == nullptr) fail("mkdtemp", pattern);
    // The call to madeDirectories() constructs the list before the handler is registered. Exit
    // work runs in reverse order, so the handler still finds the list alive. Registering only
    // while the list is empty keeps it to one handler.
    if (madeDirectories().empty()) std::atexit(removeMadeDirectories);
    madeDirectories().emplace_back(pattern);
    return pattern;
}

void removeEntries(const std::filesystem::path& directory) {
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(directory, ignored)) {
        std::filesystem::remove_all(entry.path(), ignored);
    }
}

std::vector<std::string> entries(const std::filesystem::path& directory) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory)) {
        names.push_back(entry.path().filename().string());
    }
    // Directory iteration has no defined order, so sorting makes the list repeatable.
    std::sort(names.begin(), names.end());
    return names;
}

bool holdsTemporaryFile(const std::filesystem::path& directory) {
    for (const std::string& name : entries(directory)) {
        if (name.starts_with(".")) return true;
    }
    return false;
}

void writeBytes(const std::filesystem::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    if (!out) fail("cannot write a fixture file", path.string());
}

Bytes readBytes(const std::filesystem::path& path) {
    // Opened at the end so that tellg gives the size; the seek back to 0 must come before the
    // read.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) fail("cannot read a file", path.string());
    Bytes bytes(static_cast<std::size_t>(in.tellg()));
    in.seekg(0);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!in) fail("cannot read a file", path.string());
    return bytes;
}

Bytes patternBytes(std::size_t size, std::uint32_t seed) {
    Bytes bytes(size);
    std::uint32_t state = seed;
    for (std::uint8_t& byte : bytes) {
        state = state * 1'103'515'245u + 12'345u;
        // The low bits of such a generator repeat after short periods, so bits 16 to 23 are taken.
        // Seed 1 gives the state 1103527590 and the first byte 0xC6.
        byte = static_cast<std::uint8_t>(state >> 16);
    }
    return bytes;
}

// Each file gets the exact size its command needs and a seed of its own, so bytes taken from the
// wrong font show up as a difference.
void writeFixtureFonts(const std::filesystem::path& directory) {
    writeBytes(directory / kHzk16FileName, patternBytes(kHzk16Size, 1));
    writeBytes(directory / kNumberedGlyphFileName, patternBytes(kNumberedGlyphSize, 2));
    writeBytes(directory / kAscii8x12FileName, patternBytes(kAscii8x12Size, 3));
    writeBytes(directory / kAscii8x16FileName, patternBytes(kAscii8x16Size, 4));
}

// Discards whatever ws held. The defaults of OptionState must match what initWorkspace sets, since
// the check boxes are toggled from there.
OptionState replayClicks(Workspace& ws, const std::vector<std::uint8_t>& clicks) {
    ws = Workspace{};
    initWorkspace(ws);
    OptionState state;
    for (std::uint8_t click : clicks) {
        switch (click % 4) {
            case 0:
                state.horizontal = true;
                setScanMode(ws, true);
                break;
            case 1:
                state.horizontal = false;
                setScanMode(ws, false);
                break;
            case 2:
                state.check1 = !state.check1;
                // Stays true once set: two clicks of 2 leave check1 false but check1Touched true.
                state.check1Touched = true;
                setByteReverse(ws, state.check1);
                break;
            default:
                state.check2 = !state.check2;
                setWriteBin(ws, state.check2);
                break;
        }
    }
    return state;
}

const std::vector<Command>& commands() {
    // The order must follow CommandIndex, because callers index this table with its values.
    static const std::vector<Command> table = {
        {"single", generateSingleCharArrays}, {"struct", generateStructureTable},
        {"numbered", generateNumberedGlyph},  {"ascii12", generateAscii8x12Table},
        {"ascii16", generateAscii8x16Table},  {"library", generateChineseLibrary},
    };
    return table;
}

std::vector<std::uint8_t> byteLiterals(std::string_view text) {
    auto hexValue = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        // Upper-case digits only, so "0xab" is not taken as a byte.
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i + 2 < text.size(); ++i) {
        if (text[i] != '0' || text[i + 1] != 'x' || hexValue(text[i + 2]) < 0) continue;
        int value = hexValue(text[i + 2]);
        std::size_t end = i + 3;
        // The second digit is optional: "0x7," gives 7 and "0x1F" gives 31. A third digit is left
        // out of the value.
        if (end < text.size() && hexValue(text[end]) >= 0)
            value = value * 16 + hexValue(text[end++]);
        bytes.push_back(static_cast<std::uint8_t>(value));
        // The loop's own step then lands on the first character after the literal.
        i = end - 1;
    }
    return bytes;
}

std::string asciiImageName(const Workspace& ws, int rows) {
    return std::string(rows == 12 ? "ASCII_8x12" : "ASCII_8x16") + ws.modeLabel + ws.reverseSuffix +
           ".bin";
}

}  // namespace dotmold::fuzz
