/*
 * Checks that packing a pixel grid into bytes, reading it back and spelling the packing as text
 * agree with each other. Layout strings go through parsed(), the resulting Layout drives
 * encodeGlyph and decodeGlyph, and the results are compared with bytes worked out by hand or with
 * the grid that was drawn. The hand-worked tables pin the exact bytes, while the sweeps over
 * everyLayout() check properties that hold for each combination, such as a lossless round trip.
 * The last tests cover the text forms of layouts and cell sizes, both the accepted spellings and
 * the wording of refusals.
 */
#include "core/layout.h"
#include "core/glyph_orders.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/layout_fixtures.h"
#include "support/fixture_glyphs.h"

namespace dotmold {
namespace {

using testing::DrawnGlyph;
using testing::gridOf;

// Builds the full product of the layout fields: 4 scans, 2 bit orders, 2 polarities, 5 word forms,
// 4 rotations and 2 mirror states, which is 4 * 2 * 2 * 5 * 4 * 2 = 640 layouts. A new enumerator
// or word size has to be added here by hand, or the sweeps below pass without trying it.
std::vector<Layout> everyLayout() {
    std::vector<Layout> layouts;
    for (Scan scan : {Scan::Rows, Scan::Columns, Scan::Pages, Scan::Groups}) {
        for (BitOrder bits : {BitOrder::MsbFirst, BitOrder::LsbFirst}) {
            for (Polarity polarity : {Polarity::LitIsOne, Polarity::LitIsZero}) {
                // Word size and byte order vary as pairs, not as two loops, because an 8-bit word
                // has no byte order to choose. It appears once, with Big, which is also what a
                // layout string without a word option parses to. A second 8-bit entry would be the
                // same packing again.
                for (auto [wordBits, byteOrder] :
                     {std::pair{8, ByteOrder::Big}, std::pair{16, ByteOrder::Big},
                      std::pair{16, ByteOrder::Little}, std::pair{32, ByteOrder::Big},
                      std::pair{32, ByteOrder::Little}}) {
                    for (Rotation rotation : {Rotation::None, Rotation::Quarter, Rotation::Half,
                                              Rotation::ThreeQuarters}) {
                        for (bool mirror : {false, true}) {
                            // The values are positional, so this line depends on the order in
                            // which Layout declares its fields.
                            layouts.push_back(Layout{scan, bits, polarity, wordBits, byteOrder,
                                                     rotation, mirror});
                        }
                    }
                }
            }
        }
    }
    return layouts;
}

// Turns a layout string that is expected to be valid into a Layout. The function returns a value,
// so it cannot use the ASSERT macros, which return void. It records a failure and hands back a
// default Layout instead, so a bad string fails the test without reading a result that holds no
// value.
Layout parsed(const std::string& text) {
    Expected<Layout> layout = parseLayout(text);
    EXPECT_TRUE(layout.ok()) << text << ": " << layout.message();
    return layout.ok() ? *layout : Layout{};
}

// ---- bytes worked out by hand -----------------------------------------------

struct HandCase {
    // Not owned: it points at a drawing from the fixtures, which must outlive the table.
    const DrawnGlyph* glyph;
    const char* layout;
    // This is the size of the whole record, even where `bytes` lists only a part of it.
    std::size_t size;    // bytesPerGlyph
    std::size_t offset;  // where `bytes` start in the record
    // May be a slice of a large record. For example, the 32x32 frame at offset 16 with 4-byte rows
    // is row 4. Its bytes 00 00 80 80, low byte first, make the word 0x80800000, so pixels 0 and 8
    // of that row are lit.
    std::vector<std::uint8_t> bytes;
};

// The table is a function-local static, so it is built on the first call and the returned
// reference stays valid until the program ends.
const std::vector<HandCase>& handCases() {
    using namespace testing;
    // Tracing the 5x7 glyph shows how the rows relate. Column 0 is lit in all seven rows, so its
    // page byte is 0x7F with the top pixel in bit 0. Column 1 is lit in rows 0 and 3, giving 0x01
    // + 0x08 = 0x09. Turned clockwise, column 1 becomes row 1 read from the bottom: old row 3
    // lands at x 3 and old row 0 at x 6, so the byte is 0x10 + 0x02 = 0x12.
    static const std::vector<HandCase> cases = {
        // 5x7: one byte a row, three unused bits at the right.
        {&kF5x7, "rows-msb", 7, 0, {0xF8, 0x80, 0x80, 0xF0, 0x80, 0x80, 0x88}},
        {&kF5x7, "rows-lsb", 7, 0, {0x1F, 0x01, 0x01, 0x0F, 0x01, 0x01, 0x11}},
        {&kF5x7, "pages-lsb", 5, 0, {0x7F, 0x09, 0x09, 0x09, 0x41}},
        {&kF5x7, "column-lsb", 5, 0, {0x7F, 0x09, 0x09, 0x09, 0x41}},
        {&kF5x7, "pages-msb", 5, 0, {0xFE, 0x90, 0x90, 0x90, 0x82}},
        {&kF5x7, "columns-msb", 5, 0, {0xFE, 0x90, 0x90, 0x90, 0x82}},
        // Inverted: every bit turned, the unused ones too.
        {&kF5x7, "rows-msb,invert", 7, 0, {0x07, 0x7F, 0x7F, 0x0F, 0x7F, 0x7F, 0x77}},
        // Turned clockwise the stem lies on top, 7 wide and 5 tall.
        {&kF5x7, "rows-msb,rot90", 5, 0, {0xFE, 0x12, 0x12, 0x12, 0x82}},
        {&kF5x7, "rows-msb,rot180", 7, 0, {0x88, 0x08, 0x08, 0x78, 0x08, 0x08, 0xF8}},
        {&kF5x7, "rows-msb,rot270", 5, 0, {0x82, 0x90, 0x90, 0x90, 0xFE}},
        {&kF5x7, "rows-msb,mirror", 7, 0, {0xF8, 0x08, 0x08, 0x78, 0x08, 0x08, 0x88}},
        // Mirrored first, then turned.
        {&kF5x7, "rows-msb,rot90,mirror", 5, 0, {0x82, 0x12, 0x12, 0x12, 0xFE}},
        {&kF5x7,
         "rows-msb,word16be",
         14,
         0,
         {0xF8, 0, 0x80, 0, 0x80, 0, 0xF0, 0, 0x80, 0, 0x80, 0, 0x88, 0}},
        {&kF5x7,
         "rows-lsb,word16le",
         14,
         0,
         {0x1F, 0, 0x01, 0, 0x01, 0, 0x0F, 0, 0x01, 0, 0x01, 0, 0x11, 0}},
        // 8x8.
        {&kSlant8x8, "pages-lsb", 8, 0, {0x8F, 0x01, 0x02, 0x44, 0x48, 0x00, 0x00, 0x10}},
        {&kSlant8x8, "rows-msb", 8, 0, {0xC0, 0xA0, 0x90, 0x88, 0x01, 0x00, 0x18, 0x80}},
        {&kSlant8x8, "groups-lsb", 8, 0, {0x03, 0x05, 0x09, 0x11, 0x80, 0x00, 0x18, 0x01}},
        // Turning a square glyph a quarter back makes its page bytes its rows.
        {&kSlant8x8, "pages-lsb,rot270", 8, 0, {0xC0, 0xA0, 0x90, 0x88, 0x01, 0x00, 0x18, 0x80}},
        // 13x11.
        {&kDots13x11, "rows-msb", 22, 0, {0x80, 0, 0x40, 0, 0x20, 0,    0, 0x80, 0, 0,    0,
                                          0x08, 0, 0,    0, 0,    0xE0, 0, 0,    0, 0x02, 0x08}},
        {&kDots13x11, "pages-lsb", 26, 0, {0x01, 0x02, 0x04, 0,    0,    0,    0,    0,   0x08,
                                           0,    0,    0,    0x20, 0x01, 0x01, 0x01, 0,   0,
                                           0,    0x04, 0,    0,    0,    0,    0,    0x04}},
        {&kDots13x11, "columns-msb", 26, 0, {0x80, 0x80, 0x40, 0x80, 0x20, 0x80, 0,    0,    0,
                                             0,    0,    0,    0,    0x20, 0,    0,    0x10, 0,
                                             0,    0,    0,    0,    0,    0,    0x04, 0x20}},
        {&kDots13x11, "groups-msb", 22, 0, {0x80, 0x40, 0x20, 0,    0, 0,    0, 0, 0xE0, 0, 0x02,
                                            0,    0,    0,    0x80, 0, 0x08, 0, 0, 0,    0, 0x08}},
        {&kDots13x11, "rows-msb,word16le", 22, 0, {0, 0x80, 0,    0x40, 0,    0x20, 0x80, 0,
                                                   0, 0,    0x08, 0,    0,    0,    0,    0,
                                                   0, 0xE0, 0,    0,    0x08, 0x02}},
        {&kDots13x11, "rows-lsb,word32be", 44, 0, {0, 0, 0,    0x01, 0,    0,    0,    0x02, 0,
                                                   0, 0, 0x04, 0,    0,    0x01, 0,    0,    0,
                                                   0, 0, 0,    0,    0x10, 0,    0,    0,    0,
                                                   0, 0, 0,    0,    0,    0,    0,    0,    0x07,
                                                   0, 0, 0,    0,    0,    0,    0x10, 0x40}},
        // One page 16 rows deep: a 16-bit word a column, rows 0-7 in the low byte.
        {&kDots13x11, "pages-lsb,word16le", 26, 0, {0x01, 0x01, 0x02, 0x01, 0x04, 0x01, 0,
                                                    0,    0,    0,    0,    0,    0,    0x04,
                                                    0,    0,    0x08, 0,    0,    0,    0,
                                                    0,    0,    0,    0x20, 0x04}},
        // 12x12.
        {&kHook12x12, "rows-msb", 24, 0, {0xFF, 0xE0, 0x80, 0x10, 0x80, 0,    0x86, 0,
                                          0x86, 0,    0x80, 0,    0x80, 0x40, 0x80, 0x80,
                                          0x81, 0,    0x7C, 0,    0,    0,    0,    0x30}},
        {&kHook12x12, "groups-msb", 24, 0, {0xFF, 0x80, 0x80, 0x86, 0x86, 0x80, 0x80, 0x80,
                                            0x81, 0x7C, 0,    0,    0xE0, 0x10, 0,    0,
                                            0,    0,    0x40, 0x80, 0,    0,    0,    0x30}},
        // 16x16 turned clockwise: row y is column y read from the bottom.
        {&kCorner16x16, "rows-msb,rot90", 32, 0, {0x00, 0xFF, 0x00, 0x82}},
        {&kCorner16x16, "rows-msb,rot90", 32, 20, {0x70, 0x00}},
        {&kCorner16x16, "rows-msb,rot90", 32, 30, {0x80, 0x00}},
        // 24x24: pages 0 and 2.
        {&kArrow24x24, "pages-msb", 72, 0, {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01,
                                            0,    0,    0,    0,    0,    0,    0,    0x02,
                                            0x02, 0x02, 0x02, 0x02, 0x02, 0x02, 0x02, 0x03}},
        {&kArrow24x24, "pages-msb", 72, 48, {0x0F, 0x08, 0x08, 0,    0,    0, 0, 0, 0, 0, 0,   0, 0,
                                             0,    0,    0x01, 0x80, 0x40, 0, 0, 0, 0, 0, 0xC0}},
        // 32x32: one 32-bit word a row or a column.
        {&kFrame32x32, "rows-msb,word32le", 128, 0, {0xFF, 0xFF, 0xFF, 0xFF}},
        {&kFrame32x32, "rows-msb,word32le", 128, 16, {0x00, 0x00, 0x80, 0x80}},
        {&kFrame32x32, "rows-msb,word32le", 128, 64, {0x01, 0x00, 0x00, 0x80}},
        {&kFrame32x32, "rows-msb,word32le", 128, 124, {0x00, 0x00, 0x00, 0xFC}},
        {&kFrame32x32, "columns-lsb,word32be", 128, 0, {0xFF, 0xFF, 0xFF, 0xFF}},
        {&kFrame32x32, "columns-lsb,word32be", 128, 80, {0x00, 0x38, 0x00, 0x01}},
        {&kFrame32x32, "columns-lsb,word32be", 128, 124, {0x00, 0x01, 0x00, 0x01}},
    };
    return cases;
}

TEST(LayoutBytes, MatchBytesWorkedOutByHand) {
    for (const HandCase& c : handCases()) {
        const PixelGrid grid = gridOf(c.glyph->rows);
        const Layout layout = parsed(c.layout);
        const std::vector<std::uint8_t> bytes = encodeGlyph(grid, layout);
        SCOPED_TRACE(std::string(c.glyph->name) + " " + c.layout + " at " +
                     std::to_string(c.offset));
        // Width and height are those of the drawing before any turn; bytesPerGlyph applies the
        // layout's rotation itself. That is why the 5x7 glyph under rot90 expects 5 bytes, one for
        // each of the five turned rows.
        EXPECT_EQ(bytesPerGlyph(grid.width(), grid.height(), layout), c.size);
        ASSERT_EQ(bytes.size(), c.size);
        // Together with the size check above, this stops the case before the slice below could run
        // past the end of the record.
        ASSERT_LE(c.offset + c.bytes.size(), bytes.size());
        const std::vector<std::uint8_t> part(
            bytes.begin() + static_cast<long>(c.offset),
            bytes.begin() + static_cast<long>(c.offset + c.bytes.size()));
        EXPECT_EQ(part, c.bytes);
        // Only whole records are checked both ways.
        if (c.offset == 0 && c.bytes.size() == c.size) {
            // Decodes the hand-written bytes, not the encoder's output. A mistake made the same
            // way in encoder and decoder would cancel out in a plain round trip, but it shows
            // here.
            Expected<PixelGrid> back = decodeGlyph(c.bytes, grid.width(), grid.height(), layout);
            ASSERT_TRUE(back.ok()) << back.message();
            EXPECT_EQ(*back, grid);
        }
    }
}

// Checks three mappings against each other for the named orders: the printed name must parse to
// the layout that layoutOf gives, and glyphOrderOf must lead from that layout back to the same
// order. An order added to kGlyphOrders is covered without a change here.
TEST(LayoutBytes, NamedOrdersAreTheirLayouts) {
    for (GlyphOrder order : kGlyphOrders) {
        SCOPED_TRACE(std::string(glyphOrderName(order)));
        const Layout layout = parsed(std::string(glyphOrderName(order)));
        EXPECT_EQ(layout, layoutOf(order));
        EXPECT_EQ(glyphOrderOf(layout), order);
    }
}

// The layout of a named order and the glyph record of that order give the bytes
// worked out by hand, and read back to the drawing.
TEST(LayoutBytes, NamedOrdersGiveTheHandWorkedRecords) {
    for (const testing::OrderedRecord& record : testing::kOrderedRecords) {
        SCOPED_TRACE(std::string(record.drawingName) + " " + record.order);
        const PixelGrid grid = gridOf(*record.drawing);
        const Layout layout = parsed(record.order);
        const std::optional<GlyphOrder> order = glyphOrderOf(layout);
        // A layout need not match a named order, so the optional is checked before it is
        // dereferenced below.
        ASSERT_TRUE(order);
        // The same hand-worked record is demanded of two routes, the general encoder with a layout
        // and recordOfGlyph with a named order. The two reading calls are held to the same
        // drawing, so neither route can drift from the other.
        EXPECT_EQ(encodeGlyph(grid, layout), record.bytes());
        EXPECT_EQ(recordOfGlyph(grid, GlyphSize::Size16x16, *order), record.bytes());
        EXPECT_EQ(glyphOfRecord(record.bytes(), GlyphSize::Size16x16, *order), grid);
        const Expected<PixelGrid> back = decodeGlyph(record.bytes(), 16, 16, layout);
        ASSERT_TRUE(back.ok()) << back.message();
        EXPECT_EQ(*back, grid);
    }
}

// ---- every layout, every size class -----------------------------------------

TEST(LayoutRoundTrip, EveryLayoutDecodesBackToTheDrawnPixels) {
    for (const DrawnGlyph* glyph : testing::kDrawnGlyphs) {
        const PixelGrid grid = gridOf(glyph->rows);
        // With 640 layouts for each drawing, the checks in this loop are ASSERTs: the first
        // mismatch ends the test, and the trace names the glyph and layout, where EXPECT could
        // report the same fault hundreds of times.
        for (const Layout& layout : everyLayout()) {
            SCOPED_TRACE(std::string(glyph->name) + " " + layoutName(layout));
            const std::vector<std::uint8_t> bytes = encodeGlyph(grid, layout);
            ASSERT_EQ(bytes.size(), bytesPerGlyph(grid.width(), grid.height(), layout));
            Expected<PixelGrid> back = decodeGlyph(bytes, grid.width(), grid.height(), layout);
            ASSERT_TRUE(back.ok()) << back.message();
            ASSERT_EQ(*back, grid);
        }
    }
}

// Polarity must flip the whole record, padding included. The top row of the 5x7 glyph is 0xF8
// plain and 0x07 inverted, and the complement of 0x07 is 0xF8 again. If the unused bits stayed 0
// in inverted records, this comparison would fail for glyphs whose lines do not fill their words.
TEST(LayoutRoundTrip, InvertedRecordsAreTheComplementOfPlainOnes) {
    for (const DrawnGlyph* glyph : testing::kDrawnGlyphs) {
        const PixelGrid grid = gridOf(glyph->rows);
        // Taken by value because the polarity is changed below; each pass alters its own copy.
        for (Layout layout : everyLayout()) {
            if (layout.polarity == Polarity::LitIsZero) continue;
            const std::vector<std::uint8_t> plain = encodeGlyph(grid, layout);
            layout.polarity = Polarity::LitIsZero;
            std::vector<std::uint8_t> inverted = encodeGlyph(grid, layout);
            // The operator ~ promotes the byte to int, so ~0x07 is -8; the cast brings it back to
            // 0xF8.
            for (std::uint8_t& byte : inverted) byte = static_cast<std::uint8_t>(~byte);
            ASSERT_EQ(inverted, plain) << glyph->name << " " << layoutName(layout);
        }
    }
}

// Four rotations with and without mirroring make eight orientations, and each must give different
// bytes. This holds only for drawings without symmetry: a glyph equal to its own mirror image
// would yield the same record twice, so a symmetric drawing added to kDrawnGlyphs breaks this
// test.
TEST(LayoutRoundTrip, EveryTurnAndMirrorOfAnAsymmetricGlyphDiffers) {
    for (const DrawnGlyph* glyph : testing::kDrawnGlyphs) {
        const PixelGrid grid = gridOf(glyph->rows);
        for (Scan scan : {Scan::Rows, Scan::Columns, Scan::Pages, Scan::Groups}) {
            // Starts empty for each scan, because two scans may rightly agree. The 5x7 glyph, for
            // instance, has the same bytes under columns-msb and pages-msb in the table above.
            std::set<std::string> seen;  // the bytes of each layout, as text
            for (Rotation rotation :
                 {Rotation::None, Rotation::Quarter, Rotation::Half, Rotation::ThreeQuarters}) {
                for (bool mirror : {false, true}) {
                    Layout layout;
                    layout.scan = scan;
                    layout.rotation = rotation;
                    layout.mirror = mirror;
                    const std::vector<std::uint8_t> bytes = encodeGlyph(grid, layout);
                    // insert() reports false in `second` when the same bytes were seen before.
                    // Building the string from iterators keeps zero bytes, which a C string would
                    // end at.
                    EXPECT_TRUE(seen.insert(std::string(bytes.begin(), bytes.end())).second)
                        << glyph->name << " " << layoutName(layout);
                }
            }
        }
    }
}

TEST(LayoutRoundTrip, UnusedBitsAreIgnoredWhenDecoding) {
    const PixelGrid grid = gridOf(testing::kF5x7.rows);
    const Layout layout = parsed("rows-msb");
    std::vector<std::uint8_t> bytes = encodeGlyph(grid, layout);
    // A row of 5 pixels fills the top five bits, so 0x07 covers just the three unused ones: 0xF8
    // becomes 0xFF. The decoder must still return the original grid.
    for (std::uint8_t& byte : bytes) byte = static_cast<std::uint8_t>(byte | 0x07);
    Expected<PixelGrid> back = decodeGlyph(bytes, 5, 7, layout);
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(*back, grid);
}

TEST(LayoutRoundTrip, DecodingRefusesWrongByteCountsAndSizes) {
    const std::vector<std::uint8_t> bytes(7, 0);
    const Layout layout = parsed("rows-msb");
    // Drops the last of 7 bytes. A 5x7 glyph in rows-msb needs 7 rows of one byte, and the message
    // must state both the count given and the count needed.
    Expected<PixelGrid> shortRecord = decodeGlyph(std::span(bytes).first(6), 5, 7, layout);
    ASSERT_FALSE(shortRecord.ok());
    EXPECT_NE(shortRecord.message().find("6 bytes are no 5x7 glyph"), std::string::npos)
        << shortRecord.message();
    EXPECT_NE(shortRecord.message().find("takes 7 bytes"), std::string::npos);
    EXPECT_FALSE(decodeGlyph(bytes, 0, 7, layout).ok());
    EXPECT_FALSE(decodeGlyph(bytes, 5, kMaxGlyphSide + 1, layout).ok());
}

// The size is the number of scan lines times the line length rounded up to whole words, both taken
// after rotation. A 20x8 glyph in rows needs 3 bytes a row, 24 in all, but 4 bytes a row with
// 16-bit words, 32 in all. A 7x20 glyph in pages needs 3 pages of 7 bytes, 21; turned a quarter it
// is 20 wide and 7 tall, so one page of 20 bytes is enough.
TEST(LayoutSize, BytesPerGlyphPadsEachLineToWholeWords) {
    struct Case {
        int width, height;
        const char* layout;
        std::size_t bytes;
    };
    for (const Case& c : {
             Case{20, 8, "rows-msb", 24},
             Case{20, 8, "rows-msb,word16be", 32},  // 20 pixels take two 16-bit words
             Case{20, 8, "rows-msb,word32le", 32},
             Case{5, 7, "pages-lsb", 5},
             Case{12, 12, "pages-lsb", 24},
             Case{13, 11, "pages-lsb,word32le", 52},  // one page 32 rows deep
             Case{13, 11, "columns-lsb,word16be", 26},
             Case{13, 11, "groups-msb,rot90", 26},  // 11 wide, 13 tall once turned
             Case{7, 20, "pages-msb", 21},
             Case{7, 20, "pages-msb,rot90", 20},
             Case{7, 20, "pages-msb,rot180", 21},
             Case{24, 24, "rows-msb", 72},
             Case{64, 64, "pages-lsb", 512},
             Case{64, 64, "groups-lsb,word32be", 512},
             Case{1, 1, "columns-msb,word32le", 4},
         }) {
        EXPECT_EQ(bytesPerGlyph(c.width, c.height, parsed(c.layout)), c.bytes)
            << c.width << "x" << c.height << " " << c.layout;
    }
}

TEST(LayoutSize, TheLargestGlyphRoundTripsInEveryScan) {
    PixelGrid grid(kMaxGlyphSide, kMaxGlyphSide);
    // The line drops one row for every two columns. A true diagonal would look the same with x and
    // y exchanged and so hide a swapped axis.
    for (int i = 0; i < kMaxGlyphSide; ++i) grid.set(i, i / 2, true);
    // Lights the far corner, so the highest x and y are exercised in the largest grid.
    grid.set(kMaxGlyphSide - 1, kMaxGlyphSide - 1, true);
    // Each scan appears once, and between them the strings use the default, 16-bit and 32-bit
    // words, three rotations, mirroring and inversion.
    for (const char* text : {"rows-lsb,word32le,rot90", "columns-msb,word16be,mirror",
                             "pages-lsb,word32be,rot270", "groups-msb,invert,rot180"}) {
        const Layout layout = parsed(text);
        Expected<PixelGrid> back =
            decodeGlyph(encodeGlyph(grid, layout), kMaxGlyphSide, kMaxGlyphSide, layout);
        ASSERT_TRUE(back.ok()) << text;
        EXPECT_EQ(*back, grid) << text;
    }
}

TEST(LayoutSize, APictureOfADisplayIsOneBitmap) {
    // 128x64, lit at (0, 0), (5, 9) and (127, 63); the bytes worked by hand.
    PixelGrid grid(128, 64);
    grid.set(0, 0, true);
    grid.set(5, 9, true);
    grid.set(127, 63, true);
    struct Case {
        const char* layout;
        std::vector<std::pair<std::size_t, std::uint8_t>> set;  // every nonzero byte
    };
    const Case cases[] = {
        // Page 1 column 5 is byte 128 + 5, bit 1; page 7 column 127 is byte 1023, bit 7.
        {"pages-lsb", {{0, 0x01}, {133, 0x02}, {1023, 0x80}}},
        // Row 9 starts at byte 9 * 16; pixel 5 of its first byte is bit 2.
        {"rows-msb", {{0, 0x80}, {144, 0x04}, {1023, 0x01}}},
    };
    for (const Case& c : cases) {
        const Layout layout = parsed(c.layout);
        const std::vector<std::uint8_t> bytes = encodeBitmap(grid, layout);
        ASSERT_EQ(bytes.size(), 1024u) << c.layout;
        // All other bytes are expected to be zero, so a stray bit anywhere in the 1024 bytes fails
        // the comparison, not just a wrong value at the listed offsets.
        std::vector<std::uint8_t> expected(1024, 0);
        for (const auto& [at, value] : c.set) expected[at] = value;
        EXPECT_EQ(bytes, expected) << c.layout;
        Expected<PixelGrid> back = decodeBitmap(bytes, 128, 64, layout);
        ASSERT_TRUE(back.ok()) << back.message();
        EXPECT_EQ(*back, grid) << c.layout;
    }
    // 1024 is the right byte count for 128x64 in rows-msb, so the refusal here comes from the side
    // length: decodeGlyph has a lower limit than decodeBitmap, which has just accepted the same
    // size.
    EXPECT_FALSE(decodeGlyph(std::vector<std::uint8_t>(1024, 0), 128, 64, parsed("rows-msb")).ok());
    EXPECT_FALSE(
        decodeBitmap(std::vector<std::uint8_t>(2049, 0), kMaxBitmapSide + 1, 1, parsed("rows-msb"))
            .ok());
}

// ---- the layout string --------------------------------------------------------

TEST(LayoutText, ParsesEachPartIntoItsField) {
    // `text` is what a user may write and `name` the one spelling layoutName prints for it. Case
    // and surrounding spaces do not matter, and options may come in a different order. The printed
    // form runs scan, word, invert, rotation, mirror and leaves out the defaults word8 and rot0.
    // Note that "column-lsb" means the Pages scan, while "columns-lsb" is the Columns scan.
    struct Case {
        const char* text;
        Layout layout;
        const char* name;
    };
    // A default Layout must equal "rows-msb". The shorter initialisers in the table rely on the
    // same defaults for the fields they leave out.
    const Layout standard;
    for (const Case& c : {
             Case{"rows-msb", standard, "rows-msb"},
             Case{"ROW-MSB", standard, "rows-msb"},
             Case{"row-lsb", {Scan::Rows, BitOrder::LsbFirst}, "rows-lsb"},
             Case{"column-lsb", {Scan::Pages, BitOrder::LsbFirst}, "pages-lsb"},
             Case{"column-msb", {Scan::Pages, BitOrder::MsbFirst}, "pages-msb"},
             Case{"columns-lsb", {Scan::Columns, BitOrder::LsbFirst}, "columns-lsb"},
             Case{" pages-lsb , rot90 ",
                  {Scan::Pages, BitOrder::LsbFirst, Polarity::LitIsOne, 8, ByteOrder::Big,
                   Rotation::Quarter},
                  "pages-lsb,rot90"},
             Case{"groups-msb,word32le,invert,rot270,mirror",
                  {Scan::Groups, BitOrder::MsbFirst, Polarity::LitIsZero, 32, ByteOrder::Little,
                   Rotation::ThreeQuarters, true},
                  "groups-msb,word32le,invert,rot270,mirror"},
             Case{"rows-lsb,mirror,word16be,rot0",
                  {Scan::Rows, BitOrder::LsbFirst, Polarity::LitIsOne, 16, ByteOrder::Big,
                   Rotation::None, true},
                  "rows-lsb,word16be,mirror"},
             Case{"rows-msb,word8,Invert",
                  {Scan::Rows, BitOrder::MsbFirst, Polarity::LitIsZero},
                  "rows-msb,invert"},
         }) {
        const Layout layout = parsed(c.text);
        EXPECT_EQ(layout, c.layout) << c.text;
        EXPECT_EQ(layoutName(layout), c.name) << c.text;
    }
}

TEST(LayoutText, EveryLayoutPrintsAsAStringThatParsesBackToIt) {
    std::set<std::string> names;
    for (const Layout& layout : everyLayout()) {
        const std::string name = layoutName(layout);
        // A repeated name would mean that layoutName drops a field, leaving two different layouts
        // with one spelling.
        EXPECT_TRUE(names.insert(name).second) << name;
        EXPECT_EQ(parsed(name), layout) << name;
    }
}

// Each refusal has to quote the whole string and also say which part is at fault. The table covers
// a missing or misplaced scan, a missing bit or byte order, unknown values, repeated options and
// an empty option after a trailing comma. The expected texts are substrings, so wording around
// them may change, but these fragments may not.
TEST(LayoutText, ABadStringIsRefusedWithAMessageNamingThePart) {
    struct Case {
        const char* text;
        const char* message;
    };
    for (const Case& c : {
             Case{"", "starts with no scan"},
             Case{"diagonal", "'diagonal' is not a scan"},
             Case{"mirror,rows-msb", "'mirror' is not a scan"},
             Case{"rows", "'rows' needs its bit order: rows-msb or rows-lsb"},
             Case{"rows-msb,word16", "'word16' needs its byte order: word16be or word16le"},
             Case{"rows-msb,word12le", "'word12le' is no option"},
             Case{"rows-msb,rot45", "'rot45' is no option"},
             Case{"rows-msb,rot90,rot180", "it gives rot twice"},
             Case{"rows-msb,invert,invert", "it gives invert twice"},
             Case{"rows-msb,pages-lsb", "the scan 'pages-lsb' comes first, and only once"},
             Case{"rows-msb,", "an empty option"},
         }) {
        // Parsed directly, not through parsed(), which would record a failure for each of these
        // strings.
        Expected<Layout> layout = parseLayout(c.text);
        ASSERT_FALSE(layout.ok()) << c.text;
        EXPECT_NE(layout.message().find(std::string("layout '") + c.text + "'"), std::string::npos)
            << layout.message();
        EXPECT_NE(layout.message().find(c.message), std::string::npos)
            << c.text << ": " << layout.message();
    }
}

// A single number N stands for a square cell, which is why "65" is reported as 65x65. The limits
// are inclusive: 5x7 and 64x64 are accepted, while 4x7 and 5x6 miss by one.
TEST(CellSizeText, ParsesSidesAndRefusesSizesOutOfRange) {
    struct Good {
        const char* text;
        CellSize size;
    };
    for (const Good& c : {Good{"24", {24, 24}}, Good{"12x16", {12, 16}}, Good{"5x7", {5, 7}},
                          Good{"64X64", {64, 64}}, Good{"8x12", {8, 12}}}) {
        Expected<CellSize> size = parseCellSize(c.text);
        ASSERT_TRUE(size.ok()) << c.text << ": " << size.message();
        EXPECT_EQ(*size, c.size) << c.text;
    }
    // Two kinds of refusal are told apart. "0" is a well-formed number and fails on range, whereas
    // "-8" fails on form because a sign is not accepted. "99999999999" does not fit in 32 bits and
    // is refused as malformed too, so it cannot wrap round to a size that looks valid.
    struct Bad {
        const char* text;
        const char* message;
    };
    for (const Bad& c : {Bad{"4x7", "size 4x7 is out of range: sizes run from 5x7 to 64x64"},
                         Bad{"5x6", "out of range"}, Bad{"65", "size 65x65 is out of range"},
                         Bad{"0", "out of range"}, Bad{"", "is not WxH or N"},
                         Bad{"24x", "'24x' is not WxH or N"}, Bad{"x24", "is not WxH or N"},
                         Bad{"-8", "is not WxH or N"}, Bad{"12x12x12", "is not WxH or N"},
                         Bad{"big", "is not WxH or N"}, Bad{"99999999999", "is not WxH or N"}}) {
        Expected<CellSize> size = parseCellSize(c.text);
        ASSERT_FALSE(size.ok()) << c.text;
        EXPECT_NE(size.message().find(c.message), std::string::npos)
            << c.text << ": " << size.message();
    }
}

}  // namespace
}  // namespace dotmold
