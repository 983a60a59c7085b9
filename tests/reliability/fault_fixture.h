#pragma once

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/files.h"
#include "core/memory_text_boxes.h"
#include "core/text_boxes.h"
#include "generators/ascii_8x12_table.h"
#include "generators/ascii_8x16_table.h"
#include "generators/command_context.h"
#include "generators/numbered_glyph.h"
#include "generators/single_char_arrays.h"
#include "generators/structure_table.h"
#include "generators/workspace.h"
#include "library/chinese_library.h"
#include "support/as_nobody.h"
#include "support/fixture_fonts.h"
#include "support/private_mounts.h"

namespace dotmold::reliability {

using testing::Bytes;

// Font files with a few set pixels in every glyph.
inline Bytes fontBytes(std::size_t size) {
    Bytes bytes(size, 0);
    for (std::size_t i = 0; i < size; i += 7) bytes[i] = static_cast<std::uint8_t>(0x80 >> (i % 8));
    return bytes;
}

inline void writeFonts(const std::filesystem::path& directory) {
    testing::writeFile((directory / kHzk16FileName).string(), fontBytes(kHzk16Size));
    testing::writeFile((directory / kNumberedGlyphFileName).string(),
                       fontBytes(kNumberedGlyphSize));
    testing::writeFile((directory / kAscii8x12FileName).string(), fontBytes(kAscii8x12Size));
    testing::writeFile((directory / kAscii8x16FileName).string(), fontBytes(kAscii8x16Size));
}

// One command as a test presses it: its font file, its input and, for the
// commands that write one, its image file with the start-up settings and bin
// files chosen.
struct CommandCase {
    const char* name;
    std::function<void(const CommandContext&)> run;
    const char* fontFile;
    std::string text2;
    std::string imageFile;  // empty: writes no file
};

inline const std::vector<CommandCase>& commandCases() {
    static const std::vector<CommandCase> cases = {
        {"single", generateSingleCharArrays, kHzk16FileName, "中文", ""},
        {"struct", generateStructureTable, kHzk16FileName, "中文", ""},
        {"numbered", generateNumberedGlyph, kNumberedGlyphFileName, "12", ""},
        {"ascii12", generateAscii8x12Table, kAscii8x12FileName, "", "ASCII_8x12横向取模.bin"},
        {"ascii16", generateAscii8x16Table, kAscii8x16FileName, "", "ASCII_8x16横向取模.bin"},
        {"library", generateChineseLibrary, kHzk16FileName, "", "Hzk16中文字库_横向取模.bin"},
    };
    return cases;
}

inline std::vector<CommandCase> writingCommandCases() {
    std::vector<CommandCase> writing;
    for (const CommandCase& c : commandCases()) {
        if (!c.imageFile.empty()) writing.push_back(c);
    }
    return writing;
}

inline const std::string kOldText3 = "上一次的结果";
inline const std::string kOldText4 = "上一次的状态\r\n";
inline const Bytes kPreviousImage = {'e', 'a', 'r', 'l', 'i', 'e', 'r', 0, 0xFF};

struct Press {
    std::vector<std::string> messages;
    std::string text2, text3, text4;
};

// One press on fresh boxes holding earlier texts, with bin files chosen.
inline Press press(const CommandCase& command, const std::filesystem::path& directory) {
    Workspace ws;  // a fresh process's
    initWorkspace(ws);
    setWriteBin(ws, true);
    MemoryTextBoxes boxes(command.text2, kOldText3, kOldText4);
    command.run(CommandContext{boxes, boxes, directory, ws});
    return {boxes.messages(), boxes.readText(Box::Input), boxes.readText(Box::Result),
            boxes.readText(Box::Status)};
}

// Names of the files a failed atomic write would leave: hidden temporaries.
inline std::vector<std::string> temporaryFiles(const std::filesystem::path& directory) {
    std::vector<std::string> found;
    for (const std::string& name : testing::directoryEntries(directory)) {
        if (name.starts_with(".")) found.push_back(name);
    }
    return found;
}

using testing::runAsNobody;
using testing::runWherePermissionsHold;

using testing::Tmpfs;

// Writes a file until the device is full.
inline void fillDevice(const std::filesystem::path& file) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return;
    const std::vector<char> block(4096, 'x');
    while (::write(fd, block.data(), block.size()) > 0) {
    }
    while (::write(fd, block.data(), 1) > 0) {
    }
    ::close(fd);
}

}  // namespace dotmold::reliability
