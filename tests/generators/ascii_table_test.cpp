/*
 * Runs the two ASCII table commands against small fonts written into a temporary directory and
 * compares the table text, the binary image, the status box and the messages with values worked
 * out by hand. Sparse records describe the expected glyphs; the same record is turned into a text
 * line or into sixteen image bytes, so both outputs are held to one drawing. The fixture writes
 * the fonts and start-up settings, a test then changes settings in the workspace, and press runs
 * the command on fresh boxes. Settings must come after SetUp, which puts them back to their
 * start-up state.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "core/memory_text_boxes.h"
#include "generators/ascii_8x12_table.h"
#include "generators/ascii_8x16_table.h"
#include "generators/command_context.h"
#include "generators/workspace.h"
#include "support/fixture_fonts.h"

namespace dotmold {
namespace {

using testing::Bytes;
using testing::TempDir;

// Glyph indexes count from the space at 0x20, so 'A' is 0x41 - 0x20 = 33. The same index finds the
// glyph in the font file, the table and the image.
constexpr int kA = 'A' - 0x20;
constexpr int kB = 'B' - 0x20;
// Index 95, the last of the 96 glyphs, so a loop that stops one short loses it.
constexpr int kDel = 0x7F - 0x20;

// The fixture glyph 'A', the same five pixels in both fonts:
//   row 0 columns 0 and 6, row 3 column 1, and near the bottom
//   8x16: row 9 column 7 and row 15 column 2
//   8x12: row 8 column 2 and row 11 column 7
// Every byte below is worked out bit by bit from that drawing.
using Record = std::map<int, std::uint8_t>;

// 8x16 font file: leftmost pixel in bit 7.
const Record kStored16 = {{0, 0x82}, {3, 0x40}, {9, 0x01}, {15, 0x20}};
// Horizontal mode without reversal keeps the 8x16 file's own bit order, so the record equals the
// stored bytes.
const Record kRow16MsbLeft = kStored16;
// Each byte mirrored: 0x82 is 10000010, which reads backwards as 01000001, or 0x41.
const Record kRow16LsbLeft = {{0, 0x41}, {3, 0x02}, {9, 0x80}, {15, 0x04}};
// Bytes 0..7 columns of rows 0..7, bytes 8..15 columns of rows 8..15.
const Record kColumn16MsbTop = {{0, 0x80}, {6, 0x80}, {1, 0x10}, {15, 0x40}, {10, 0x01}};
// Row 9 column 7 falls in byte 8 + 7 = 15 as the second row of the lower half: bit 1 (0x02) here,
// bit 6 (0x40) with the top row in bit 7.
const Record kColumn16LsbTop = {{0, 0x01}, {6, 0x01}, {1, 0x08}, {15, 0x02}, {10, 0x80}};

// 8x12 font file: leftmost pixel in bit 0.
const Record kStored12 = {{0, 0x41}, {3, 0x02}, {8, 0x04}, {11, 0x80}};
// The 8x12 file is mirrored against this order, so even the unreversed table differs from the
// file: stored 0x41 (columns 0 and 6) becomes 0x82.
const Record kRow12MsbLeft = {{0, 0x82}, {3, 0x40}, {8, 0x20}, {11, 0x01}};
const Record kRow12LsbLeft = kStored12;
// Rows 8..11 sit in bits 7..4 (MSB top) or 0..3 (LSB top) of bytes 8..15.
const Record kColumn12MsbTop = {{0, 0x80}, {6, 0x80}, {1, 0x10}, {10, 0x80}, {15, 0x10}};
// Row 11 column 7 is the fourth row of the lower half, so byte 15 holds bit 3 (0x08) here and bit
// 4 (0x10) with the top row in bit 7.
const Record kColumn12LsbTop = {{0, 0x01}, {6, 0x01}, {1, 0x08}, {10, 0x01}, {15, 0x08}};

// 'B' in the 8x12 font is all set; its twelve rows give these records.
const Record kFull12Row = {{0, 0xFF}, {1, 0xFF}, {2, 0xFF}, {3, 0xFF}, {4, 0xFF},  {5, 0xFF},
                           {6, 0xFF}, {7, 0xFF}, {8, 0xFF}, {9, 0xFF}, {10, 0xFF}, {11, 0xFF}};
// The lower bytes cover only rows 8..11, so half of each stays clear even for a glyph that is all
// set.
const Record kFull12ColumnMsbTop = {
    {0, 0xFF}, {1, 0xFF}, {2, 0xFF},  {3, 0xFF},  {4, 0xFF},  {5, 0xFF},  {6, 0xFF},  {7, 0xFF},
    {8, 0xF0}, {9, 0xF0}, {10, 0xF0}, {11, 0xF0}, {12, 0xF0}, {13, 0xF0}, {14, 0xF0}, {15, 0xF0}};
// Reversal mirrors the whole byte, which moves the four used bits of the lower half from 0xF0 to
// 0x0F.
const Record kFull12ColumnLsbTop = {
    {0, 0xFF}, {1, 0xFF}, {2, 0xFF},  {3, 0xFF},  {4, 0xFF},  {5, 0xFF},  {6, 0xFF},  {7, 0xFF},
    {8, 0x0F}, {9, 0x0F}, {10, 0x0F}, {11, 0x0F}, {12, 0x0F}, {13, 0x0F}, {14, 0x0F}, {15, 0x0F}};

// The DEL glyph of the 8x16 font: only its bottom-right pixel.
const Record kDel16 = {{15, 0x01}};

// Two digits, zero padded and in capitals, since the tables are compared as exact text: 10 gives
// 0x0A.
std::string hexLiteral(std::uint8_t value) {
    static const char* hex = "0123456789ABCDEF";
    return std::string("0x") + hex[value >> 4] + hex[value & 15];
}

// An index missing from the record reads as zero, which is why the records list only bytes with
// lit pixels.
std::uint8_t byteAt(const Record& record, int i) {
    const auto it = record.find(i);
    return it == record.end() ? 0 : it->second;
}

// The table line of one record: 16 literals with commas, then the character.
std::string line(const Record& record, const std::string& character) {
    // Sixteen literals for either font: a horizontal 8x12 record ends in four zero bytes for rows
    // 12..15.
    std::string text;
    for (int i = 0; i < 16; ++i) text += hexLiteral(byteAt(record, i)) + ",";
    return text + "// '" + character + "'\r\n";
}

// The image form of a record. Keys must lie in 0..15, as the index is not checked.
Bytes recordBytes(const Record& record) {
    Bytes bytes(16, 0);
    for (const auto& [i, value] : record) bytes[i] = value;
    return bytes;
}

// Each piece keeps its line break, and whatever follows the last break is added too, even when
// empty. A table therefore gives 2 head lines, 96 glyph lines and the closing "};", 99 in all,
// with glyph k at index 2 + k.
std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
        lines.push_back(text.substr(start, end + 2 - start));
    }
    lines.push_back(text.substr(start));
    return lines;
}

// What differs between the two commands, so that one test body can run both.
struct Variant {
    const char* name;
    void (*command)(const CommandContext&);
    const char* fontFile;
    const char* imageBase;
    const char* headTail;  // line 2 after mode label and suffix
};

// The variants live as long as the program, because the case tables below hold references to them.
const Variant k8x12 = {"8x12", generateAscii8x12Table, "ascii_8x12.fnb", "ASCII_8x12",
                       "，显示为8x12    --*/\r\n"};
const Variant k8x16 = {"8x16", generateAscii8x16Table, "GBASCII_8x16.fnb", "ASCII_8x16",
                       "，显示为8x16    --*/\r\n"};

// Both fonts are written for each test, whichever command it runs. Calling SetUp again restores
// the workspace and the fonts but does not empty the directory, so images from an earlier case
// stay there unless removed.
class AsciiTableTest : public ::testing::Test {
  protected:
    Workspace ws;
    void SetUp() override {
        ws = Workspace{};  // SetUp runs again between cases of a table
        initWorkspace(ws);
        Bytes font12(1'152, 0);
        // Twelve bytes per glyph in this file: 'A' starts at 12 * 33 = 396 and 'B' at 408.
        for (const auto& [i, value] : kStored12) font12[12 * kA + i] = value;
        // 'B' directly follows 'A', so reading more than twelve rows of 'A' would bring 0xFF into
        // the bytes that must be zero.
        std::fill_n(font12.begin() + 12 * kB, 12, 0xFF);
        testing::writeFile(dir.file("ascii_8x12.fnb"), font12);

        // Longer than 1,536 bytes: what follows the 96 glyphs must be ignored.
        Bytes font16(1'600, 0xEE);
        std::fill_n(font16.begin(), 1'536, 0);
        for (const auto& [i, value] : kStored16) font16[16 * kA + i] = value;
        // This sets offset 16 * 95 + 15 = 1,535, the last byte that counts; the 0xEE filler begins
        // right after it.
        for (const auto& [i, value] : kDel16) font16[16 * kDel + i] = value;
        testing::writeFile(dir.file("GBASCII_8x16.fnb"), font16);
    }

    // New boxes on every call keep messages and text of an earlier run out of the checks. Getting
    // "old result" back means the command left the result box alone.
    std::string press(const Variant& variant) {
        boxes = MemoryTextBoxes("", "old result", "status\r\n");
        variant.command(CommandContext{boxes, boxes, dir.path(), ws});
        return boxes.readText(Box::Result);
    }

    // The suffix is the scan mode label followed by the bit order suffix, the same text the
    // table's second line carries.
    std::string imagePath(const Variant& variant, const std::string& suffix) const {
        return dir.file(std::string(variant.imageBase) + suffix + ".bin");
    }

    // Shows stray or missing files; the expected lists run in byte order, capitals before small
    // letters.
    std::vector<std::string> directoryEntries() const {
        return testing::directoryEntries(dir.path());
    }

    TempDir dir;
    MemoryTextBoxes boxes;
};

// No setting is touched here, so this pins the defaults: horizontal, not reversed, and no image
// written.
TEST_F(AsciiTableTest, StartUpTableOf8x16IsTheFontBytes) {
    const std::string text = press(k8x16);
    std::string expected =
        "UBYTE code ASC_MSK[96*16]={ \r\n"
        "/*--  8x16横向取模，显示为8x16    --*/\r\n";
    for (int k = 0; k < 96; ++k) {
        const Record& record = k == kA ? kStored16 : k == kDel ? kDel16 : Record{};
        expected += line(record, std::string(1, static_cast<char>(0x20 + k)));
    }
    expected += "};";
    EXPECT_EQ(text, expected);
    EXPECT_EQ(splitLines(text).size(), 99u);
    // Spelled out in full so that one line is checked without the helpers that build the rest of
    // the expected text.
    EXPECT_EQ(splitLines(text)[2 + kA],
              "0x82,0x00,0x00,0x40,0x00,0x00,0x00,0x00,0x00,0x01,0x00,0x00,0x00,0x00,0x00,0x20,"
              "// 'A'\r\n");
    EXPECT_TRUE(boxes.messages().empty());
    // The status box gains lines only when an image is written.
    EXPECT_EQ(boxes.readText(Box::Status), "status\r\n");
    EXPECT_EQ(directoryEntries(), (std::vector<std::string>{"GBASCII_8x16.fnb", "ascii_8x12.fnb"}));
}

TEST_F(AsciiTableTest, The8x12HeadSaysBoth8x16And8x12) {
    const std::vector<std::string> lines = splitLines(press(k8x12));
    ASSERT_EQ(lines.size(), 99u);
    EXPECT_EQ(lines[0], "UBYTE code ASC_MSK[96*16]={ \r\n");
    EXPECT_EQ(lines[1], "/*--  8x16横向取模，显示为8x12    --*/\r\n");
    EXPECT_EQ(lines[2 + kA], line(kRow12MsbLeft, "A"));
    EXPECT_EQ(lines[98], "};");
}

// Space, quote, backslash and DEL must appear raw between the quotes, with no escape added.
TEST_F(AsciiTableTest, CharacterLinesAreUnescaped) {
    for (const Variant* variant : {&k8x12, &k8x16}) {
        SCOPED_TRACE(variant->name);
        const std::vector<std::string> lines = splitLines(press(*variant));
        ASSERT_EQ(lines.size(), 99u);
        const std::string zeros = line({}, "");
        // With an empty character the line ends in two quotes; cutting after the first leaves 16 *
        // 5 literal characters and the four of "// '", 84 in all.
        const std::string head = zeros.substr(0, zeros.find("''") + 1);  // literals and "// '"
        EXPECT_EQ(lines[2], head + " '\r\n");
        EXPECT_EQ(lines[2 + 0x27 - 0x20], head + "''\r\n");
        EXPECT_EQ(lines[2 + 0x5C - 0x20], head + "\\'\r\n");
        // Only the ending is compared, because DEL has a lit pixel in the 8x16 font and its
        // literals are not all zero.
        EXPECT_TRUE(lines[97].ends_with(std::string("// '\x7F'\r\n")));
        EXPECT_EQ(lines[2 + 'z' - 0x20], head + "z'\r\n");
    }
}

struct OrderCase {
    const char* name;
    const Variant& variant;
    bool horizontal;
    bool reverse;
    std::vector<std::pair<int, Record>> records;  // glyph index and its expected record
};

TEST_F(AsciiTableTest, EachScanModeAndBitOrderInTextAndImage) {
    // The DEL pixel, row 15 column 7, lands in byte 15 in both scan modes (as row 15, or as column
    // 7 of the lower half), so only the bit order changes its value, 0x01 or 0x80.
    const OrderCase cases[] = {
        {"8x16 row, msb left", k8x16, true, false, {{kA, kRow16MsbLeft}, {kDel, kDel16}}},
        {"8x16 row, lsb left", k8x16, true, true, {{kA, kRow16LsbLeft}, {kDel, {{15, 0x80}}}}},
        {"8x16 column, msb top",
         k8x16,
         false,
         false,
         {{kA, kColumn16MsbTop}, {kDel, {{15, 0x01}}}}},
        {"8x16 column, lsb top", k8x16, false, true, {{kA, kColumn16LsbTop}, {kDel, {{15, 0x80}}}}},
        {"8x12 row, msb left", k8x12, true, false, {{kA, kRow12MsbLeft}, {kB, kFull12Row}}},
        {"8x12 row, lsb left", k8x12, true, true, {{kA, kRow12LsbLeft}, {kB, kFull12Row}}},
        {"8x12 column, msb top",
         k8x12,
         false,
         false,
         {{kA, kColumn12MsbTop}, {kB, kFull12ColumnMsbTop}}},
        {"8x12 column, lsb top",
         k8x12,
         false,
         true,
         {{kA, kColumn12LsbTop}, {kB, kFull12ColumnLsbTop}}},
    };
    for (const OrderCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the scan mode and bit order of the previous case would carry over.
        SetUp();
        setScanMode(ws, c.horizontal);
        if (c.reverse) setByteReverse(ws, true);
        setWriteBin(ws, true);
        // Whatever an earlier command left in the buffers must not show.
        ws.rowBytes.fill(0xFF);
        ws.columnBytes.fill(0xFF);

        const std::vector<std::string> lines = splitLines(press(c.variant));
        ASSERT_EQ(lines.size(), 99u);
        const std::string mode = c.horizontal ? "横向取模" : "纵向取模";
        const std::string suffix = c.reverse ? "_字节倒序" : "";
        EXPECT_EQ(lines[1], "/*--  8x16" + mode + suffix + c.variant.headTail);

        // The image has 96 records of 16 bytes for both fonts, so the 8x12 one is larger than the
        // 1,152 bytes its glyphs take in the font file.
        Bytes expectedImage(1'536, 0);
        for (const auto& [k, record] : c.records) {
            EXPECT_EQ(lines[2 + k], line(record, std::string(1, static_cast<char>(0x20 + k))));
            const Bytes bytes = recordBytes(record);
            std::copy(bytes.begin(), bytes.end(), expectedImage.begin() + 16 * k);
        }
        // 'C' is blank in both fonts and follows the full 'B' of the 8x12 font, so bytes left over
        // from the glyph before would show here.
        EXPECT_EQ(lines[2 + kA + 2], line({}, "C"));
        EXPECT_EQ(testing::readFile(imagePath(c.variant, mode + suffix)), expectedImage);
    }
}

// Ticking and then clearing the reversal is not the same as never touching it: the suffix becomes
// a single space, which shows in the head line and in the file name before ".bin".
TEST_F(AsciiTableTest, ImageNameAndStatusLinesFollowTheSuffix) {
    struct Case {
        const char* name;
        const Variant& variant;
        bool horizontal;
        int reverseClicks;  // 0: never touched, 1: ticked, 2: ticked and cleared
        const char* fileName;
        const char* headMode;
    };
    const Case cases[] = {
        {"start-up", k8x16, true, 0, "ASCII_8x16横向取模.bin", "横向取模"},
        {"ticked", k8x16, true, 1, "ASCII_8x16横向取模_字节倒序.bin", "横向取模_字节倒序"},
        {"ticked and cleared", k8x16, true, 2, "ASCII_8x16横向取模 .bin", "横向取模 "},
        {"8x12 vertical, cleared", k8x12, false, 2, "ASCII_8x12纵向取模 .bin", "纵向取模 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        setScanMode(ws, c.horizontal);
        // The two steps add up: a count of 2 ticks first and then clears, which is the only way to
        // the single-space suffix.
        if (c.reverseClicks >= 1) setByteReverse(ws, true);
        if (c.reverseClicks >= 2) setByteReverse(ws, false);
        setWriteBin(ws, true);
        const std::vector<std::string> lines = splitLines(press(c.variant));
        EXPECT_EQ(lines[1], std::string("/*--  8x16") + c.headMode + c.variant.headTail);
        const std::string path = dir.file(c.fileName);
        // The two new lines are appended after the text already in the status box.
        EXPECT_EQ(boxes.readText(Box::Status),
                  "status\r\n已创建文件：" + path + "\r\n地址计算：字模地址 = ASC码 - 0x20\r\n");
        EXPECT_EQ(testing::readFile(path).size(), 1'536u);
        std::filesystem::remove(path);
    }
}

TEST_F(AsciiTableTest, ImageReplacesALongerFileWhole) {
    setWriteBin(ws, true);
    const std::string path = imagePath(k8x12, "横向取模");
    testing::writeFile(path, Bytes(5'000, 0xAB));
    press(k8x12);
    const Bytes image = testing::readFile(path);
    ASSERT_EQ(image.size(), 1'536u);
    EXPECT_EQ(Bytes(image.begin() + 16 * kA, image.begin() + 16 * kA + 16),
              recordBytes(kRow12MsbLeft));
    // The filler value occurs in no expected record, so a single one left would mean old content
    // survived.
    EXPECT_EQ(std::count(image.begin(), image.end(), 0xAB), 0);
    // Exactly one file is added, so no temporary file may stay behind.
    EXPECT_EQ(directoryEntries(), (std::vector<std::string>{"ASCII_8x12横向取模.bin",
                                                            "GBASCII_8x16.fnb", "ascii_8x12.fnb"}));
}

TEST_F(AsciiTableTest, RunningTwiceReplacesTheResult) {
    const std::string first = press(k8x16);
    boxes.replaceText(Box::Result, first);
    // Called directly, since press would put "old result" back and hide a command that appends to
    // its own earlier table.
    k8x16.command(CommandContext{boxes, boxes, dir.path(), ws});
    EXPECT_EQ(boxes.readText(Box::Result), first);
}

// The font is checked before anything is changed: result, status and an existing image all stay as
// they were, and one message names the font's path.
TEST_F(AsciiTableTest, FontFailuresChangeNothing) {
    struct Case {
        const char* name;
        const Variant& variant;
        std::size_t size;  // 0: the file is missing
    };
    const Case cases[] = {
        {"8x12 missing", k8x12, 0},
        {"8x12 one byte short", k8x12, 1'151},
        {"8x16 missing", k8x16, 0},
        {"8x16 one byte short", k8x16, 1'535},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        setWriteBin(ws, true);
        const std::string font = dir.file(c.variant.fontFile);
        std::filesystem::remove(font);
        // Size 0 leaves the file missing rather than empty; the other sizes are one byte below 96
        // * 12 = 1,152 and 96 * 16 = 1,536.
        if (c.size > 0) testing::writeFile(font, Bytes(c.size, 0));
        const std::string image = imagePath(c.variant, "横向取模");
        testing::writeFile(image, Bytes(3, 0x11));

        EXPECT_EQ(press(c.variant), "old result");
        EXPECT_EQ(boxes.readText(Box::Status), "status\r\n");
        ASSERT_EQ(boxes.messages().size(), 1u);
        EXPECT_NE(boxes.messages()[0].find(font), std::string::npos) << boxes.messages()[0];
        EXPECT_EQ(testing::readFile(image), Bytes(3, 0x11));
    }
}

// The font is good here and only the image fails, so the command may not show its table or status
// lines before the image is written.
TEST_F(AsciiTableTest, UnwritableImageChangesNoBox) {
    setWriteBin(ws, true);
    // A directory where the image should go cannot be replaced by a file.
    const std::string image = imagePath(k8x16, "横向取模");
    std::filesystem::create_directory(image);
    EXPECT_EQ(press(k8x16), "old result");
    EXPECT_EQ(boxes.readText(Box::Status), "status\r\n");
    ASSERT_EQ(boxes.messages().size(), 1u);
    EXPECT_NE(boxes.messages()[0].find(image), std::string::npos) << boxes.messages()[0];
    EXPECT_TRUE(std::filesystem::is_directory(image));
    // The failed write must leave nothing extra beside the directory and the two fonts.
    EXPECT_EQ(directoryEntries(), (std::vector<std::string>{"ASCII_8x16横向取模.bin",
                                                            "GBASCII_8x16.fnb", "ascii_8x12.fnb"}));
}

}  // namespace
}  // namespace dotmold
