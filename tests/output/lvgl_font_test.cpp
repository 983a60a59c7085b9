/*
 * Checks LVGL fonts in their two forms, C source and binary, mostly through threeGlyphs(), whose
 * tables and bytes are worked by hand. Each form is compared with those values and then read back
 * to the same glyphs, so the writer and the reader cannot drift together unnoticed. Other tests
 * cover round trips at four depths, the splitting of codes into maps, damaged binaries, and the
 * size at which LVGL needs its large glyph descriptions.
 */
#include <gtest/gtest.h>

#include "output/lvgl_font.h"

namespace dotmold::output {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Three glyphs at 2 bits a pixel: 'A' 2x2 with four levels and an advance of
// 2.5 pixels, 'B' one pixel right of the pen and below the baseline, and 中
// without ink, far from the others.
BitmapFont threeGlyphs() {
    BitmapFont font;
    font.bpp = 2;
    font.pixelSize = 4;
    // The last number of each entry is the advance in sixteenths of a pixel, beside the
    // whole-pixel one: 40 / 16 = 2.5, which goes with 3. The box bottom counts up from the
    // baseline, so 'B' at -1 lies in the row below it.
    font.glyphs = {
        {U'A', 2, 2, 0, 0, 3, 40, {3, 1, 0, 2}},
        {U'B', 1, 1, 1, -1, 3, 48, {3}},
        {U'中', 0, 0, 0, 0, 4, 64, {}},
    };
    return font;
}

// Worked by hand. Bitmaps: 'A' 11 01 00 10 = 0xD2, 'B' 11 (padded) = 0xC0.
// One sparse map from 0x41: offsets 0, 1 and 0x4E2D - 0x41 = 0x4DEC.
// The line: 2 rows above the baseline ('A'), 1 below ('B').
TEST(LvglFont, CSourceHoldsTheTablesWorkedByHand) {
    // The map's range_length counts the codes it spans, not those it holds: 0x4DEC + 1 = 19949 for
    // three entries. Ids start at 1 because id 0 is kept for a description without a glyph.
    const Expected<std::string> text =
        renderLvglSource(threeGlyphs(), {"font_three", LvglVersion::V9, {"three glyphs"}});
    ASSERT_TRUE(text.ok()) << text.message();
    for (const char* expected : {
             "#include \"lvgl/lvgl.h\"",
             "#ifndef FONT_THREE\n#define FONT_THREE 1\n#endif\n\n#if FONT_THREE\n",
             "glyph_bitmap[] = {\n    /* U+0041 \"A\" */\n    0xD2,\n    /* U+0042 \"B\" */\n"
             "    0xC0,\n};",
             "{.bitmap_index = 0, .adv_w = 40, .box_w = 2, .box_h = 2, .ofs_x = 0, .ofs_y = 0}",
             "{.bitmap_index = 1, .adv_w = 48, .box_w = 1, .box_h = 1, .ofs_x = 1, .ofs_y = -1}",
             "{.bitmap_index = 2, .adv_w = 64, .box_w = 0, .box_h = 0, .ofs_x = 0, .ofs_y = 0}",
             "unicode_list_0[] = {\n    0x0, 0x1, 0x4DEC,\n};",
             "{.range_start = 65, .range_length = 19949, .glyph_id_start = 1,\n"
             "     .unicode_list = unicode_list_0, .glyph_id_ofs_list = NULL, .list_length = 3, "
             ".type = LV_FONT_FMT_TXT_CMAP_SPARSE_TINY}",
             ".bpp = 2,",
             "const lv_font_t font_three = {",
             ".line_height = 3,",
             ".base_line = 1,",
         }) {
        EXPECT_NE(text->find(expected), std::string::npos) << expected << "\n" << *text;
    }
    // The glyph cache belongs to the version 8 structures alone; naming it in version 9 source
    // would not compile there.
    EXPECT_EQ(text->find("cache"), std::string::npos);

    const Expected<std::string> v8 =
        renderLvglSource(threeGlyphs(), {"font_three", LvglVersion::V8, {}});
    ASSERT_TRUE(v8.ok()) << v8.message();
    EXPECT_NE(v8->find("static lv_font_fmt_txt_glyph_cache_t cache;"), std::string::npos);
    EXPECT_NE(v8->find(".cache = &cache,"), std::string::npos);
    EXPECT_NE(v8->find("#if LV_VERSION_CHECK(8, 2, 0)\n    .fallback = NULL,\n#endif"),
              std::string::npos);
}

TEST(LvglFont, CSourceReadsBackToTheGlyphs) {
    for (LvglVersion version : {LvglVersion::V8, LvglVersion::V9}) {
        const Expected<std::string> text = renderLvglSource(threeGlyphs(), {"f", version, {}});
        ASSERT_TRUE(text.ok()) << text.message();
        ASSERT_TRUE(holdsLvglFont(*text));
        const Expected<BitmapFont> font = readLvglSource(*text);
        ASSERT_TRUE(font.ok()) << font.message();
        EXPECT_EQ(font->glyphs, threeGlyphs().glyphs);
        EXPECT_EQ(font->bpp, 2);
        // The source states line_height 3 and base_line 1, which leaves 2 rows above the baseline.
        EXPECT_EQ(font->ascent, 2);
        EXPECT_EQ(font->descent, 1);
    }
}

// Tables: length (itself included) and name, padded to 4 bytes.
//   glyf, MSB first: 'A' adv 40 in 7 bits, x 0 and y 0 in 2, w 2 and h 2 in
//   2, levels 11 01 00 10: 0101000 00 00 10 10 11010010 -> 0x50 0x15 0xA4;
//   'B' 0110000 01 11 01 01 11 -> 0x60 0xEB 0x80; 中 1000000 and zeros ->
//   0x80 0x00.
const Bytes kThreeGlyphsBinary = {
    0x30, 0x00, 0x00, 0x00, 'h',  'e',  'a',  'd',   // head, 48 bytes
    0x01, 0x00, 0x00, 0x00, 0x03, 0x00, 0x04, 0x00,  // version 1, 3 tables, 4 px
    0x02, 0x00, 0xFF, 0xFF, 0x02, 0x00, 0xFF, 0xFF,  // ascent 2, descent -1, typo alike
    0x00, 0x00, 0xFF, 0xFF, 0x02, 0x00, 0x00, 0x00,  // gap 0, min y -1, max y 2, no default
    0x00, 0x00, 0x00, 0x00, 0x01, 0x02, 0x02, 0x02,  // no kerning, loca 16, ids 8, adv FP4, 2 bpp
    0x07, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0x01, 0x00,  // adv 7 bits, raw, underline -1 and 1
    0x24, 0x00, 0x00, 0x00, 'c',  'm',  'a',  'p',   // cmap, 36 bytes, 1 subtable
    0x01, 0x00, 0x00, 0x00, 0x1C, 0x00, 0x00, 0x00,  // data at 28
    0x41, 0x00, 0x00, 0x00, 0xED, 0x4D, 0x01, 0x00,  // from 0x41, 19949 codes, ids from 1
    0x03, 0x00, 0x03, 0x00,                          // 3 entries, sparse tiny
    0x00, 0x00, 0x01, 0x00, 0xEC, 0x4D, 0x00, 0x00,  // offsets 0, 1, 0x4DEC, padding
    0x14, 0x00, 0x00, 0x00, 'l',  'o',  'c',  'a',   // loca, 20 bytes, 4 ids
    0x04, 0x00, 0x00, 0x00, 0x08, 0x00, 0x08, 0x00, 0x0B, 0x00,
    0x0E, 0x00, 0x10, 0x00, 0x00, 0x00, 'g',  'l',  'y',  'f',  // glyf, 16 bytes
    0x50, 0x15, 0xA4, 0x60, 0xEB, 0x80, 0x80, 0x00,
};

// The loca offsets count from the start of glyf, whose length and name take 8 bytes. Id 0 is
// empty, so ids 0 and 1 both start at 8. 'A' needs 15 bits of fields and 8 of levels, 23 in 3
// bytes, so 'B' starts at 11; 'B' needs 17 bits, again 3 bytes, so 中 starts at 14 and its 15 bits
// end the table at 16.
TEST(LvglFont, BinaryFontGivesTheBytesWorkedByHand) {
    const Expected<Bytes> bytes = encodeLvglBinary(threeGlyphs());
    ASSERT_TRUE(bytes.ok()) << bytes.message();
    EXPECT_EQ(*bytes, kThreeGlyphsBinary);
}

TEST(LvglFont, BinaryFontDecodesToTheGlyphs) {
    ASSERT_TRUE(looksLikeLvglBinary(kThreeGlyphsBinary));
    const Expected<BitmapFont> font = decodeLvglBinary(kThreeGlyphsBinary);
    ASSERT_TRUE(font.ok()) << font.message();
    EXPECT_EQ(font->glyphs, threeGlyphs().glyphs);
    // Unlike the C source test, this one can check the pixel size, since the head table stores it.
    EXPECT_EQ(font->pixelSize, 4);
    EXPECT_EQ(font->ascent, 2);
    EXPECT_EQ(font->descent, 1);
}

TEST(LvglFont, EveryBppRoundTripsBothForms) {
    for (int bpp : {1, 2, 4, 8}) {
        BitmapFont font;
        font.bpp = bpp;
        // The codes ascend, so the glyphs read back in id order can be compared directly. 😀 lies
        // more than 65,535 past é, which forces a further map.
        for (char32_t code : {U' ', U'a', U'b', U'c', U'd', U'e', U'f', U'g', U'h', U'i', U'é',
                              U'中', U'文', U'😀'}) {
            FontGlyph glyph{code, 3, 4, -1, -2, 5, 85, {}};
            for (int k = 0; k < 12; ++k) {
                // Taking the remainder keeps each level within the depth, and the step of 7 varies
                // it from pixel to pixel: 'a' (97) at 2 bits gives 1, 0, 3, 2 and so on.
                glyph.levels.push_back(static_cast<std::uint8_t>((k * 7 + code) % (1 << bpp)));
            }
            font.glyphs.push_back(glyph);
        }
        const Expected<std::string> text = renderLvglSource(font, {"f", LvglVersion::V9, {}});
        ASSERT_TRUE(text.ok()) << text.message();
        // The nine letters a to i form the unbroken run that asks for a format 0 map.
        EXPECT_NE(text->find("LV_FONT_FMT_TXT_CMAP_FORMAT0_TINY"), std::string::npos);
        const Expected<BitmapFont> fromText = readLvglSource(*text);
        ASSERT_TRUE(fromText.ok()) << fromText.message();
        EXPECT_EQ(fromText->glyphs, font.glyphs) << bpp;
        const Expected<Bytes> bytes = encodeLvglBinary(font);
        ASSERT_TRUE(bytes.ok()) << bytes.message();
        const Expected<BitmapFont> fromBytes = decodeLvglBinary(*bytes);
        ASSERT_TRUE(fromBytes.ok()) << fromBytes.message();
        EXPECT_EQ(fromBytes->glyphs, font.glyphs) << bpp;
    }
}

TEST(LvglFont, CmapsAreRunsAndSparseSpans) {
    std::vector<char32_t> codes;
    for (char32_t c = 0x20; c < 0x7F; ++c) codes.push_back(c);
    codes.push_back(0xB0);
    codes.push_back(0x4E2D);
    codes.push_back(0x1F600);  // more than 65,535 past 0xB0: a map of its own
    const std::vector<LvglCmap> cmaps = buildLvglCmaps(codes);
    ASSERT_EQ(cmaps.size(), 3u);
    // Ids run on from map to map: 95 codes from id 1 put the next map at 96, and its two codes put
    // the last one at 98.
    EXPECT_EQ(cmaps[0], (LvglCmap{0x20, 95, 1, {}, {}, LvglCmapType::Format0Tiny}));
    EXPECT_EQ(
        cmaps[1],
        (LvglCmap{0xB0, 0x4E2D - 0xB0 + 1, 96, {0, 0x4E2D - 0xB0}, {}, LvglCmapType::SparseTiny}));
    // A code on its own becomes a sparse map with the single offset 0, not a run of one.
    EXPECT_EQ(cmaps[2], (LvglCmap{0x1F600, 1, 98, {0}, {}, LvglCmapType::SparseTiny}));
}

TEST(LvglFont, DamagedBinaryFontsAreRefused) {
    struct Case {
        const char* what;
        std::size_t at;
        std::uint8_t value;
        const char* says;
    };
    // Offsets count into kThreeGlyphsBinary, so they move if its layout does. Byte 48 is the low
    // byte of the cmap length: 0xF0 reaches past the 120 bytes of the font, and 0x28 ends the
    // table 4 bytes into loca. Byte 102 is where 中 starts, and 0x40 = 64 lies beyond a glyf of 16
    // bytes. Byte 66 turns the map's first code into 0x290041, above 0x10FFFF.
    const std::vector<Case> cases = {
        {"a cmap table longer than the font", 48, 0xF0, "does not hold"},
        {"no loca table where the cmap ends", 48, 0x28, "loca"},
        {"an unknown compression", 41, 0x03, "the compression 3"},
        {"3 bits a pixel", 37, 0x03, "bits a pixel"},
        {"a glyph outside glyf", 102, 0x40, "outside the glyf"},
        {"a map of codes beyond Unicode", 66, 0x29, "beyond Unicode"},
    };
    for (const Case& c : cases) {
        // A fresh copy each time, so that a case carries one damaged byte and not those of earlier
        // cases.
        Bytes bytes = kThreeGlyphsBinary;
        bytes[c.at] = c.value;
        const Expected<BitmapFont> font = decodeLvglBinary(bytes);
        ASSERT_FALSE(font.ok()) << c.what;
        EXPECT_NE(font.message().find(c.says), std::string::npos)
            << c.what << ": " << font.message();
    }
    // Without its last 4 bytes the font ends inside glyf, which still claims 16.
    EXPECT_FALSE(
        decodeLvglBinary(Bytes(kThreeGlyphsBinary.begin(), kThreeGlyphsBinary.end() - 4)).ok());
}

// 255x255 glyphs at 8 bits take 65,025 bytes each: the 17th starts at
// 16 x 65,025 = 1,040,400 (under 2^20 = 1,048,576), the 18th at 1,105,425.
BitmapFont squareGlyphs(int count) {
    BitmapFont font;
    font.bpp = 8;
    font.pixelSize = 255;
    for (int k = 0; k < count; ++k) {
        // The advance of -1 sixteenths leaves the whole-pixel 255 to be used, written as adv_w 255
        // x 16 = 4080.
        FontGlyph glyph{static_cast<char32_t>(0x4E00 + k), 255, 255, 0, 0, 255, -1, {}};
        // Each glyph is filled with its own level, k + 1, so one read from the wrong offset would
        // show; this holds while the count stays within 255.
        glyph.levels.assign(255 * 255, static_cast<std::uint8_t>(k + 1));
        font.glyphs.push_back(std::move(glyph));
    }
    return font;
}

TEST(LvglFont, ABitmapPastOneMegabyteAsksForLvglsLargeDescriptions) {
    // What decides is where the last glyph starts, not the total: 17 glyphs already fill 1,105,425
    // bytes, past 2^20, yet the last begins below it.
    EXPECT_FALSE(lvglNeedsLarge(squareGlyphs(17)));
    EXPECT_TRUE(lvglNeedsLarge(squareGlyphs(18)));
    // Bitmaps, 8-byte descriptions with id 0 (16-byte ones when large), one
    // format 0 map of 20 bytes.
    EXPECT_EQ(lvglFontDeviceBytes(squareGlyphs(17)), 17u * 65'025u + 18u * 8u + 20u);
    // The 19th description is that of id 0: 1,170,450 + 304 + 20 = 1,170,774 bytes.
    EXPECT_EQ(lvglFontDeviceBytes(squareGlyphs(18)), 18u * 65'025u + 19u * 16u + 20u);

    const Expected<std::string> small =
        renderLvglSource(squareGlyphs(17), {"font_small", LvglVersion::V9, {}});
    ASSERT_TRUE(small.ok()) << small.message();
    EXPECT_EQ(small->find("LV_FONT_FMT_TXT_LARGE"), std::string::npos);

    const Expected<std::string> large =
        renderLvglSource(squareGlyphs(18), {"font_large", LvglVersion::V9, {}});
    ASSERT_TRUE(large.ok()) << large.message();
    const std::size_t guard = large->find(
        "#if !LV_FONT_FMT_TXT_LARGE\n#error \"font_large: set LV_FONT_FMT_TXT_LARGE to 1 in "
        "lv_conf.h (the font's bitmap passes 1 MB)\"\n#endif\n");
    ASSERT_NE(guard, std::string::npos);
    // The check has to precede the bitmap, so that a wrong setting is reported ahead of the tables
    // that depend on it.
    EXPECT_LT(guard, large->find("glyph_bitmap[]"));
    EXPECT_NE(large->find("{.bitmap_index = 1105425, .adv_w = 4080, .box_w = 255, .box_h = 255"),
              std::string::npos);
    const Expected<BitmapFont> read = readLvglSource(*large);
    ASSERT_TRUE(read.ok()) << read.message();
    ASSERT_EQ(read->glyphs.size(), 18u);
    // The last glyph is the one whose offset needs more than 20 bits; cut to 20 bits it would
    // point into an earlier glyph.
    EXPECT_EQ(read->glyphs[17].levels, squareGlyphs(18).glyphs[17].levels);
}

TEST(LvglFont, FontsLvglCannotHoldAreRefusedNamingTheGlyph) {
    BitmapFont font = threeGlyphs();
    // A box width is stored in one byte, at most 255. The levels grow to 300 x 1 with it, so the
    // width is at fault and not a count that disagrees with the box.
    font.glyphs[1].width = 300;
    font.glyphs[1].levels.assign(300, 1);
    EXPECT_NE(renderLvglSource(font, {"f", LvglVersion::V9, {}}).message().find("U+0042"),
              std::string::npos);
    EXPECT_NE(encodeLvglBinary(font).message().find("U+0042"), std::string::npos);
}

}  // namespace
}  // namespace dotmold::output
