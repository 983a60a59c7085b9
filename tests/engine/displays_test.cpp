/*
 * Checks the display presets against bytes worked out by hand: a preset is looked up by name, its
 * layout encodes one small drawing, and the result must match a table. That table is then checked
 * against the full preset list, so a new preset without bytes fails. The refusal of unknown names
 * and the printed table are tested on their own.
 */
#include "engine/displays.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/layout_fixtures.h"

namespace dotmold {
namespace {

TEST(Displays, PresetsGiveTheBytesTheirMemoryWants) {
    struct Case {
        const char* name;
        int pageHeight;
        std::vector<std::uint8_t> bytes;  // of the hand-drawn 5x7 F
    };
    // std::less<> lets count() search with a name of another string type without building a
    // std::string.
    std::set<std::string, std::less<>> handWorked;
    // One byte a column, top pixel in bit 0: 0x7F is the stem's seven rows, 0x09 has rows 0 and 3,
    // and 0x41 rows 0 and 6.
    const std::vector<std::uint8_t> pageBytes = {0x7F, 0x09, 0x09, 0x09, 0x41};
    for (const Case& c : {
             Case{"SSD1306", 8, pageBytes},
             Case{"ssd1306", 8, pageBytes},
             Case{"SH1106", 8, pageBytes},
             Case{"SH1107", 8, pageBytes},
             Case{"SSD1309", 8, pageBytes},
             Case{"ST7565", 8, pageBytes},
             Case{"ST7567", 8, pageBytes},
             Case{"UC1701", 8, pageBytes},
             Case{"PCD8544", 8, pageBytes},
             Case{"KS0108", 8, pageBytes},
             // A 16-bit word a row, high byte (the left pixels) first.
             Case{"ST7920", 1, {0xF8, 0, 0x80, 0, 0x80, 0, 0xF0, 0, 0x80, 0, 0x80, 0, 0x88, 0}},
             // Ink is 0, paper 1.
             Case{"SSD1608", 1, {0x07, 0x7F, 0x7F, 0x0F, 0x7F, 0x7F, 0x77}},
             Case{"IL3820", 1, {0x07, 0x7F, 0x7F, 0x0F, 0x7F, 0x7F, 0x77}},
         }) {
        handWorked.insert(c.name);
        Expected<DisplayPreset> display = findDisplay(c.name);
        ASSERT_TRUE(display.ok()) << c.name << ": " << display.message();
        EXPECT_EQ(display->pageHeight, c.pageHeight) << c.name;
        // Where ink is 0 the padding bits are 1 too: the top row 0xF8 becomes 0x07.
        EXPECT_EQ(encodeGlyph(testing::gridOf(testing::kF5x7.rows), display->layout), c.bytes)
            << c.name;
    }
    for (const DisplayPreset& preset : displayPresets()) {
        EXPECT_TRUE(handWorked.count(preset.name) == 1)
            << preset.name << " has no hand-worked bytes in this table";
    }
}

TEST(Displays, AnUnknownNameIsRefusedWithTheKnownOnes) {
    Expected<DisplayPreset> display = findDisplay("SSD9999");
    ASSERT_FALSE(display.ok());
    EXPECT_NE(display.message().find("unknown display 'SSD9999'"), std::string::npos);
    EXPECT_NE(display.message().find("SSD1306"), std::string::npos);
    EXPECT_NE(display.message().find("ST7920"), std::string::npos);
}

TEST(Displays, TheTableHasOneLinePerPresetWithItsLayout) {
    const std::string table = displayTable();
    std::set<std::string_view> names;
    for (const DisplayPreset& preset : displayPresets()) {
        EXPECT_TRUE(names.insert(preset.name).second) << preset.name;
        EXPECT_FALSE(preset.why.empty()) << preset.name;
        // The spaces around the name keep a longer name that contains it from matching.
        const std::size_t line = table.find("  " + std::string(preset.name) + " ");
        ASSERT_NE(line, std::string::npos) << preset.name;
        // If the last line has no newline, find() returns npos and substr() takes the rest.
        const std::string text = table.substr(line, table.find('\n', line) - line);
        EXPECT_NE(text.find(layoutName(preset.layout)), std::string::npos) << text;
        EXPECT_LE(text.size(), 80u) << text;  // fits a terminal
    }
}

}  // namespace
}  // namespace dotmold
