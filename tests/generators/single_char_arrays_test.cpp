/*
 * Checks the command that writes a numbered array, gm0, gm1 and so on, for each character of the
 * input box. A press puts the input, an old result and a status text into in-memory boxes, runs
 * the command against a font in a temporary folder and returns the result box. On success the
 * result is replaced as a whole; on refused input, a failed lookup or a bad font it keeps the old
 * text and one message appears. The expected arrays come from one hand-drawn glyph, listed in the
 * four byte orders that the scan and reversal settings select.
 */
#include "generators/single_char_arrays.h"
#include "generators/command_context.h"

#include <gtest/gtest.h>

#include <map>

#include "core/memory_text_boxes.h"
#include "generators/not_gb2312_cases.h"
#include "generators/workspace.h"
#include "support/fixture_fonts.h"

namespace dotmold {
namespace {

using testing::TempDir;

constexpr int kZhongSlot = 53 * 94 + 47;  // 中 = 0xD6D0: zone 54, position 48
constexpr int kWenSlot = 45 * 94 + 35;    // 文 = 0xCEC4: zone 46, position 36

// 中 in the fixture font: four pixels, no two of them mirror images of each other.
const testing::Drawing kZhong = {
    "#......#........",  // row 0: columns 0 and 7
    "........#.......",  // row 1: column 8
    "................", "................", "................",
    "................", "................", "................",
    "..#.............",  // row 8: column 2
    "................", "................", "................",
    "................", "................", "................",
    "...............#",  // row 15: column 15
};

// The 32 bytes of kZhong, worked out by hand for each order.
using Expected = std::map<int, std::uint8_t>;
// Row r, column c is byte 2 * r + c / 8, with the leftmost pixel in bit 7. Row 1, column 8 gives
// byte 3 and 0x80; row 8, column 2 gives byte 16 and 0x20.
const Expected kRowMsbLeft = {{0, 0x81}, {3, 0x80}, {16, 0x20}, {31, 0x01}};
// The same bytes with their bits mirrored. 0x81 is its own mirror image, so only the other three
// entries tell the two row orders apart.
const Expected kRowLsbLeft = {{0, 0x81}, {3, 0x01}, {16, 0x04}, {31, 0x80}};
// Row r, column c is byte 16 * (r / 8) + c, bit r % 8. Row 1, column 8 gives byte 8 and 0x02; row
// 8, column 2 gives byte 18 and 0x01.
const Expected kColumnLsbTop = {{0, 0x01}, {7, 0x01}, {8, 0x02}, {18, 0x01}, {31, 0x80}};
const Expected kColumnMsbTop = {{0, 0x80}, {7, 0x80}, {8, 0x40}, {18, 0x80}, {31, 0x01}};

// Lines 3 and 4 of an array holding the given bytes (the rest zero).
std::string byteLines(const Expected& bytes) {
    // Writes two upper-case digits for a value, so 0x5 would come out as 0x05, unlike in the
    // numbered glyph command. An index missing from the map counts as zero, and a key outside 0 to
    // 31 is never looked up.
    auto literal = [&](int i) {
        const auto it = bytes.find(i);
        static const char* hex = "0123456789ABCDEF";
        const std::uint8_t value = it == bytes.end() ? 0 : it->second;
        return std::string("0x") + hex[value >> 4] + hex[value & 15];
    };
    std::string text;
    for (int i = 0; i < 16; ++i) text += literal(i) + ",";
    text += "\r\n";
    // Stops before byte 31, which takes the closing brace in place of a comma. Byte 15 does keep
    // its comma before the line break.
    for (int i = 16; i < 31; ++i) text += literal(i) + ",";
    return text + literal(31) + "};\r\n";
}

class SingleCharArraysTest : public ::testing::Test {
  protected:
    Workspace ws;
    void SetUp() override {
        // A fresh workspace is needed because the array comment depends on whether the reversal
        // was ever touched, which clearing the option does not undo.
        ws = Workspace{};  // SetUp runs again between cases of a table
        initWorkspace(ws);
        testing::writeHzk16(dir.path(), {{kZhongSlot, testing::rowScanBytes(kZhong)}});
    }
    std::string press(const std::string& text2, const std::string& text3 = "old") {
        // The result box starts with text3 and the status box with a fixed word, so a test can
        // tell an untouched box from one that was written.
        boxes = MemoryTextBoxes(text2, text3, "status");
        generateSingleCharArrays(CommandContext{boxes, boxes, dir.path(), ws});
        return boxes.readText(Box::Result);
    }
    TempDir dir;
    MemoryTextBoxes boxes;
};

TEST_F(SingleCharArraysTest, StartUpStateWritesTheFontBytes) {
    EXPECT_EQ(press("中"),
              "UBYTE code gm0[]={ \r\n"
              "/*--  文字:  中  --横向取模  --*/\r\n"
              "0x81,0x00,0x00,0x80,0x00,0x00,0x00,0x00,0x00,0x00,0x00,0x00,0x00,0x00,0x00,0x00,"
              "\r\n"
              "0x20,0x00,0x00,0x00,0x00,0x00,0x00,0x00,0x00,0x00,0x00,0x00,0x00,0x00,0x00,0x01};"
              "\r\n");
    EXPECT_TRUE(boxes.messages().empty());
    EXPECT_EQ(boxes.readText(Box::Status), "status");
}

TEST_F(SingleCharArraysTest, FourOrdersAndThreeSuffixStates) {
    struct Case {
        const char* name;
        bool horizontal;
        int reverseClicks;  // 0: never touched, 1: ticked, 2: ticked and cleared
        const char* comment;
        const Expected& bytes;
    };
    // The reversal flips the bits in a byte and adds a suffix to the comment. Ticking and clearing
    // it brings back the untouched bytes, but leaves one more blank before the closing dashes, so
    // the first and third row cases differ in their comment alone.
    const Case cases[] = {
        {"row, msb left", true, 0, "--横向取模  --*/", kRowMsbLeft},
        {"row, lsb left", true, 1, "--横向取模_字节倒序  --*/", kRowLsbLeft},
        {"row, cleared again", true, 2, "--横向取模   --*/", kRowMsbLeft},
        {"column, lsb top", false, 0, "--纵向取模  --*/", kColumnLsbTop},
        {"column, msb top", false, 1, "--纵向取模_字节倒序  --*/", kColumnMsbTop},
        {"column, cleared again", false, 2, "--纵向取模   --*/", kColumnLsbTop},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        setScanMode(ws, c.horizontal);
        if (c.reverseClicks >= 1) setByteReverse(ws, true);
        if (c.reverseClicks >= 2) setByteReverse(ws, false);
        EXPECT_EQ(press("中"), std::string("UBYTE code gm0[]={ \r\n/*--  文字:  中  ") + c.comment +
                                   "\r\n" + byteLines(c.bytes));
    }
}

TEST_F(SingleCharArraysTest, ArraysAreNumberedByPosition) {
    testing::writeHzk16(dir.path(), {{kZhongSlot, testing::rowScanBytes(kZhong)},
                                     {kWenSlot, testing::Bytes(32, 0xFF)}});
    const std::string text = press("中文中中中中中中中中中");
    // Eleven characters at four lines an array make 44 line breaks. Eleven are needed to reach
    // gm10, the first number with two digits.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 44);
    const std::string second = "UBYTE code gm1[]={ \r\n/*--  文字:  文  --横向取模  --*/\r\n";
    EXPECT_NE(text.find(second), std::string::npos);
    const std::string eleventh = "UBYTE code gm10[]={ \r\n/*--  文字:  中  --横向取模  --*/\r\n";
    EXPECT_TRUE(text.ends_with(eleventh + byteLines(kRowMsbLeft)));
    // With the brackets in the search text, gm1 cannot match the start of gm10.
    const std::string firstArray = text.substr(0, text.find("UBYTE code gm1[]"));
    EXPECT_EQ(firstArray, "UBYTE code gm0[]={ \r\n/*--  文字:  中  --横向取模  --*/\r\n" +
                              byteLines(kRowMsbLeft));
}

// More arrays than the press renders at a time: every array as drawn by hand,
// numbered on across the stretches, and a failed lookup in a late stretch
// leaving the result as it was.
TEST_F(SingleCharArraysTest, ALongTextIsEveryArrayInTurn) {
    testing::writeHzk16(dir.path(), {{kZhongSlot, testing::rowScanBytes(kZhong)},
                                     {kWenSlot, testing::Bytes(32, 0xFF)}});
    // A character here takes three UTF-8 bytes, so the cut at 600 * 3 below keeps 600 whole
    // characters and splits none.
    std::string input;
    std::string expected;
    const Expected allLit = [] {
        Expected bytes;
        for (int i = 0; i < 32; ++i) bytes[i] = 0xFF;
        return bytes;
    }();
    for (int k = 0; k < 700; ++k) {
        // Repeats 中, 文, 中, so an array that is lost, doubled or out of place would break the
        // comparison.
        const bool zhong = k % 3 != 1;
        input += zhong ? "中" : "文";
        expected += "UBYTE code gm" + std::to_string(k) +
                    "[]={ \r\n/*--  文字:  " + (zhong ? "中" : "文") + "  --横向取模  --*/\r\n" +
                    byteLines(zhong ? kRowMsbLeft : allLit);
    }
    EXPECT_EQ(press(input), expected);

    // NUL passes the input check and its lookup fails: after 600 arrays.
    EXPECT_EQ(press(input.substr(0, 600 * 3) + std::string(1, '\0'), "before"), "before");
    ASSERT_EQ(boxes.messages().size(), 1u);
    EXPECT_NE(boxes.messages()[0].find("U+0000"), std::string::npos) << boxes.messages()[0];
}

TEST_F(SingleCharArraysTest, EmptyInputEmptiesTheResult) {
    // An empty input is valid and yields no arrays, so the old result is replaced by nothing and
    // no message appears.
    EXPECT_EQ(press(""), "");
    EXPECT_TRUE(boxes.messages().empty());
}

TEST_F(SingleCharArraysTest, RunningTwiceGivesOneCopy) {
    const std::string once = press("中");
    // The first output is the old result of the second press, so a command that appended would
    // return two copies.
    EXPECT_EQ(press("中", once), once);
}

TEST_F(SingleCharArraysTest, SingleByteCharactersRejectTheWholeInput) {
    // One single-byte character anywhere is enough to refuse the input, including a blank or a
    // line break after a valid character.
    for (const char* input : {"中 ", "中\r\n中", "A", "中1", "中\t", "中\r"}) {
        SCOPED_TRACE(input);
        EXPECT_EQ(press(input), "old");
        ASSERT_EQ(boxes.messages().size(), 1u);
        EXPECT_EQ(boxes.messages()[0], "汉字串中不能含有字符、空格、回车等！");
        EXPECT_EQ(boxes.readText(Box::Status), "status");
    }
}

TEST_F(SingleCharArraysTest, LookupFailuresLeaveTheResultUnchanged) {
    struct Case {
        std::string input;
        std::string messagePart;
    };
    // These inputs start with a valid 中, so a command that wrote arrays as it went would leave gm0
    // behind. The NUL is appended as a char because a string literal passed to std::string ends at
    // its first NUL.
    const Case cases[] = {
        {std::string("中") + '\0', "U+0000"},
        {"中😀", "😀"},
        {"中" + testing::cp936Character(0x8140), "0x8140"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(press(c.input), "old");
        ASSERT_EQ(boxes.messages().size(), 1u);
        EXPECT_NE(boxes.messages()[0].find(c.messagePart), std::string::npos)
            << boxes.messages()[0];
    }
    // The font is removed last, because the cases above need it for their first character.
    std::filesystem::remove(dir.file("Hzk16.fnb"));
    EXPECT_EQ(press("中"), "old");
    ASSERT_EQ(boxes.messages().size(), 1u);
    EXPECT_NE(boxes.messages()[0].find(dir.file("Hzk16.fnb")), std::string::npos);
}

TEST_F(SingleCharArraysTest, EachPressReadsTheFontAsItIsThen) {
    // The window presses again and again in one process: a font rewritten in
    // place, replaced by a rename or cut short between two presses is seen.
    const testing::Drawing corners = {
        "...............#",  // row 0: column 15
        "................", "................", "................", "................",
        "................", "................", "................", "................",
        "................", "................", "................", "................",
        "................", "................",
        "#...............",  // row 15: column 0
    };
    // Row 0, column 15 is byte 1 with 0x01, and row 15, column 0 is byte 30 with 0x80. Neither
    // byte is set in the 中 drawing, so the two fonts cannot be confused.
    const std::string cornersArray =
        "UBYTE code gm0[]={ \r\n/*--  文字:  中  --横向取模  --*/\r\n" +
        byteLines({{1, 0x01}, {30, 0x80}});
    const std::string zhongArray =
        "UBYTE code gm0[]={ \r\n/*--  文字:  中  --横向取模  --*/\r\n" + byteLines(kRowMsbLeft);
    ASSERT_EQ(press("中"), zhongArray);

    testing::writeHzk16(dir.path(), {{kZhongSlot, testing::rowScanBytes(corners)}});
    EXPECT_EQ(press("中"), cornersArray) << "rewritten in place";

    TempDir other;
    testing::writeHzk16(other.path(), {{kZhongSlot, testing::rowScanBytes(kZhong)}});
    // After a rename the same path leads to another file. A handle kept open from an earlier press
    // would go on reading the old one and give the corners again.
    std::filesystem::rename(other.file("Hzk16.fnb"), dir.file("Hzk16.fnb"));
    EXPECT_EQ(press("中"), zhongArray) << "replaced by a rename";

    // One byte short of 8363 glyphs of 32 bytes. The press must report the size and keep the old
    // text, not fall back on the glyph it read before.
    testing::writeHzk16(dir.path(), {{kZhongSlot, testing::rowScanBytes(corners)}}, 267'615);
    EXPECT_EQ(press("中"), "old");
    ASSERT_EQ(boxes.messages().size(), 1u);
    EXPECT_NE(boxes.messages()[0].find("267615"), std::string::npos) << boxes.messages()[0];
}

TEST_F(SingleCharArraysTest, GbkCharactersOutsideGb2312AreRefusedBeforeAnyLookup) {
    // Without a font, reaching the lookup would give a message that names the file. Getting the
    // character's own message proves that the check comes first.
    std::filesystem::remove(dir.file("Hzk16.fnb"));
    for (const auto& c : testing::kNotGb2312Cases) {
        SCOPED_TRACE(c.character);
        // The refused character stands between two valid ones, so the check has to go through the
        // whole input and not stop at the first character.
        EXPECT_EQ(press(std::string("中") + c.character + "中"), "old");
        EXPECT_EQ(boxes.messages(), std::vector<std::string>{c.message});
        EXPECT_EQ(boxes.readText(Box::Status), "status");
    }
}

TEST_F(SingleCharArraysTest, Gb2312CharactersAtTheEdgesKeepTheirSlots) {
    for (const auto& c : testing::kGb2312EdgeCases) {
        SCOPED_TRACE(c.character);
        // Only the slot under test holds a drawing, so a lookup that went to another slot would
        // return zeros.
        testing::writeHzk16(dir.path(), {{c.slot, testing::rowScanBytes(kZhong)}});
        EXPECT_EQ(press(c.character), std::string("UBYTE code gm0[]={ \r\n/*--  文字:  ") +
                                          c.character + "  --横向取模  --*/\r\n" +
                                          byteLines(kRowMsbLeft));
        EXPECT_TRUE(boxes.messages().empty());
        // A blank slot gives 32 zero bytes, as before.
        testing::writeHzk16(dir.path(), {});
        // A blank glyph is a valid result: the array is still written and no message appears, so
        // an empty slot must not be taken for a character that the font lacks.
        EXPECT_EQ(press(c.character), std::string("UBYTE code gm0[]={ \r\n/*--  文字:  ") +
                                          c.character + "  --横向取模  --*/\r\n" + byteLines({}));
        EXPECT_TRUE(boxes.messages().empty());
    }
}

}  // namespace
}  // namespace dotmold
