#include <gtest/gtest.h>

#include <sstream>

#include "cli/all_commands.h"
#include "cli/c_source_reader.h"
#include "cli/cli.h"
#include "core/glyph_orders.h"
#include "view_fixtures.h"

namespace dotmold::testing {
namespace {

// ---- the four orders, worked out bit by bit --------------------------------

struct CornerCase {
    GlyphSize size;
    GlyphOrder order;
    std::size_t byte;
    std::uint8_t value;
    int x;
    int y;
};

TEST(DecodeGlyph, PutsEachSingleBitAtItsPixel) {
    using enum GlyphOrder;
    const std::vector<CornerCase> cases = {
        // 16x16: top-left, top-right, bottom-left, bottom-right
        {GlyphSize::Size16x16, RowMsb, 0, 0x80, 0, 0},
        {GlyphSize::Size16x16, RowMsb, 1, 0x01, 15, 0},
        {GlyphSize::Size16x16, RowMsb, 30, 0x80, 0, 15},
        {GlyphSize::Size16x16, RowLsb, 0, 0x01, 0, 0},
        {GlyphSize::Size16x16, RowLsb, 31, 0x80, 15, 15},
        {GlyphSize::Size16x16, ColumnLsb, 0, 0x01, 0, 0},
        {GlyphSize::Size16x16, ColumnLsb, 15, 0x01, 15, 0},
        {GlyphSize::Size16x16, ColumnLsb, 16, 0x80, 0, 15},
        {GlyphSize::Size16x16, ColumnLsb, 31, 0x80, 15, 15},
        {GlyphSize::Size16x16, ColumnMsb, 0, 0x80, 0, 0},
        {GlyphSize::Size16x16, ColumnMsb, 31, 0x01, 15, 15},
        // 8x16
        {GlyphSize::Size8x16, RowMsb, 15, 0x80, 0, 15},
        {GlyphSize::Size8x16, ColumnLsb, 8, 0x80, 0, 15},
        {GlyphSize::Size8x16, ColumnLsb, 7, 0x01, 7, 0},
        {GlyphSize::Size8x16, ColumnMsb, 8, 0x01, 0, 15},
        // 8x12 in a 16-byte record: the bottom-right pixel
        {GlyphSize::Size8x12, RowMsb, 11, 0x01, 7, 11},
        {GlyphSize::Size8x12, RowLsb, 11, 0x80, 7, 11},
        {GlyphSize::Size8x12, ColumnLsb, 15, 0x08, 7, 11},
        {GlyphSize::Size8x12, ColumnMsb, 15, 0x10, 7, 11},
    };
    for (const CornerCase& c : cases) {
        const GlyphDimensions dimensions = glyphDimensions(c.size);
        std::vector<std::uint8_t> record(dimensions.recordBytes, 0);
        record[c.byte] = c.value;
        const PixelGrid pixels = decodeGlyph(record, c.size, c.order);
        PixelGrid expected(dimensions.width, dimensions.height);
        expected.set(c.x, c.y, true);
        EXPECT_EQ(pixels, expected)
            << glyphSizeName(c.size) << " " << glyphOrderName(c.order) << " byte " << c.byte;
        EXPECT_EQ(encodeGlyph(expected, c.size, c.order), record);
    }
}

TEST(DecodeGlyph, IgnoresTheBlankRowsOfAn8x12Record) {
    const PixelGrid blank(8, 12);
    std::vector<std::uint8_t> rows(16, 0);
    rows[12] = 0xFF;  // row 12 in row scan
    EXPECT_EQ(decodeGlyph(rows, GlyphSize::Size8x12, GlyphOrder::RowMsb), blank);
    std::vector<std::uint8_t> columns(16, 0);
    columns[8] = 0xF0;  // rows 12..15 of column 0 with bit 0 the top
    EXPECT_EQ(decodeGlyph(columns, GlyphSize::Size8x12, GlyphOrder::ColumnLsb), blank);
}

TEST(OrderSettings, FollowEachCommandsReverseRule) {
    using enum GlyphOrder;
    struct Case {
        GeneratingCommand command;
        GlyphOrder order;
        bool horizontal;
        bool reverse;
    };
    const std::vector<Case> cases = {
        {GeneratingCommand::SingleCharArrays, RowMsb, true, false},
        {GeneratingCommand::SingleCharArrays, RowLsb, true, true},
        {GeneratingCommand::SingleCharArrays, ColumnLsb, false, false},
        {GeneratingCommand::SingleCharArrays, ColumnMsb, false, true},
        {GeneratingCommand::StructureTable, ColumnLsb, false, true},
        {GeneratingCommand::StructureTable, ColumnMsb, false, false},
        {GeneratingCommand::ChineseLibrary, ColumnLsb, false, true},
        {GeneratingCommand::Ascii8x12Table, ColumnMsb, false, false},
        {GeneratingCommand::Ascii8x16Table, RowLsb, true, true},
        {GeneratingCommand::NumberedGlyph, ColumnLsb, true, false},
    };
    for (const Case& c : cases) {
        const std::optional<OrderSettings> settings = settingsForOrder(c.command, c.order);
        ASSERT_TRUE(settings) << glyphOrderName(c.order);
        EXPECT_EQ(settings->horizontalScan, c.horizontal) << glyphOrderName(c.order);
        EXPECT_EQ(settings->byteReverse, c.reverse) << glyphOrderName(c.order);
    }
    EXPECT_FALSE(settingsForOrder(GeneratingCommand::NumberedGlyph, RowMsb));
    EXPECT_FALSE(settingsForOrder(GeneratingCommand::NumberedGlyph, ColumnMsb));
}

// ---- the C source reader ----------------------------------------------------

std::string bytesLine(int count, const char* literal, const char* separator = ",") {
    std::string line;
    for (int i = 0; i < count; ++i) line += std::string(literal) + separator;
    return line;
}

TEST(CSourceReader, ReadsGmArraysTablesAndNumberedBlocks) {
    const std::string text =
        "UBYTE code gm0[]={ \r\n/*--  文字:  中  --横向取模  --*/\r\n" + bytesLine(16, "0x80") +
        "\r\n" + bytesLine(15, "0x00") + "0x01};\r\n" +
        "typedef struct typFNT_GB16  // 汉字字模显示数据结构\r\n{\r\nUBYTE Index[2];\r\nUBYTE "
        "Msk[32];\r\n};\r\nstruct typFNT_GB16 code GB_16[] = {  // 显示为16*16 横向取模\r\n"
        "\"文\"," +
        bytesLine(32, "0x0F") + "\r\n};" +
        "UBYTE code ASC_MSK[96*16]={ \r\n/*--  8x16横向取模，显示为8x12    --*/\r\n" +
        bytesLine(16, "0x00") + "// '''\r\n" + bytesLine(16, "0x3C") + "// '\\'\r\n};" +
        // a numbered block appended straight after a table's "};"
        "UBYTE code gm1[]={ \r\n/*--  文字:  12  --*/\r\n" + bytesLine(15, "0xA") + "0x0};\r\n";
    const SourceReading reading = readCSource(text);
    ASSERT_FALSE(reading.error) << *reading.error;
    ASSERT_EQ(reading.glyphs.size(), 5u);

    const SourceGlyph& gm0 = reading.glyphs[0];
    EXPECT_EQ(gm0.name, "gm0");
    EXPECT_EQ(gm0.label, "中");
    EXPECT_EQ(gm0.line, 3);
    EXPECT_EQ(gm0.size, GlyphSize::Size16x16);
    ASSERT_EQ(gm0.bytes.size(), 32u);
    EXPECT_EQ(gm0.bytes[0], 0x80);
    EXPECT_EQ(gm0.bytes[31], 0x01);

    EXPECT_EQ(reading.glyphs[1].label, "文");
    EXPECT_EQ(reading.glyphs[1].line, 11);
    EXPECT_EQ(reading.glyphs[1].bytes, Bytes(32, 0x0F));

    EXPECT_EQ(reading.glyphs[2].label, "'");
    EXPECT_EQ(reading.glyphs[2].size, GlyphSize::Size8x12);
    EXPECT_EQ(reading.glyphs[3].label, "\\");
    EXPECT_EQ(reading.glyphs[3].bytes, Bytes(16, 0x3C));

    EXPECT_EQ(reading.glyphs[4].name, "gm1");
    EXPECT_EQ(reading.glyphs[4].label, "12");
    EXPECT_EQ(reading.glyphs[4].size, GlyphSize::Size8x16);
    EXPECT_EQ(reading.glyphs[4].bytes.back(), 0x00);
    EXPECT_EQ(reading.glyphs[4].bytes.front(), 0x0A);
}

TEST(CSourceReader, NamesTheLineOfWhatItCannotRead) {
    const std::string gmHead = "UBYTE code gm0[]={ \r\n/*--  文字:  中  --横向取模  --*/\r\n";
    struct Case {
        std::string text;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"\r\n\r\nint main() {}", "line 3: unknown text 'int main() {}'"},
        {gmHead + bytesLine(16, "0x00") + "\r\n" + bytesLine(5, "0x00"),
         "line 4: the array gm0 begun on line 1 is cut short"},
        {gmHead + bytesLine(16, "0x00") + "\r\n0x00};\r\n",
         "line 1: the array gm0 holds 17 bytes, which fill no glyph"},
        {gmHead + "0x00,0x100,", "line 3: '0x100' in the array gm0 is more than one byte"},
        {gmHead + "0x00,12,", "line 3: unexpected '12' in the array gm0"},
        {"UBYTE code foo[]={0x00};", "line 1: unknown array 'foo'"},
        {"/* never closed\r\n", "line 2: the comment begun on line 1 has no closing \"*/\""},
        {"struct typFNT_GB16 code GB_16[] = {\r\n\"中\"," + bytesLine(31, "0x00") + "\r\n};",
         "line 2: row 0 (\"中\") of the table GB_16 holds 31 bytes; a 16x16 glyph is 32"},
        {"UBYTE code ASC_MSK[96*16]={ \r\n" + bytesLine(16, "0x00") + "// ' '\r\n" +
             bytesLine(15, "0x00") + "// '!'\r\n};",
         "line 3: the table ASC_MSK has a glyph of 15 bytes; each glyph line holds 16"},
        {"\xFF\xFE garbage", "line 1: unknown text '\\xFF\\xFE garbage'"},
    };
    for (const Case& c : cases) {
        const SourceReading reading = readCSource(c.text);
        ASSERT_TRUE(reading.error) << c.message;
        EXPECT_TRUE(reading.error->starts_with(c.message)) << *reading.error;
        EXPECT_TRUE(reading.glyphs.empty());
    }
}

TEST(CSourceReader, BlankAndCommentsAloneHoldNoGlyphs) {
    const SourceReading reading = readCSource("  \n// a note\n/* another */\r\n");
    EXPECT_FALSE(reading.error);
    EXPECT_TRUE(reading.glyphs.empty());
}

// ---- decode on the command line ---------------------------------------------

class DecodeCli : public ::testing::Test {
  protected:
    void SetUp() override { writeViewFixtureFonts(dir_.path()); }

    CliRun run(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), {"--dir", dir_.path().string()});
        return runCliCapture(arguments, dir_.path());
    }

    std::string saved(const std::string& name, const std::string& text) {
        const std::string path = dir_.file(name);
        writeFile(path, Bytes(text.begin(), text.end()));
        return path;
    }

    TempDir dir_;
};

TEST_F(DecodeCli, SingleDecodedInTheMatchingOrderIsUpright) {
    for (const char* order : {"row-msb", "row-lsb", "column-lsb", "column-msb"}) {
        const CliRun single = run({"--order", order, "single", "中"});
        ASSERT_EQ(single.status, 0) << single.err;
        std::istringstream in(single.out);
        std::ostringstream out;
        std::ostringstream err;
        // Read from standard input, as in `single 中 | decode`.
        const CliEnvironment environment{
            allCommands(), in, out, err, [this] { return dir_.path(); }, {}};
        ASSERT_EQ(runCli({"decode", "--order", order, "--plain"}, environment), 0) << err.str();
        EXPECT_EQ(drawingsOfArt(out.str()), std::vector<Drawing>{kZhong}) << order;
        EXPECT_NE(out.str().find("gm0 '中'  line 3  16x16 read as " + std::string(order)),
                  std::string::npos);
    }
}

TEST_F(DecodeCli, AMismatchedOrderMovesPixelsWhereExpected) {
    struct Case {
        const char* written;
        const char* read;
        int fromX, fromY, toX, toY;
    };
    const std::vector<Case> cases = {
        // bit order within a byte mirrored: column x becomes 7 - x within its byte
        {"row-msb", "row-lsb", 1, 0, 6, 0},
        // within an 8-row band row y becomes 7 - y
        {"column-lsb", "column-msb", 1, 0, 1, 7},
        // column bytes read as rows: byte 7 (column 7, band 0) becomes the right
        // half of row 3, and its bit 2 (row 2) lands at column 8 + 7 - 2 = 13
        {"column-lsb", "row-msb", 7, 2, 13, 3},
        // row bytes read as columns: byte 6 (row 3, left half) becomes column 6 of
        // band 0, bit 7 (column 0) row 0 for msb-top: pixel (0, 3) moves to (6, 0)
        {"row-msb", "column-msb", 0, 3, 6, 0},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(kZhong[c.fromY][c.fromX], '#');
        ASSERT_EQ(kZhong[c.toY][c.toX], '.');
        const CliRun single = run({"--order", c.written, "single", "中"});
        ASSERT_EQ(single.status, 0) << single.err;
        const CliRun decoded =
            run({"decode", "--plain", "--order", c.read, saved("g.c", single.out)});
        ASSERT_EQ(decoded.status, 0) << decoded.err;
        const std::vector<Drawing> glyphs = drawingsOfArt(decoded.out);
        ASSERT_EQ(glyphs.size(), 1u);
        const Drawing glyph = padded(glyphs[0], 16);
        EXPECT_EQ(glyph[c.toY][c.toX], '#') << c.written << " read as " << c.read;
        EXPECT_NE(glyph, kZhong);
    }
}

TEST_F(DecodeCli, BadTextSizesAndSelectionsFailWithAClearMessage) {
    const CliRun single = run({"single", "中"});
    const std::string good = saved("good.c", single.out);
    const std::string bad = saved("bad.c", single.out + "garbage here\r\n");
    const std::string cut = saved("cut.c", single.out.substr(0, single.out.size() - 10));
    std::string image(32 * 3, '\0');
    const std::string bin = saved("three.bin", image);
    const std::string ragged = saved("ragged.bin", image + "x");
    struct Case {
        std::vector<std::string> arguments;
        std::string message;
    };
    const std::vector<Case> cases = {
        {{"decode", bad}, bad + ": line 5: unknown text 'garbage here'"},
        {{"decode", cut}, cut + ": line 4: the array gm0 begun on line 1 is cut short"},
        {{"decode", "--size", "8x16", good},
         good + ": line 3: gm0 holds 32 bytes, which do not fill one 8x16 glyph (16 bytes)"},
        {{"decode", "--index", "1", good},
         "--index 1 is out of range: " + good + " holds 1 glyphs"},
        {{"decode", "--char", "文", good}, "--char: " + good + " holds no glyph of"},
        {{"decode", "--index", "3", bin},
         "--index 3 is out of range: " + bin + " holds 3 glyphs of 32 bytes (0 to 2)"},
        {{"decode", "--char", "中", bin},
         "--char: the glyph of “中” (number 5029) lies outside " + bin},
        {{"decode", "--size", "8x16", "--char", "中", bin}, "has no glyph in an ASCII image"},
        {{"decode", ragged}, ragged + " holds 97 bytes, which do not fill whole 16x16 glyphs"},
        {{"decode", dir_.file("missing.c")}, "cannot read " + dir_.file("missing.c")},
    };
    for (const Case& c : cases) {
        const CliRun decoded = run(c.arguments);
        EXPECT_EQ(decoded.status, 1) << c.message;
        EXPECT_NE(decoded.err.find(c.message), std::string::npos) << decoded.err;
        EXPECT_EQ(decoded.out, "");
    }
}

TEST_F(DecodeCli, CharAndIndexSelectInTheOrderGiven) {
    // 34 blank 8x16 records: 'A' (0x41) is record 0x41 - 0x20 = 33 at byte 33 * 16 = 528.
    const std::string bin = dir_.file("ascii.bin");
    writeFile(bin, Bytes(34 * 16, 0));
    const CliRun decoded = run({"decode", "--plain", "--size", "8x16", "--index", "2", "--char",
                                "A", "--index", "0", bin});
    ASSERT_EQ(decoded.status, 0) << decoded.err;
    const std::size_t second = decoded.out.find("glyph 2  byte 32  8x16 read as row-msb\r\n");
    const std::size_t letter = decoded.out.find("glyph 33 'A'  byte 528  8x16 read as row-msb\r\n");
    const std::size_t first = decoded.out.find("glyph 0  byte 0  8x16 read as row-msb\r\n");
    ASSERT_NE(second, std::string::npos) << decoded.out;
    ASSERT_NE(letter, std::string::npos) << decoded.out;
    ASSERT_NE(first, std::string::npos) << decoded.out;
    EXPECT_LT(second, letter);
    EXPECT_LT(letter, first);
}

TEST_F(DecodeCli, MalformedOptionsAreUsageErrors) {
    const std::vector<std::vector<std::string>> cases = {
        {"decode", "--size", "16x8"}, {"decode", "--order", "msb"}, {"decode", "--index", "-1"},
        {"decode", "--scale", "1"},   {"decode", "--frobnicate"},   {"decode", "a.c", "b.c"},
    };
    for (const auto& arguments : cases) {
        const CliRun decoded = run(arguments);
        EXPECT_EQ(decoded.status, 2) << arguments.back();
        EXPECT_NE(decoded.err.find("Usage: dotmold-cli decode"), std::string::npos);
    }
}

TEST_F(DecodeCli, AGlobalOrderBeforeDecodeIsItsReadingOrder) {
    const CliRun single = run({"--order", "column-msb", "single", "中"});
    const CliRun decoded =
        run({"--order", "column-msb", "decode", "--plain", saved("g.c", single.out)});
    ASSERT_EQ(decoded.status, 0) << decoded.err;
    EXPECT_EQ(drawingsOfArt(decoded.out), std::vector<Drawing>{kZhong});
}

TEST_F(DecodeCli, GbkSourceIsReadToo) {
    const CliRun single = run({"--encoding", "gbk", "single", "中"});
    ASSERT_EQ(single.status, 0);
    const CliRun decoded = run({"decode", "--plain", "--char", "中", saved("gbk.c", single.out)});
    ASSERT_EQ(decoded.status, 0) << decoded.err;
    EXPECT_EQ(drawingsOfArt(decoded.out), std::vector<Drawing>{kZhong});
}

}  // namespace
}  // namespace dotmold::testing
