/*
 * Runs the command that turns a string of Chinese characters into a C table of 16x16 glyph rows
 * and compares the whole text it writes. The fixture puts a small Hzk16 font into a temporary
 * folder; press() fills new text boxes, runs the command on them and returns the result box. The
 * workspace outlives a press, so a scan mode or reverse suffix set in a test carries on to its
 * later presses. Tests of refused input expect the old result and a single message, some of them
 * untouched glyph buffers too.
 */
#include "generators/structure_table.h"
#include "generators/command_context.h"

#include <gtest/gtest.h>

#include <map>

#include "core/memory_text_boxes.h"
#include "generators/not_gb2312_cases.h"
#include "generators/workspace.h"
#include "support/fixture_fonts.h"
#include "support/fixture_glyphs.h"

namespace dotmold {
namespace {

using testing::TempDir;

// A slot is (lead byte - 0xA1) * 94 + (trail byte - 0xA1), with 94 characters to a zone: 0xD6 -
// 0xA1 = 53 and 0xD0 - 0xA1 = 47 give slot 5029.
constexpr int kZhongSlot = 53 * 94 + 47;  // 中 = 0xD6D0: zone 54, position 48
constexpr int kWenSlot = 45 * 94 + 35;    // 文 = 0xCEC4: zone 46, position 36

const testing::Drawing& kZhong = testing::kFourPixelGlyph;
const testing::Drawing& kWen = testing::kBarGlyph;

// A glyph's 32 bytes as the non-zero ones, worked out by hand from the drawings.
using Expected = std::map<int, std::uint8_t>;

struct Variant {
    const char* name;
    bool horizontal;
    bool byteReverse;
    const char* modeAndSuffix;
    Expected zhong;
    Expected wen;
};

// One pixel followed through all four: 中 has a dot at row 2, column 9. By rows that is byte 2 * 2
// + 1 = 5, bit 0x40, or 0x02 with the bits reversed. By columns the first 16 bytes cover rows 0 to
// 7 and the next 16 cover rows 8 to 15, so it is byte 9, bit 0x20 or 0x04.
const Variant kVariants[] = {
    {"row scan, MSB left",
     true,
     false,
     "横向取模",
     {{0, 0x80}, {5, 0x40}, {18, 0x10}, {31, 0x01}},
     {{0, 0x10}, {2, 0x10}, {4, 0x10}, {6, 0x10}, {25, 0x08}}},
    {"row scan, LSB left",
     true,
     true,
     "横向取模_字节倒序",
     {{0, 0x01}, {5, 0x02}, {18, 0x08}, {31, 0x80}},
     {{0, 0x08}, {2, 0x08}, {4, 0x08}, {6, 0x08}, {25, 0x10}}},
    // Vertical scan without byte reverse: the column bytes reversed, MSB = top pixel.
    {"column scan, MSB top",
     false,
     false,
     "纵向取模",
     {{0, 0x80}, {9, 0x20}, {19, 0x40}, {31, 0x01}},
     {{3, 0xF0}, {28, 0x08}}},
    // Vertical scan with byte reverse: the column bytes unreversed, LSB = top pixel.
    {"column scan, LSB top",
     false,
     true,
     "纵向取模_字节倒序",
     {{0, 0x01}, {9, 0x04}, {19, 0x02}, {31, 0x80}},
     {{3, 0x0F}, {28, 0x10}}},
};

std::string head(const std::string& modeAndSuffix) {
    return "typedef struct typFNT_GB16  // 汉字字模显示数据结构\r\n"
           "{\r\n"
           "UBYTE Index[2];\r\n"
           "UBYTE Msk[32];\r\n"
           "};\r\n"
           "struct typFNT_GB16 code GB_16[] = {  // 显示为16*16 " +
           modeAndSuffix + "\r\n";
}

std::string row(const std::string& character, const Expected& bytes) {
    static const char* hex = "0123456789ABCDEF";
    std::string text = "\"" + character + "\",";
    // Bytes absent from the map are written as 0x00, so all 32 appear. The last one keeps its
    // comma too, before the line break.
    for (int i = 0; i < 32; ++i) {
        const auto it = bytes.find(i);
        const std::uint8_t value = it == bytes.end() ? 0 : it->second;
        text += std::string("0x") + hex[value >> 4] + hex[value & 15] + ",";
    }
    return text + "\r\n";
}

class StructureTableTest : public ::testing::Test {
  protected:
    Workspace ws;
    void SetUp() override {
        initWorkspace(ws);
        testing::writeHzk16(dir.path(), {{kZhongSlot, testing::rowScanBytes(kZhong)},
                                         {kWenSlot, testing::rowScanBytes(kWen)}});
    }
    // The text3 argument is what the result box holds beforehand, so getting "old" back means the
    // command wrote nothing there. New boxes also drop the messages of the press before.
    std::string press(const std::string& text2, const std::string& text3 = "old") {
        boxes = MemoryTextBoxes(text2, text3, "status");
        generateStructureTable(CommandContext{boxes, boxes, dir.path(), ws});
        return boxes.readText(Box::Result);
    }
    TempDir dir;
    MemoryTextBoxes boxes;
};

TEST_F(StructureTableTest, FourVariantsOfTheRowBytes) {
    for (const Variant& variant : kVariants) {
        SCOPED_TRACE(variant.name);
        // Without the reset, the third variant would inherit byte reverse from the second.
        ws = Workspace{};
        initWorkspace(ws);
        setScanMode(ws, variant.horizontal);
        // Only switched on here: a call with false would leave a space as the suffix and change
        // the head line.
        if (variant.byteReverse) setByteReverse(ws, true);
        EXPECT_EQ(press("中文"), head(variant.modeAndSuffix) + row("中", variant.zhong) +
                                     row("文", variant.wen) + "};");
        EXPECT_TRUE(boxes.messages().empty());
        EXPECT_EQ(boxes.readText(Box::Status), "status");
    }
}

TEST_F(StructureTableTest, HeadLineFollowsTheReverseSuffix) {
    const Expected fontBytes = kVariants[0].zhong;
    EXPECT_EQ(press("中"), head("横向取模") + row("中", fontBytes) + "};");
    setByteReverse(ws, true);
    EXPECT_EQ(press("中"), head("横向取模_字节倒序") + row("中", kVariants[1].zhong) + "};");
    // Cleared again: the start-up bytes, but one space after the mode label.
    setByteReverse(ws, false);
    EXPECT_EQ(press("中"), head("横向取模 ") + row("中", fontBytes) + "};");
    setScanMode(ws, false);
    EXPECT_EQ(press("中"), head("纵向取模 ") + row("中", kVariants[2].zhong) + "};");
}

TEST_F(StructureTableTest, EmptyInputGivesTheDeclarationAndAnEmptyTable) {
    EXPECT_EQ(press(""),
              "typedef struct typFNT_GB16  // 汉字字模显示数据结构\r\n"
              "{\r\n"
              "UBYTE Index[2];\r\n"
              "UBYTE Msk[32];\r\n"
              "};\r\n"
              "struct typFNT_GB16 code GB_16[] = {  // 显示为16*16 横向取模\r\n"
              "};");
    EXPECT_TRUE(boxes.messages().empty());
}

TEST_F(StructureTableTest, BlankGlyphTwiceGivesTwoIdenticalZeroRows) {
    // 啊 (slot 1410) is blank in the fixture font.
    const std::string zeroRow =
        "\"啊\",0x00,0x00,0x00,0x00,0x00,0x00,0x00,0x00,0x00,0x00,0x00,0x00,0x00,0x00,0x00,0x00,"
        "0x00,0x00,0x00,0x00,0x00,0x00,0x00,0x00,0x00,0x00,0x00,0x00,0x00,0x00,0x00,0x00,\r\n";
    // Repeats are kept: the table gets a row for each character typed, not for each distinct one.
    EXPECT_EQ(press("啊啊"), head("横向取模") + zeroRow + zeroRow + "};");
}

TEST_F(StructureTableTest, ResultReplacesTheResultBox) {
    boxes = MemoryTextBoxes("中", "old", "status");
    // Built by hand because press() would replace the boxes; the second run has to overwrite the
    // first one's table, not add to it.
    const CommandContext context{boxes, boxes, dir.path(), ws};
    generateStructureTable(context);
    generateStructureTable(context);
    EXPECT_EQ(boxes.readText(Box::Result), head("横向取模") + row("中", kVariants[0].zhong) + "};");
    EXPECT_EQ(boxes.readText(Box::Status), "status");
}

TEST_F(StructureTableTest, RejectsAnyCharacterThatIsNotDoubleByte) {
    // The explicit lengths keep the NULs: 中 is three bytes in UTF-8, and the NUL makes four.
    const std::string inputs[] = {
        "中 ", "中\r\n文", "a中", "中\t", "1", std::string("中\0", 4), std::string("\0", 1),
    };
    for (const std::string& input : inputs) {
        SCOPED_TRACE(::testing::PrintToString(input));
        // Non-zero patterns, so that a glyph copied or a buffer cleared before the refusal would
        // show.
        ws.rowBytes.fill(0x5A);
        ws.columnBytes.fill(0xA5);
        EXPECT_EQ(press(input), "old");
        EXPECT_EQ(boxes.messages(),
                  std::vector<std::string>{"汉字串中不能含有字符、空格、回车等！"});
        EXPECT_EQ(boxes.readText(Box::Status), "status");
        EXPECT_EQ(ws.rowBytes[0], 0x5A);
        EXPECT_EQ(ws.columnBytes[31], 0xA5);
    }
}

TEST_F(StructureTableTest, ChecksTheWholeInputBeforeAnyLookup) {
    // With the font gone, looking up 中 first would give a message about the file instead of the
    // one about the input.
    std::filesystem::remove(dir.file("Hzk16.fnb"));
    EXPECT_EQ(press("中文a"), "old");
    EXPECT_EQ(boxes.messages(), std::vector<std::string>{"汉字串中不能含有字符、空格、回车等！"});
}

TEST_F(StructureTableTest, GbkCharactersOutsideGb2312AreRefusedBeforeAnyLookup) {
    std::filesystem::remove(dir.file("Hzk16.fnb"));
    for (const auto& c : testing::kNotGb2312Cases) {
        SCOPED_TRACE(c.character);
        ws.rowBytes.fill(0x5A);
        EXPECT_EQ(press(std::string("中") + c.character), "old");
        EXPECT_EQ(boxes.messages(), std::vector<std::string>{c.message});
        EXPECT_EQ(boxes.readText(Box::Status), "status");
        EXPECT_EQ(ws.rowBytes[0], 0x5A);
    }
}

TEST_F(StructureTableTest, Gb2312CharactersAtTheEdgesKeepTheirSlots) {
    for (const auto& c : testing::kGb2312EdgeCases) {
        SCOPED_TRACE(c.character);
        // Puts the drawing of 中 in the slot the case names, so finding its bytes in the row shows
        // that this slot was read.
        testing::writeHzk16(dir.path(), {{c.slot, testing::rowScanBytes(kZhong)}});
        EXPECT_EQ(press(c.character),
                  head("横向取模") + row(c.character, kVariants[0].zhong) + "};");
        EXPECT_TRUE(boxes.messages().empty());
    }
}

TEST_F(StructureTableTest, FailedLookupNamesTheFileOrCharacterAndChangesNothing) {
    struct Case {
        const char* input;
        const char* named;
    };
    // 😀 has no code in code page 936.
    const Case cases[] = {{"😀中", "“😀”"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(press(c.input), "old");
        ASSERT_EQ(boxes.messages().size(), 1u);
        EXPECT_NE(boxes.messages()[0].find(c.named), std::string::npos) << boxes.messages()[0];
    }
    // 中 passes the input checks, so this failure comes from the font file itself.
    std::filesystem::remove(dir.file("Hzk16.fnb"));
    EXPECT_EQ(press("中"), "old");
    ASSERT_EQ(boxes.messages().size(), 1u);
    EXPECT_NE(boxes.messages()[0].find(dir.file("Hzk16.fnb")), std::string::npos);
    EXPECT_EQ(boxes.readText(Box::Status), "status");
}

}  // namespace
}  // namespace dotmold
