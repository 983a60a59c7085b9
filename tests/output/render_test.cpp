/*
 * Checks the text that renderSource and renderHeader make from small models built by hand, mostly
 * by comparing the whole output so that spacing and line ends count too. Two shared models, one of
 * plain arrays and one of a structure table, go through the styles with different options. Keil
 * text is tested apart, because it draws on fields of its own in the model and ends lines with LF
 * unless told otherwise. The last tests cover style names and the sentence that describes a
 * glyph's byte layout.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "generators/command_models.h"
#include "output/output_fixtures.h"
#include "output/style.h"

namespace dotmold::output {
namespace {

using testing::lines;

// Two arrays of two bytes each, one with a line comment.
SourceModel twoArrays() {
    SourceModel model;
    model.comments = {"head"};
    // 0xA0 begins with a letter in hex, so the assembler style has to write 0A0H: without the
    // leading zero it would read as a name.
    model.arrays.push_back({"gm0", {"gm0: 中"}, {{{0x01, 0xA0}, {}}}, {}});
    // The row comment holds a C comment end. Styles that use block comments must split it into "*
    // /", or the rest of the line would become code. Assembler and Python comments run to the end
    // of the line and keep it as it is.
    model.arrays.push_back({"gm1", {}, {{{0xFF, 0x00}, "'*/'"}}, {}});
    return model;
}

// The entry pairs the two code bytes of 中, 0xD6 0xD0, with a two-byte glyph. C, SDCC, assembler
// and Python write the code as numbers, while Keil text writes the character itself as a string.
SourceModel oneEntryTable() {
    SourceModel model;
    model.comments = {"head"};
    model.table = StructTable{"typFNT_GB16", "GB_16", "Index", "Msk", 2, {"table"}, {}};
    model.table->entries.push_back({"中", {0xD6, 0xD0}, {0x80, 0x01}});
    return model;
}

// One call of renderSource and the complete text it must return; name labels the case when it
// fails.
struct RenderCase {
    const char* name;
    SourceModel model;
    Style style;
    RenderOptions options;
    std::string expected;
};

// In C++ a const array at file scope has internal linkage unless it was declared extern before,
// which is why the plain C text declares each array first. A header include takes the place of
// both those declarations and the stdint include.
std::vector<RenderCase> renderCases() {
    RenderOptions plain;
    RenderOptions prefixed;
    prefixed.prefix = "menu_";
    // File-local output turns into static in C and into a missing PUBLIC line in assembler; in
    // both, the separate declarations go away.
    RenderOptions fileLocal;
    fileLocal.fileLocal = true;
    RenderOptions withHeader;
    withHeader.headerInclude = "glyphs.h";
    // Python reads source as UTF-8 unless a coding line near the top says otherwise, so GBK text
    // needs that line first, ahead of the head comment.
    RenderOptions gbk;
    gbk.gbkSource = true;
    return {
        {"c declares before it defines, so C++ links it too", twoArrays(), Style::C, plain,
         lines({"/* head */", "#include <stdint.h>", "", "extern const uint8_t gm0[2];",
                "extern const uint8_t gm1[2];", "", "/* gm0: 中 */", "const uint8_t gm0[2] = {",
                "    0x01,0xA0,", "};", "", "const uint8_t gm1[2] = {",
                "    0xFF,0x00, /* '* /' */", "};"})},
        {"c with --static declares nothing", twoArrays(), Style::C, fileLocal,
         lines({"/* head */", "#include <stdint.h>", "", "/* gm0: 中 */",
                "static const uint8_t gm0[2] = {", "    0x01,0xA0,", "};", "",
                "static const uint8_t gm1[2] = {", "    0xFF,0x00, /* '* /' */", "};"})},
        {"c with a header includes it instead", twoArrays(), Style::C, withHeader,
         lines({"/* head */", "#include \"glyphs.h\"", "", "/* gm0: 中 */",
                "const uint8_t gm0[2] = {", "    0x01,0xA0,", "};", "", "const uint8_t gm1[2] = {",
                "    0xFF,0x00, /* '* /' */", "};"})},
        {"sdcc", twoArrays(), Style::Sdcc, plain,
         lines({"/* head */", "extern __code const unsigned char gm0[2];",
                "extern __code const unsigned char gm1[2];", "", "/* gm0: 中 */",
                "__code const unsigned char gm0[2] = {", "    0x01,0xA0,", "};", "",
                "__code const unsigned char gm1[2] = {", "    0xFF,0x00, /* '* /' */", "};"})},
        {"arduino", twoArrays(), Style::Arduino, prefixed,
         lines({"/* head */",
                "#ifdef __AVR__",
                "#include <avr/pgmspace.h>",
                "#endif",
                "#ifndef PROGMEM",
                "#define PROGMEM",
                "#endif",
                "#include <stdint.h>",
                "",
                "extern const uint8_t menu_gm0[2] PROGMEM;",
                "extern const uint8_t menu_gm1[2] PROGMEM;",
                "",
                "/* gm0: 中 */",
                "const uint8_t menu_gm0[2] PROGMEM = {",
                "    0x01,0xA0,",
                "};",
                "",
                "const uint8_t menu_gm1[2] PROGMEM = {",
                "    0xFF,0x00, /* '* /' */",
                "};"})},
        {"a51", twoArrays(), Style::A51, prefixed,
         lines({"; head", "        PUBLIC  menu_gm0", "        PUBLIC  menu_gm1",
                "?CO?DOTMOLD SEGMENT CODE", "        RSEG    ?CO?DOTMOLD", "", "; gm0: 中",
                "menu_gm0:", "        DB      001H,0A0H", "",
                "menu_gm1:", "        DB      0FFH,000H  ; '*/'", "", "        END"})},
        {"a51 with --static publishes nothing", twoArrays(), Style::A51, fileLocal,
         lines({"; head", "?CO?DOTMOLD SEGMENT CODE", "        RSEG    ?CO?DOTMOLD", "",
                "; gm0: 中", "gm0:", "        DB      001H,0A0H", "",
                "gm1:", "        DB      0FFH,000H  ; '*/'", "", "        END"})},
        {"python", twoArrays(), Style::Python, plain,
         lines({"# head", "", "# gm0: 中", "gm0 = (", "    b\"\\x01\\xA0\"", ")", "", "gm1 = (",
                "    b\"\\xFF\\x00\"  # '*/'", ")"})},
        {"python in GBK says so", twoArrays(), Style::Python, gbk,
         lines({"# -*- coding: gbk -*-", "# head", "", "# gm0: 中", "gm0 = (",
                "    b\"\\x01\\xA0\"", ")", "", "gm1 = (", "    b\"\\xFF\\x00\"  # '*/'", ")"})},
        {"the c structure table is fully braced with the code in hex", oneEntryTable(), Style::C,
         prefixed,
         lines({"/* head */", "#include <stdint.h>", "", "typedef struct menu_typFNT_GB16 {",
                "    uint8_t Index[2];", "    uint8_t Msk[2];", "} menu_typFNT_GB16;",
                "extern const menu_typFNT_GB16 menu_GB_16[1];", "", "/* table */",
                "const menu_typFNT_GB16 menu_GB_16[1] = {",
                "    {{0xD6,0xD0}, {0x80,0x01}}, /* 中 */", "};"})},
        {"sdcc structure table", oneEntryTable(), Style::Sdcc, plain,
         lines({"/* head */", "typedef struct typFNT_GB16 {", "    unsigned char Index[2];",
                "    unsigned char Msk[2];", "} typFNT_GB16;",
                "extern __code const typFNT_GB16 GB_16[1];", "", "/* table */",
                "__code const typFNT_GB16 GB_16[1] = {", "    {{0xD6,0xD0}, {0x80,0x01}}, /* 中 */",
                "};"})},
        {"a51 structure table: the code, then the glyph", oneEntryTable(), Style::A51, plain,
         lines({"; head", "        PUBLIC  GB_16", "?CO?DOTMOLD SEGMENT CODE",
                "        RSEG    ?CO?DOTMOLD", "", "; table",
                "GB_16:", "        DB      0D6H,0D0H  ; 中", "        DB      080H,001H", "",
                "        END"})},
        {"python structure table: (code, glyph) pairs", oneEntryTable(), Style::Python, plain,
         lines({"# head", "", "# table", "GB_16 = (",
                "    (b\"\\xD6\\xD0\", b\"\\x80\\x01\"),  # 中", ")"})},
    };
}

TEST(RenderSource, EveryStyle) {
    for (const RenderCase& test : renderCases()) {
        SCOPED_TRACE(test.name);
        const Expected<std::string> text = renderSource(test.model, test.style, test.options);
        // Must come before the dereference below, as a failed result holds a message and no text.
        ASSERT_TRUE(text.ok()) << text.message();
        EXPECT_EQ(*text, test.expected);
    }
}

TEST(RenderSource, AnEmptyTableKeepsItsTypeAndDefinesNoArray) {
    SourceModel model = oneEntryTable();
    // The table itself stays set and only its entries go. C has no arrays of length zero, so the
    // text keeps the type for code that uses it and puts a comment where the array would stand.
    model.table->entries.clear();
    const Expected<std::string> text = renderSource(model, Style::C, {});
    ASSERT_TRUE(text.ok());
    EXPECT_EQ(*text, lines({"/* head */", "#include <stdint.h>", "", "typedef struct typFNT_GB16 {",
                            "    uint8_t Index[2];", "    uint8_t Msk[2];", "} typFNT_GB16;", "",
                            "/* table */", "/* GB_16: no characters were given */"}));
}

TEST(RenderHeader, DeclaresBehindAGuardNamedAfterTheFile) {
    RenderOptions options;
    // The guard comes from this name: letters go to upper case, and the hyphen and the dot become
    // underscores, giving MENU_GLYPHS_H. The header declares the table with its length of 1 but
    // holds none of its bytes.
    options.headerInclude = "menu-glyphs.h";
    const Expected<std::string> header = renderHeader(oneEntryTable(), Style::C, options);
    ASSERT_TRUE(header.ok());
    EXPECT_EQ(*header,
              lines({"/* head */", "#ifndef MENU_GLYPHS_H", "#define MENU_GLYPHS_H", "",
                     "#include <stdint.h>", "", "typedef struct typFNT_GB16 {",
                     "    uint8_t Index[2];", "    uint8_t Msk[2];", "} typFNT_GB16;",
                     "extern const typFNT_GB16 GB_16[1];", "", "#endif /* MENU_GLYPHS_H */"}));
}

TEST(RenderHeader, AGuardNeverBeginsWithADigit) {
    RenderOptions options;
    // Upper case alone would give 8X16_H, which is no valid macro name, so GLYPHS_ goes in front.
    options.headerInclude = "8x16.h";
    const Expected<std::string> header = renderHeader(twoArrays(), Style::Sdcc, options);
    ASSERT_TRUE(header.ok());
    EXPECT_NE(header->find("#ifndef GLYPHS_8X16_H\r\n"), std::string::npos) << *header;
}

TEST(RenderFailures, NamesWhatIsWrong) {
    RenderOptions badPrefix;
    badPrefix.prefix = "9lives";
    // The results are made while this table is filled, before the loop runs. The hyphen case fills
    // RenderOptions by position, so a change in the order of its fields reaches this test too.
    const struct {
        const char* name;
        Expected<std::string> result;
        const char* says;
    } cases[] = {
        {"a prefix that cannot begin a name", renderSource(twoArrays(), Style::C, badPrefix),
         "'9lives'"},
        {"a prefix with a hyphen",
         renderSource(twoArrays(), Style::C, {"a-b", false, {}, false, {}}), "'a-b'"},
        {"python has no header", renderHeader(twoArrays(), Style::Python, {}), "python"},
        {"a51 has no header", renderHeader(twoArrays(), Style::A51, {}), "a51"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        // Checked first because the message is only of use on a failed result.
        ASSERT_FALSE(test.result.ok());
        EXPECT_NE(test.result.message().find(test.says), std::string::npos)
            << test.result.message();
    }
}

// The window's text, worked out by hand from the model: headings inside the
// braces, rows joined by a comma, the closing glued to the last byte unless a
// row comment ends the line first; then the text ends without a line break.
TEST(KeilRender, ArraysTablesAndNumbersAsTheWindowWritesThem) {
    SourceModel arrays;
    // Keil text leaves out the model's comments and the arrays' own comments. The expected strings
    // would show them if they slipped in.
    arrays.comments = {"head, not written"};
    // Two rows, to show both joins: a comma and line break between rows, then "};" right after
    // 0x0F.
    ByteArray first{"gm0", {"not written"}, {{{0x01, 0xA0}, {}}, {{0x0F}, {}}}, {}};
    // The heading is written inside the braces. The empty second value leaves the brackets as [],
    // and this array opens with a space after the brace, which gm1 below does not have.
    first.keil = {{"文字:  中  --横向取模"}, {}, true, false};
    // Each art row becomes a comment line of its own, after the heading and before the first
    // bytes.
    first.art = {"#.", ".#"};
    ByteArray second{"gm1", {}, {{{0x0A, 0xFF}, {}}}, {}};
    // Short literals drop the leading zero, so 0x0A prints as 0xA while 0xFF stays. The first
    // array keeps 0x0F, which shows that the setting belongs to one array and not to the whole
    // text.
    second.keil.shortLiterals = true;
    arrays.arrays = {first, second};
    // Numbers follow the arrays as unsigned int, written in decimal and not split into bytes.
    arrays.numbers.push_back({"gm_width", {}, {3, 70000}});

    SourceModel commented;
    // Each row carries two comments, and Keil text takes the second: the last row shows the raw
    // 0x7F character where the first comment says DEL. A // comment swallows the rest of its line,
    // so the closing brace has to move to the next one.
    ByteArray table{"ASC_MSK", {}, {{{0x00, 0x10}, "' '", "' '"}, {{0x7F}, "DEL", "'\x7F'"}}, {}};
    // The size is text, not a number: 96*16 goes between the brackets unevaluated.
    table.keil = {{"8x16横向取模"}, "96*16", true, false};
    commented.arrays = {table};

    SourceModel structure = oneEntryTable();
    // These two become // comments after the struct name and after the opening brace of the table.
    // The table's ordinary comment is left out.
    structure.table->keilTypeComment = "type";
    structure.table->keilHeading = "heading";

    RenderOptions crlf;
    crlf.lineBreak = "\r\n";
    // The prefix has to reach the struct tag at its definition and again where the table uses it,
    // or the two would no longer name the same type.
    RenderOptions menu;
    menu.prefix = "menu_";
    const struct {
        const char* name;
        SourceModel model;
        RenderOptions options;
        std::string expected;
    } cases[] = {
        {"arrays and numbers, LF unless told",
         arrays,
         {},
         "UBYTE code gm0[]={ \n/*--  文字:  中  --横向取模  --*/\n/*  #.  */\n/*  .#  */\n"
         "0x01,0xA0,\n0x0F};\nUBYTE code gm1[]={\n0xA,0xFF};\n"
         "unsigned int code gm_width[]={\n3,70000};\n"},
        {"row comments put the closing on a line of its own", commented, crlf,
         "UBYTE code ASC_MSK[96*16]={ \r\n/*--  8x16横向取模  --*/\r\n"
         "0x00,0x10,// ' '\r\n0x7F,// '\x7F'\r\n};"},
        {"the structure table", structure, crlf,
         "typedef struct typFNT_GB16  // type\r\n{\r\nUBYTE Index[2];\r\nUBYTE Msk[2];\r\n};\r\n"
         "struct typFNT_GB16 code GB_16[] = {  // heading\r\n\"中\",0x80,0x01,\r\n};"},
        {"a prefix before every array and table of numbers", arrays, menu,
         "UBYTE code menu_gm0[]={ \n/*--  文字:  中  --横向取模  --*/\n/*  #.  */\n/*  .#  */\n"
         "0x01,0xA0,\n0x0F};\nUBYTE code menu_gm1[]={\n0xA,0xFF};\n"
         "unsigned int code menu_gm_width[]={\n3,70000};\n"},
        {"a prefix before the structure's type and table", structure, menu,
         "typedef struct menu_typFNT_GB16  // type\n{\nUBYTE Index[2];\nUBYTE Msk[2];\n};\n"
         "struct menu_typFNT_GB16 code menu_GB_16[] = {  // heading\n\"中\",0x80,0x01,\n};"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        const Expected<std::string> text = renderSource(test.model, Style::Keil, test.options);
        // A refused model stops the test here with its message instead of reading text that is not
        // there.
        ASSERT_TRUE(text.ok()) << text.message();
        EXPECT_EQ(*text, test.expected);
    }
}

// A prefix no C name can begin with is refused in keil as in the other styles.
TEST(KeilRender, RefusesAPrefixThatCannotBeginAName) {
    RenderOptions prefixed;
    prefixed.prefix = "9lives";
    const Expected<std::string> text = renderSource(twoArrays(), Style::Keil, prefixed);
    ASSERT_FALSE(text.ok());
    // The message must quote the prefix, so the user can see which value was refused.
    EXPECT_NE(text.message().find("'9lives' cannot begin a C name"), std::string::npos)
        << text.message();
}

TEST(Styles, NamesRoundTripAndUnknownNamesAreRefused) {
    // Keil, C, SDCC, Arduino, assembler and Python make six. A new style fails here until the
    // count is raised, a reminder to give it cases above.
    ASSERT_EQ(allStyles().size(), 6u);
    // parseStyle returns an optional, so a name it does not know compares unequal and fails here
    // too.
    for (Style style : allStyles()) EXPECT_EQ(parseStyle(styleName(style)), style);
    EXPECT_FALSE(parseStyle("gcc").has_value());
    // Names are matched by case: "c" is a style and "C" is not.
    EXPECT_FALSE(parseStyle("C").has_value());
}

TEST(DescribeLayout, NamesTheOrderAndWhichBitIsWhere) {
    // A row of 16 pixels at 8 a byte gives the 2 bytes a row. In lsb order bit 0 is the first
    // pixel, here the leftmost.
    EXPECT_EQ(describeLayout(GlyphSize::Size16x16, GlyphOrder::RowLsb),
              "16x16 row-lsb: each byte is 8 pixels of a row, bit 0 the leftmost; rows top to "
              "bottom, 2 bytes a row");
    // Columns are cut into bands of 8 rows, so 12 rows need two bands of 8 bytes each, 16 in all.
    // The second band covers rows 8 to 15, which leaves rows 12 to 15 blank.
    EXPECT_EQ(describeLayout(GlyphSize::Size8x12, GlyphOrder::ColumnMsb),
              "8x12 column-msb: each byte is 8 pixels of one column of an 8-row band, bit 7 the "
              "top; the top band's 8 columns left to right, then the next band's (a 16-byte "
              "record: rows 12 to 15 blank)");
}

}  // namespace
}  // namespace dotmold::output
