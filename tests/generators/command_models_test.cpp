/*
 * Checks the data models that the generators build from input text, a workspace of settings and a
 * folder of font files. The fixture puts a Hzk16 font with two drawn characters into a temporary
 * folder, and the tests on 8-pixel-wide glyphs add their own font there. Scan options are set on
 * the workspace before the builder is called, since the builder takes them from it. The bytes in
 * the model are then compared with values worked out from the drawings.
 */
#include "generators/command_models.h"

#include <gtest/gtest.h>

#include <map>

#include "generators/input_check.h"
#include "generators/workspace.h"
#include "support/fixture_fonts.h"
#include "support/fixture_glyphs.h"

namespace dotmold {
namespace {

using output::ByteArray;
using output::SourceModel;
using output::TableEntry;

using dotmold::testing::Bytes;
using dotmold::testing::TempDir;

// Zone and position both count from 0xA1, with 94 positions to a zone: 0xD6 - 0xA1 = 53 and 0xD0 -
// 0xA1 = 47, which gives slot 5029.
constexpr int kZhongSlot = 53 * 94 + 47;  // 中 = 0xD6D0
constexpr int kWenSlot = 45 * 94 + 35;    // 文 = 0xCEC4

// A glyph's 32 bytes from the ones that are not zero.
std::vector<std::uint8_t> glyph(const std::map<int, std::uint8_t>& nonZero, std::size_t size) {
    std::vector<std::uint8_t> bytes(size, 0);
    // The index is not checked, so a key must be below size: 19 fits a whole 32-byte glyph but not
    // one 16-byte row.
    for (const auto& [index, value] : nonZero) bytes[index] = value;
    return bytes;
}

class CommandModelsTest : public ::testing::Test {
  protected:
    Workspace ws;
    void SetUp() override {
        initWorkspace(ws);
        dotmold::testing::writeHzk16(
            dir.path(),
            {{kZhongSlot, dotmold::testing::rowScanBytes(dotmold::testing::kFourPixelGlyph)},
             {kWenSlot, dotmold::testing::rowScanBytes(dotmold::testing::kBarGlyph)}});
    }
    TempDir dir;
};

TEST_F(CommandModelsTest, TheStructureTableHoldsTheGb2312CodesWhateverTheSourceEncoding) {
    setScanMode(ws, false);
    // This table needs the reversal on to get the top pixel into bit 0, while the single arrays
    // get the same order with it off.
    setByteReverse(ws, true);  // the structure table's column-lsb
    const Expected<SourceModel> model = structureTableModel(ws, "中文", dir.path());
    ASSERT_TRUE(model.ok()) << model.message();
    ASSERT_TRUE(model->table.has_value());
    const std::vector<TableEntry>& entries = model->table->entries;
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].character, "中");
    EXPECT_EQ(entries[0].code, (std::array<std::uint8_t, 2>{0xD6, 0xD0}));
    // Worked from the drawing: (0,0) bit 0 of byte 0, (9,2) bit 2 of byte 9,
    // (3,9) bit 1 of byte 19, (15,15) bit 7 of byte 31.
    EXPECT_EQ(entries[0].glyph, glyph({{0, 0x01}, {9, 0x04}, {19, 0x02}, {31, 0x80}}, 32));
    EXPECT_EQ(entries[1].code, (std::array<std::uint8_t, 2>{0xCE, 0xC4}));
    // Byte 3 is column 3 of the top band with rows 0 to 3 set. Byte 28 is column 12 of the bottom
    // band, where 0x10 is bit 4 and so row 12.
    EXPECT_EQ(entries[1].glyph, glyph({{3, 0x0F}, {28, 0x10}}, 32));
    EXPECT_NE(model->comments.front().find("column-lsb"), std::string::npos);
}

TEST_F(CommandModelsTest, SingleArraysFollowTheirOwnReversalRule) {
    setScanMode(ws, false);  // the single arrays' column-lsb: no byte reverse
    const Expected<SourceModel> model = singleCharArraysModel(ws, "文中", dir.path());
    ASSERT_TRUE(model.ok()) << model.message();
    ASSERT_EQ(model->arrays.size(), 2u);
    EXPECT_EQ(model->arrays[0].name, "gm0");
    EXPECT_EQ(model->arrays[1].name, "gm1");
    ASSERT_EQ(model->arrays[1].rows.size(), 2u);
    // The same four pixels as in the structure table, split into two rows of 16: byte 19 becomes
    // index 3 of the second row and byte 31 becomes index 15.
    EXPECT_EQ(model->arrays[1].rows[0].bytes, glyph({{0, 0x01}, {9, 0x04}}, 16));
    EXPECT_EQ(model->arrays[1].rows[1].bytes, glyph({{3, 0x02}, {15, 0x80}}, 16));
    EXPECT_NE(model->comments.front().find("column-lsb"), std::string::npos);
}

TEST_F(CommandModelsTest, RefusedInputGivesThePressMessage) {
    const struct {
        const char* name;
        Expected<SourceModel> model;
    } cases[] = {
        {"single", singleCharArraysModel(ws, "中a", dir.path())},
        {"struct", structureTableModel(ws, "中 文", dir.path())},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        ASSERT_FALSE(test.model.ok());
        EXPECT_EQ(test.model.message(), kOnlyChineseMessage);
    }
}

TEST_F(CommandModelsTest, TheAsciiTableNamesEachCharacter) {
    Bytes font(1'536, 0);
    // The font starts at the space, so F is glyph 0x46 - 0x20 = 38 and its top row is byte 608 of
    // the 1536.
    font[16 * ('F' - 0x20)] = 0x80;  // the top-left pixel of F
    dotmold::testing::writeFile(dir.file("GBASCII_8x16.fnb"), font);
    const Expected<SourceModel> model = asciiTableModel(ws, kAscii8x16Layout, dir.path());
    ASSERT_TRUE(model.ok()) << model.message();
    ASSERT_EQ(model->arrays.size(), 1u);
    const ByteArray& table = model->arrays.front();
    EXPECT_EQ(table.name, "ASC_MSK");
    EXPECT_EQ(table.sizeExpression, "96 * 16");
    ASSERT_EQ(table.rows.size(), 96u);
    EXPECT_EQ(table.rows[0].comment, "' '");
    EXPECT_EQ(table.rows['F' - 0x20].comment, "'F'");
    EXPECT_EQ(table.rows['F' - 0x20].bytes, glyph({{0, 0x80}}, 16));
    EXPECT_EQ(table.rows[95].comment, "DEL");
}

TEST_F(CommandModelsTest, TheNumberedGlyphIsColumnLsbForTheResultAndRowMsbForTheStatus) {
    Bytes font(1'232, 0);
    font[16 * 2 + 15] = 0x80;  // glyph 2: the bottom-left pixel
    dotmold::testing::writeFile(dir.file("My_asc.fnb"), font);
    const Expected<NumberedGlyphModels> models = numberedGlyphModels(ws, "2", dir.path());
    ASSERT_TRUE(models.ok()) << models.message();
    // Row 15, column 0 lies in the bottom band of the column scan: byte 8 + 0 = 8, bit 15 - 8 = 7,
    // hence 0x80. In row order the pixel stays in byte 15.
    EXPECT_EQ(models->result.arrays.front().rows.front().bytes, glyph({{8, 0x80}}, 16));
    EXPECT_EQ(models->status.arrays.front().rows.front().bytes, glyph({{15, 0x80}}, 16));
    EXPECT_NE(models->result.comments.front().find("column-lsb"), std::string::npos);
    EXPECT_NE(models->status.comments.front().find("row-msb"), std::string::npos);
}

}  // namespace
}  // namespace dotmold
