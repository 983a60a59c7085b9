/*
 * Follows glyphs from a source to finished cells. Placement is tried first on ink given by hand,
 * then whole runs are rendered from a source with fixed ink, to see how missing and clipped
 * characters are reported. The HZK tests write or find an image file, open it as a source and ask
 * it for ink. That ink comes trimmed to its bounding box, so it has to go through placeInk() to
 * get its margins back before it can be compared with a drawing or with stored bytes.
 */
#include "engine/glyph_source.h"
#include "core/text_encoding.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/files.h"
#include "core/layout_fixtures.h"
#include "engine/hzk_image_source.h"
#include "support/fixture_fonts.h"
#include "support/fixture_glyphs.h"

namespace dotmold {
namespace {

using testing::gridOf;

// A source that hands out fixed ink, to test placement and runs alone.
class FixedSource final : public GlyphSource {
  public:
    // A character without an entry gets nullopt from ink(), which is how the tests make a missing
    // glyph.
    std::map<char32_t, Ink> glyphs;
    std::optional<Ink> ink(char32_t character) override {
        const auto found = glyphs.find(character);
        if (found == glyphs.end()) return std::nullopt;
        return found->second;
    }
    std::optional<FontGlyph> glyph(char32_t) override { return std::nullopt; }
    FontMetrics metrics() const override { return {}; }
    std::string name() const override { return "font fixed.bdf"; }
    Expected<std::unique_ptr<GlyphSource>> copy() const override {
        return std::unique_ptr<GlyphSource>(new FixedSource(*this));
    }
};

// left and top give the cell column and row of the grid's top left pixel, before the offset of the
// placement is added.
Ink inkAt(const std::vector<std::string>& rows, int left, int top, int advance = 6) {
    Ink ink;
    ink.pixels = gridOf(rows);
    ink.left = left;
    ink.top = top;
    ink.advance = advance;
    return ink;
}

const std::vector<std::string> kHook = {"##.", "#..", "#.#"};  // 3x3, asymmetric

TEST(Placement, InkLandsWhereTheSourceAndTheOffsetPutIt) {
    struct Case {
        const char* what;
        // Offsets are added to left and top: positive X moves the ink right, positive Y moves it
        // down.
        int left, top, offsetX, offsetY;
        bool clipped;
        std::vector<std::string> cell;  // 6x5
    };
    // The ink starts at left + offsetX and top + offsetY, and what falls outside the 6x5 cell is
    // dropped. In the fourth case both are 0 - 1 = -1: the hook's top row and left column are
    // lost, and the last pixel of #.# is left at column 1, row 1. In the last case the ink starts
    // at column -2, so two of its rows come out blank and a single pixel remains.
    for (const Case& c : {
             Case{"as placed",
                  1,
                  1,
                  0,
                  0,
                  false,
                  {"......", ".##...", ".#....", ".#.#..", "......"}},
             Case{"moved right and up",
                  1,
                  1,
                  2,
                  -1,
                  false,
                  {"...##.", "...#..", "...#.#", "......", "......"}},
             Case{"cut at the right and bottom",
                  4,
                  3,
                  0,
                  0,
                  true,
                  {"......", "......", "......", "....##", "....#."}},
             Case{"cut at the left and top",
                  0,
                  0,
                  -1,
                  -1,
                  true,
                  {"......", ".#....", "......", "......", "......"}},
             Case{"cut at the left only",
                  0,
                  2,
                  -2,
                  0,
                  true,
                  {"......", "......", "......", "......", "#....."}},
         }) {
        Placement placement{CellSize{6, 5}, c.offsetX, c.offsetY};
        const PlacedGlyph glyph = placeInk(U'x', inkAt(kHook, c.left, c.top), placement);
        EXPECT_EQ(glyph.pixels, gridOf(c.cell)) << c.what;
        // clipped means that inked pixels were lost, so it has to be told apart from ink that just
        // touches the edge, as in the second case, which ends at row 0 and column 5.
        EXPECT_EQ(glyph.clipped, c.clipped) << c.what;
    }
}

TEST(Placement, ProportionalGlyphsKeepTheirInkAndTheSpacing) {
    Placement placement{CellSize{8, 5}};
    placement.proportional = true;
    PlacedGlyph glyph = placeInk(U'x', inkAt(kHook, 4, 1), placement);
    // The source's left of 4 is dropped and the width is 3 ink columns + 1 of default spacing = 4.
    // Vertically nothing is trimmed: the cell's 5 rows and the top of 1 stay, so glyphs of
    // different widths still share a baseline.
    EXPECT_EQ(glyph.pixels, gridOf({"....", "##..", "#...", "#.#.", "...."}));
    // Now the width is 3 + 2 = 5, and the top moves to 1 + 1 = 2. The ink then ends on row 4, the
    // last of the cell, so it isn't clipped.
    placement.spacing = 2;
    placement.offsetY = 1;
    glyph = placeInk(U'x', inkAt(kHook, 4, 1), placement);
    EXPECT_EQ(glyph.pixels, gridOf({".....", ".....", "##...", "#....", "#.#.."}));
    EXPECT_FALSE(glyph.clipped);
    // No ink: as wide as the advance.
    glyph = placeInk(U' ', Ink{PixelGrid(0, 0), 0, 0, 3}, placement);
    // The spacing is still 2 here, so a width of 3 shows that it isn't added to a glyph without
    // ink.
    EXPECT_EQ(glyph.pixels, PixelGrid(3, 5));
}

TEST(GlyphRuns, AMissingCharacterIsAnErrorOrABlankWithAWarning) {
    FixedSource source;
    source.glyphs[U'a'] = inkAt(kHook, 0, 0);
    const Placement placement{CellSize{6, 5}};
    // One missing character fails the whole run, even though both a's could be drawn.
    Expected<GlyphRun> failed =
        renderText(source, {U'a', U'中', U'a'}, placement, MissingGlyphs::Error);
    ASSERT_FALSE(failed.ok());
    EXPECT_EQ(failed.message(),
              "font fixed.bdf has no glyph for '中' (U+4E2D); choose a font that has it, or give "
              "--missing blank");

    Expected<GlyphRun> blank =
        renderText(source, {U'a', U'中', U'a'}, placement, MissingGlyphs::Blank);
    ASSERT_TRUE(blank.ok());
    ASSERT_EQ(blank->glyphs.size(), 3u);
    // The blank keeps its place in the run and the size of the whole cell, so glyph and character
    // positions still match and the text after it doesn't shift. The missing flag is what tells it
    // from a real space.
    EXPECT_TRUE(blank->glyphs[1].missing);
    EXPECT_EQ(blank->glyphs[1].pixels, PixelGrid(6, 5));
    EXPECT_EQ(blank->glyphs[1].character, U'中');
    ASSERT_EQ(blank->warnings.size(), 1u);
    EXPECT_EQ(blank->warnings[0], "no glyph for '中' (U+4E2D) in font fixed.bdf: left blank");
}

TEST(GlyphRuns, ClippedCharactersAreNamedOnceInOneWarning) {
    FixedSource source;
    source.glyphs[U'g'] = inkAt(kHook, 0, 3);
    source.glyphs[U'y'] = inkAt(kHook, 4, 0);
    source.glyphs[U'o'] = inkAt(kHook, 0, 0);
    // g covers rows 3 to 5 and loses row 5; y covers columns 4 to 6 and loses column 6; o fits. g
    // occurs twice in the text but is named once, at its first place.
    Expected<GlyphRun> run =
        renderText(source, {U'g', U'o', U'y', U'g'}, {CellSize{6, 5}}, MissingGlyphs::Error);
    ASSERT_TRUE(run.ok());
    ASSERT_EQ(run->warnings.size(), 1u);
    EXPECT_EQ(run->warnings[0],
              "the ink of 'g' (U+0067), 'y' (U+0079) reaches outside the 6x5 cell and was cut "
              "off; --offset X,Y moves it");
}

TEST(CodePoints, DecodeUtf8AndRefuseOtherBytes) {
    // These four characters take 1, 3, 2 and 4 bytes in UTF-8, so each length of sequence is
    // decoded once.
    Expected<std::vector<char32_t>> points = codePoints("a中é😀");
    ASSERT_TRUE(points.ok());
    EXPECT_EQ(*points, (std::vector<char32_t>{U'a', U'中', U'é', U'😀'}));
    for (char32_t c : *points) EXPECT_EQ(codePoints(utf8Of(c))->front(), c);
    // 0xD6 opens a two-byte sequence, but 0xD0 is not a continuation byte, so the text has to be
    // refused rather than decoded to some other character.
    EXPECT_FALSE(codePoints("a\xD6\xD0").ok());  // code page 936 bytes of 中
    // A control character can't be shown in quotes, so its label is the code alone.
    EXPECT_EQ(characterLabel(U'\n'), "U+000A");
}

// ---- HZK images ---------------------------------------------------------------

// Slot of 啊 (B0A1): zone 16, position 1.
constexpr std::size_t kSlotOfAh = 94 * 15;
// A 12x12 glyph: 2 bytes a row, bit 7 the leftmost.
const std::vector<std::string> kDrawn12 = {
    "............", ".#######....", ".#..........", ".#..........", ".#####......", ".#..........",
    ".#..........", ".#.......#..", "............", "............", "............", "...........#",
};

// Packs a drawing the way the image stores it. Columns 0 to 7 go into the first byte of a row,
// columns 8 to 11 into the top four bits of the second. The row .#######.... gives 0x7F 0x00, and
// a pixel in column 11 gives 0x00 0x10, since 0x80 >> 3 = 0x10. Each row must have at least 12
// characters.
std::vector<std::uint8_t> rowBytes12(const std::vector<std::string>& rows) {
    std::vector<std::uint8_t> bytes;
    for (const std::string& row : rows) {
        std::uint8_t left = 0, right = 0;
        for (int x = 0; x < 12; ++x) {
            if (row[static_cast<std::size_t>(x)] != '#') continue;
            if (x < 8)
                left = static_cast<std::uint8_t>(left | (0x80 >> x));
            else
                right = static_cast<std::uint8_t>(right | (0x80 >> (x - 8)));
        }
        bytes.push_back(left);
        bytes.push_back(right);
    }
    return bytes;
}

TEST(HzkImages, AGlyphIsReadAtItsZoneAndPosition) {
    testing::TempDir dir;
    // The file ends right after the record of 啊: 1411 records of 24 bytes, 33864 in all. An image
    // that stops short of the full 94 x 94 is accepted, and the next slot already lies past its
    // end.
    std::vector<std::uint8_t> image((kSlotOfAh + 1) * 24, 0);
    const std::vector<std::uint8_t> glyph = rowBytes12(kDrawn12);
    std::copy(glyph.begin(), glyph.end(), image.begin() + kSlotOfAh * 24);
    testing::writeFile(dir.file("hzk12"), image);

    Expected<std::unique_ptr<GlyphSource>> source = openHzkImage(dir.file("hzk12"), {12, 12});
    ASSERT_TRUE(source.ok()) << source.message();
    const std::optional<Ink> ink = (*source)->ink(U'啊');
    ASSERT_TRUE(ink);
    // Placing the trimmed ink at its left and top must give back the full drawing, including the
    // lone pixel in the bottom right corner, which checks the second byte of a row and the last
    // row.
    EXPECT_EQ(placeInk(U'啊', *ink, {CellSize{12, 12}}).pixels, gridOf(kDrawn12));
    EXPECT_EQ(ink->left, 1);
    EXPECT_EQ(ink->top, 1);
    // 阿 (B0A2) lies past the end of the file, 'A' has no double-byte code, 丂
    // is a GBK character outside GB2312.
    EXPECT_FALSE((*source)->ink(U'阿'));
    EXPECT_FALSE((*source)->ink(U'A'));
    EXPECT_FALSE((*source)->ink(U'丂'));
    // A blank slot is a blank glyph, not a missing one.
    const std::optional<Ink> space = (*source)->ink(U'　');  // A1A1
    ASSERT_TRUE(space);
    // Slot 0 holds zero bytes, so the trimmed ink has no columns, yet ink() still returns a value.
    EXPECT_EQ(space->pixels.width(), 0);
}

// Zones B0 and B1 of a 12x12 image, each record one pixel: the record of slot
// s inks column s % 12 of row s / 12 % 12 (byte s % 12 / 8 of that row, bit
// 7 - s % 8). Drawn in order (past the records a source reads one by one,
// after which it reads the whole file), and by a copy made halfway.
TEST(HzkImages, EveryGlyphOfAManyGlyphJobIsTheRecordOfItsSlot) {
    testing::TempDir dir;
    constexpr std::size_t kSlots = 2 * 94;
    // Everything before zone B0 stays zero, so a read at too low a slot finds no ink at all.
    std::vector<std::uint8_t> image((kSlotOfAh + kSlots) * 24, 0);
    for (std::size_t s = kSlotOfAh; s < kSlotOfAh + kSlots; ++s) {
        // The pixel's place repeats after 144 slots, so a neighbouring record read by mistake
        // shows up as a wrong left or top. Slot 1410, the first, gives column 1410 % 12 = 6 and
        // row 117 % 12 = 9.
        const std::size_t x = s % 12;
        const std::size_t y = s / 12 % 12;
        // 24 bytes a record and 2 a row: for slot 1410 this is byte 18 of its record, with the
        // value 0x80 >> 6 = 0x02.
        image[s * 24 + y * 2 + x / 8] = static_cast<std::uint8_t>(0x80 >> (x % 8));
    }
    testing::writeFile(dir.file("hzk12"), image);
    Expected<std::unique_ptr<GlyphSource>> source = openHzkImage(dir.file("hzk12"), {12, 12});
    ASSERT_TRUE(source.ok()) << source.message();
    std::unique_ptr<GlyphSource> copy;
    for (std::size_t k = 0; k < kSlots; ++k) {
        // k runs through the codes in slot order: k / 94 steps the first byte and k % 94 the
        // second, so k = 95 gives B1 A2. Converting these bytes to a character keeps a table of
        // hanzi out of the test.
        const char gb[] = {static_cast<char>(0xB0 + k / 94), static_cast<char>(0xA1 + k % 94)};
        const Conversion utf8 = cp936ToUtf8(std::string_view(gb, 2));
        ASSERT_FALSE(utf8.failedAt) << k;
        const std::optional<char32_t> character = singleCodePoint(utf8.text);
        ASSERT_TRUE(character) << k;
        const std::size_t s = kSlotOfAh + k;
        // copy is null until k = 30 has been drawn. From then on both sources are asked for the
        // same character in turn, so neither may upset the other's reading.
        for (GlyphSource* drawing : {source->get(), copy.get()}) {
            if (drawing == nullptr) continue;
            const std::optional<Ink> ink = drawing->ink(*character);
            ASSERT_TRUE(ink) << k;
            EXPECT_EQ(ink->left, static_cast<int>(s % 12)) << k;
            EXPECT_EQ(ink->top, static_cast<int>(s / 12 % 12)) << k;
            EXPECT_EQ(ink->pixels.width(), 1) << k;
            EXPECT_EQ(ink->pixels.height(), 1) << k;
        }
        // The copy is made from a source that has already read 31 glyphs, and starts with k = 31
        // while the original goes on.
        if (k == 30) {
            Expected<std::unique_ptr<GlyphSource>> made = (*source)->copy();
            ASSERT_TRUE(made.ok()) << made.message();
            copy = std::move(*made);
        }
    }
}

TEST(HzkImages, AFileOfTheWrongLengthOrNoneIsRefused) {
    testing::TempDir dir;
    // 25 bytes are one record of 24 and one byte over.
    testing::writeFile(dir.file("odd.hzk"), std::vector<std::uint8_t>(25, 0));
    // One record more than 94 x 94. The length is a whole number of records, so the test for a
    // remainder lets it through and the count of glyphs has to refuse it.
    testing::writeFile(dir.file("long.hzk"), std::vector<std::uint8_t>(94 * 94 * 24 + 24, 0));
    struct Case {
        std::string path;
        std::string message;
    };
    // none.hzk is never written, and the last case passes the temporary directory itself as the
    // path.
    for (const Case& c : {
             Case{dir.file("odd.hzk"),
                  "holds 25 bytes, no whole number of 12x12 glyphs of 24 "
                  "bytes; give the --size it was made for"},
             Case{dir.file("long.hzk"), "more than 94 x 94 12x12 glyphs"},
             Case{dir.file("none.hzk"), "cannot read HZK image " + dir.file("none.hzk")},
             Case{dir.path().string(), "it is a directory"},
         }) {
        Expected<std::unique_ptr<GlyphSource>> source = openHzkImage(c.path, {12, 12});
        ASSERT_FALSE(source.ok()) << c.path;
        EXPECT_NE(source.message().find(c.message), std::string::npos) << source.message();
    }
}

TEST(HzkImages, ChoicesNameImagesByPrefixOrFileName) {
    testing::TempDir dir;
    // A single byte is no glyph of any size, so the choice can't depend on the content. The file
    // has to exist, though: its name has the prefix but no extension, as does hzkfamily below,
    // which is taken for a font family.
    testing::writeFile(dir.file("HZK24S"), {0});
    EXPECT_TRUE(namesHzkImage("hzk:/any/where"));
    // The prefix is taken off before the path is used; a path containing slashes passes through
    // unchanged.
    EXPECT_EQ(hzkImagePath("hzk:/any/where"), "/any/where");
    EXPECT_TRUE(namesHzkImage("./Hzk16.fnb"));
    EXPECT_TRUE(namesHzkImage(dir.file("HZK24S")));
    EXPECT_TRUE(namesHzkImage("/fonts/song24.hzk"));
    EXPECT_FALSE(namesHzkImage("/usr/share/fonts/x.pcf"));
    EXPECT_FALSE(namesHzkImage("WenQuanYi Zen Hei"));
    EXPECT_FALSE(namesHzkImage("hzkfamily"));  // no such file: a fontconfig name
}

// The Hzk16 font file the build renders beside dotmold-cli.
std::optional<std::string> builtHzk16() {
    // An unset variable and an absent file both give nullopt, which the test below turns into a
    // skip, not a failure.
    const char* cli = std::getenv("DOTMOLD_CLI");
    if (!cli) return std::nullopt;
    const auto path = std::filesystem::path(cli).parent_path() / kHzk16FileName;
    if (!std::filesystem::exists(path)) return std::nullopt;
    return path.string();
}

TEST(HzkImages, TheNamedOrdersOfTheHzk16FontFileGiveItsBytes) {
    const std::optional<std::string> path = builtHzk16();
    if (!path) GTEST_SKIP() << "no Hzk16 font file beside DOTMOLD_CLI";
    Expected<std::unique_ptr<GlyphSource>> source = openHzkImage(*path, {16, 16});
    ASSERT_TRUE(source.ok()) << source.message();
    Bytes file;
    // The bytes are read apart from the source, so the expected records don't pass through the
    // slot arithmetic of the code being tested.
    ASSERT_TRUE(readFilePrefix(*path, kHzk16Size, file).ok());
    // 中 D6D0, 文 CEC4, 啊 B0A1, 齄 F7FE (the last hanzi), ！ A3A1.
    struct Case {
        char32_t character;
        std::size_t slot;
    };
    // A slot is 94 * (first byte - 0xA1) + (second byte - 0xA1). For 中, D6 D0, this is 94 * 53 +
    // 47 = 5029, so its record starts at byte 5029 * 32 = 160928.
    for (const Case& c :
         {Case{U'中', 94 * 0x35 + 0x2F}, Case{U'文', 94 * 0x2D + 0x23}, Case{U'啊', 94 * 15},
          Case{U'齄', 94 * 0x56 + 0x5D}, Case{U'！', 94 * 2}}) {
        // A 16x16 record is 32 bytes, two a row. The highest slot used, 94 * 86 + 93 = 8177, needs
        // a file of at least 8178 * 32 = 261696 bytes.
        const std::span<const std::uint8_t> stored(file.data() + c.slot * 32, 32);
        const std::optional<Ink> ink = (*source)->ink(c.character);
        ASSERT_TRUE(ink) << characterLabel(c.character);
        const PixelGrid pixels = placeInk(c.character, *ink, {CellSize{16, 16}}).pixels;
        // RowMsb is the order the file itself uses, so trimming the ink, placing it and encoding
        // it again has to return the stored record byte for byte.
        EXPECT_EQ(encodeGlyph(pixels, layoutOf(GlyphOrder::RowMsb)),
                  std::vector<std::uint8_t>(stored.begin(), stored.end()))
            << characterLabel(c.character);
    }
}

// Glyphs read from an Hzk16 font file, in each named order, against bytes
// worked out by hand.
TEST(HzkImages, EachNamedOrderOfAGlyphGivesTheHandWorkedBytes) {
    testing::TempDir dir;
    // 中 D6D0 and 文 CEC4.
    const std::map<const testing::Drawing*, std::pair<char32_t, int>> slots = {
        {&testing::kFourPixelGlyph, {U'中', 94 * 0x35 + 0x2F}},
        {&testing::kBarGlyph, {U'文', 94 * 0x2D + 0x23}},
    };
    // Maps a slot number to the bytes of its record, in the form writeHzk16() takes.
    std::map<int, testing::Bytes> image;
    // Both drawings are stored in row order, whatever order is tested later, so any other order
    // has to come from encodeGlyph() and not from the file.
    for (const auto& [drawing, slot] : slots) image[slot.second] = testing::rowScanBytes(*drawing);
    testing::writeHzk16(dir.path(), image);
    Expected<std::unique_ptr<GlyphSource>> source =
        openHzkImage(dir.file(std::string(kHzk16FileName)), {16, 16});
    ASSERT_TRUE(source.ok()) << source.message();
    for (const testing::OrderedRecord& record : testing::kOrderedRecords) {
        SCOPED_TRACE(std::string(record.drawingName) + " " + record.order);
        // The map is keyed by the address of the drawing, so a record must point to one of the two
        // objects named above; at() throws for another drawing, even one with equal pixels.
        const char32_t character = slots.at(record.drawing).first;
        const std::optional<Ink> ink = (*source)->ink(character);
        ASSERT_TRUE(ink);
        const PixelGrid pixels = placeInk(character, *ink, {CellSize{16, 16}}).pixels;
        // The order goes in by name, as a user would give it, so a name that parseLayout() doesn't
        // know fails here before bytes are compared.
        const Expected<Layout> layout = parseLayout(record.order);
        ASSERT_TRUE(layout.ok()) << layout.message();
        EXPECT_EQ(encodeGlyph(pixels, *layout), record.bytes());
    }
}

}  // namespace
}  // namespace dotmold
