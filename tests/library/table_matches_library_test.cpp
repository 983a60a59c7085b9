/*
 * Checks that the structure table and the library image hold the same glyph bytes for the same
 * settings. For each mix of scan mode and byte reverse, both commands run on one context, the
 * table text is parsed back into bytes, and each row is compared with its character's slot in the
 * image. The font is random, so equal bytes cannot come from blank glyphs.
 */
#include <gtest/gtest.h>

#include <random>
#include <sstream>

#include "core/memory_text_boxes.h"
#include "generators/command_context.h"
#include "generators/structure_table.h"
#include "generators/workspace.h"
#include "library/chinese_library.h"
#include "library/library_fixture.h"

namespace dotmold {
namespace {

using testing::Bytes;

struct Character {
    const char* text;
    int slot;  // (zone - 1) * 94 + (position - 1), zone and position of code - 0xA0A0
};

// For 文, 0xCEC4 - 0xA0A0 is zone 46, position 36, so the slot is 45 * 94 + 35 = 4265.
const Character kCharacters[] = {
    {"　", 0},             // 0xA1A1: the first slot
    {"啊", 15 * 94},       // 0xB0A1
    {"ⅰ", 94},             // 0xA2A1: a slot GB2312 leaves blank
    {"文", 45 * 94 + 35},  // 0xCEC4
    {"中", 53 * 94 + 47},  // 0xD6D0
    {"齄", 86 * 94 + 93},  // 0xF7FE: the last GB2312 code
};

// The 32 bytes of the GB_16 row of a character, read back from the table text.
Bytes rowBytesOf(const std::string& table, const std::string& character) {
    // The line break before the quote ties the match to the start of a table row.
    const std::string start = "\r\n\"" + character + "\",";
    const std::size_t at = table.find(start);
    // An empty result differs from the 32 expected bytes, so a missing row fails the comparison.
    if (at == std::string::npos) return {};
    // Each literal, such as "0x80,", takes five characters, so 32 of them take 160. The cut falls
    // right after a comma and leaves no partial literal for stoi.
    std::istringstream row(table.substr(at + start.size(), 32 * 5));
    Bytes bytes;
    std::string literal;
    while (std::getline(row, literal, ',')) {
        bytes.push_back(static_cast<std::uint8_t>(std::stoi(literal, nullptr, 16)));
    }
    return bytes;
}

TEST(TableMatchesLibrary, EachRowEqualsTheSlotInTheImageWrittenWithTheSameSettings) {
    Workspace ws;
    testing::TempDir dir;
    Bytes font(testing::kImageSize);
    std::mt19937 random(7);
    for (std::uint8_t& byte : font) byte = static_cast<std::uint8_t>(random());
    testing::writeFile(dir.file("Hzk16.fnb"), font);

    // No separators between the characters, since the table command rejects spaces and line
    // breaks.
    std::string input;
    for (const Character& c : kCharacters) input += c.text;

    for (bool horizontal : {true, false}) {
        for (bool byteReverse : {false, true}) {
            SCOPED_TRACE(std::string(horizontal ? "horizontal" : "vertical") +
                         (byteReverse ? ", byte reverse" : ""));
            ws = Workspace{};
            initWorkspace(ws);
            setScanMode(ws, horizontal);
            setByteReverse(ws, byteReverse);

            MemoryTextBoxes boxes(input);
            const CommandContext context{boxes, boxes, dir.path(), ws};
            generateStructureTable(context);
            generateChineseLibrary(context);
            ASSERT_TRUE(boxes.messages().empty());
            const std::string table = boxes.readText(Box::Result);
            // The file name varies with the settings, so it is asked for, not spelled out.
            const Bytes image = testing::readFile(dir.file(chineseLibraryFileName(ws)));
            ASSERT_EQ(image.size(), testing::kImageSize);

            for (const Character& c : kCharacters) {
                SCOPED_TRACE(c.text);
                // Slot 4265, for example, covers image bytes 136480 to 136511.
                const auto slot = image.begin() + 32 * c.slot;
                EXPECT_EQ(rowBytesOf(table, c.text), Bytes(slot, slot + 32));
            }
        }
    }
}

}  // namespace
}  // namespace dotmold
