/*
 * Feeds short source texts to scanSource and compares the characters it returns, their places or
 * its error message. Many cases go through scanned(), which joins the characters into one string,
 * so a single comparison covers which were found, in what order, and that repeats were dropped.
 * What counts depends on the options: literals or all text, with or without ASCII, read as UTF-8
 * or GBK.
 */
#include "scan/source_scanner.h"

#include <gtest/gtest.h>

#include "support/fixture_fonts.h"

namespace dotmold {
namespace {

// ASCII is taken by default; switching it off lets the expected strings leave out the letters and
// spaces around the Chinese characters.
ScanOptions nonAscii() {
    ScanOptions options;
    options.ascii = false;
    return options;
}

// The characters found, concatenated in the order they were found.
std::string scanned(std::string_view source, ScanOptions options = nonAscii()) {
    Expected<std::vector<FoundCharacter>> found = scanSource(source, "f.c", options);
    EXPECT_TRUE(found.ok()) << found.message();
    // EXPECT_TRUE does not stop the function, so this return keeps the loop from dereferencing a
    // failed result; the marker then fails the caller's comparison too.
    if (!found) return "(failed)";
    std::string text;
    for (const FoundCharacter& character : *found) text += character.text;
    return text;
}

struct Case {
    const char* name;
    const char* source;
    const char* characters;
};

TEST(SourceScanner, TakesTheCharactersOfLiteralsOnly) {
    // Many rows put a literal behind the construct under test, to show where scanning resumes. In
    // the escaped backslash row, a second backslash that escaped the quote would run the string on
    // to the quote before 文, giving 外 instead of 文. In the digit separator row, a literal opened
    // after the 1 would close just before 辛 and lose it.
    for (const Case& c : {
             Case{"plain string", "const char *s = \"中文\";", "中文"},
             Case{"first sighting order, each once", "\"文中文\" \"中\"", "文中"},
             Case{"line comment", "// 注释\nputs(\"字\");", "字"},
             Case{"block comment", "/* 块\n注 */ \"字\" /* 块 */", "字"},
             Case{"comment marks inside a string", "\"/*\" \"卯\" \"*/\" \"//\" \"辰\"", "卯辰"},
             Case{"identifier outside literals", "int 变量 = 1; \"值\"", "值"},
             Case{"string split by a line splice", "\"上\\\n下\"", "上下"},
             Case{"line splice with CR LF", "\"巳\\\r\n午\"", "巳午"},
             Case{"strings on two lines", "\"甲\"\n  \"乙\"", "甲乙"},
             Case{"comment continued by a line splice", "// 注 \\\n 续 \"x\"\n\"真\"", "真"},
             Case{"comment opened across a splice", "/\\\n* 注 */ \"真\"", "真"},
             Case{"escaped quote", "\"a\\\"中\" \"文\"", "中文"},
             Case{"escaped backslash ends the string", "\"\\\\\" 外 \"文\"", "文"},
             Case{"escaped single quote", "'\\'' 外 \"辰\"", "辰"},
             Case{"character literal", "char c = '中';", "中"},
             Case{"prefixed literals", "L'文' u8\"字\" u\"甲\" U\"乙\" L\"丙\"", "文字甲乙丙"},
             Case{"universal character names", "\"\\u4E2D\\U00006587\\u0041\"", "中文"},
             Case{"hex and octal escapes are bytes", "\"\\xD6\\xD0\\326\"", ""},
             Case{"unknown escape of a character", "\"\\中\"", "中"},
             Case{"raw string", "R\"x(中\"文)\" 也)x\" 外", "中文也"},
             Case{"raw string keeps its splices and comment marks",
                  "R\"(a\\\nb丁 // 戊 \")\" \"己\"", "丁戊己"},
             Case{"prefixed raw strings", "u8R\"(甲)\" LR\"--(乙)--\" uR\"(丙)\" UR\"(丁)\"",
                  "甲乙丙丁"},
             Case{"raw string with an invalid delimiter is a plain string", "R\"a b(子)a b\"",
                  "子"},
             Case{"R ending an identifier is no raw prefix", "FOOR\"(癸\" 外 \"丑)\"", "癸丑"},
             Case{"digit separators", "x = 1'0; y = '辛';", "辛"},
             Case{"exponent sign in a number", "x = 1e+5; y = \"壬\";", "壬"},
             Case{"header names", "#include \"头.h\"\n#  include <尾.h>\n#define T \"壬\"\n", "壬"},
             Case{"header name then comment", "#include <a.h> /* 注\n*/ \"字\"", "字"},
             Case{"unterminated string ends at its line", "\"丑\n寅 \"卯\"", "丑卯"},
             Case{"unterminated comment", "\"字\" /* 注", "字"},
         }) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(scanned(c.source), c.characters);
    }
}

TEST(SourceScanner, TakesPrintableAsciiOfLiterals) {
    // In the row of hex and octal escapes, 0x41 is A and octal 102 is 66, B; 0xD6 is beyond ASCII
    // and 0x7F is a control code, so both give nothing.
    for (const Case& c : {
             Case{"letters, digits and the space", "puts(\"OK 25中\");", "OK 25中"},
             Case{"each once, in first sighting order", "\"Setup\" \"Set\" \"up!\"", "Setup!"},
             Case{"control escapes are no glyphs", "\"a\\n\\tb\\r\\0\"", "ab"},
             Case{"escaped characters", R"("\\x\"y\'z\?")", "\\x\"y'z?"},
             Case{"printable hex and octal escapes", R"("\x41\102\xD6\x7F")", "AB"},
             Case{"a universal character name of ASCII", R"("\u0041中")", "A中"},
             Case{"format directives as written", "printf(\"%d℃\", t);", "%d℃"},
             Case{"raw string without its line break", "R\"x(a\nb)x\"", "ab"},
             Case{"no comment, name, number or header name",
                  "// OK\n#include \"a.h\"\nint ab = 1'0; 'c'", "c"},
             Case{"a tab inside a literal", "\"x\ty\"", "xy"},
         }) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(scanned(c.source, ScanOptions{}), c.characters);
    }
    // With all text on, comments and code count too: the second slash and the later spaces are
    // repeats, and the line break is no glyph.
    ScanOptions allText;
    allText.allText = true;
    EXPECT_EQ(scanned("// 注 a\nint b;", allText), "/ 注aintb;");
}

TEST(SourceScanner, AllTextTakesEveryNonAsciiCharacter) {
    ScanOptions options = nonAscii();
    options.allText = true;
    EXPECT_EQ(scanned("\xEF\xBB\xBF// 注释\nint 变 = '中'; /* 注 */", options), "注释变中");
    EXPECT_EQ(scanned("\xEF\xBB\xBF\"中\"", ScanOptions{}),
              "中");  // a byte order mark is no character
}

TEST(SourceScanner, ReadsGbk) {
    ScanOptions gbk = nonAscii();
    gbk.encoding = Encoding::Gbk;
    // 中 0xD6D0, 文 0xCEC4; 0x80 alone is the euro sign.
    EXPECT_EQ(scanned("// \xD7\xA2\n\"\xD6\xD0\" '\xCE\xC4' \"\x80\"", gbk), "中文€");

    // A GBK character whose second byte is 0x5C, the backslash: it must not escape the quote.
    const std::string backslashTrail = testing::cp936Character(0x955C);
    // An empty helper result would shrink the expected string to 中, and a lost first character
    // would go unnoticed.
    ASSERT_FALSE(backslashTrail.empty());
    EXPECT_EQ(scanned("\"\x95\x5C\" \"\xD6\xD0\"", gbk), backslashTrail + "中");

    // The same bytes read as UTF-8 are refused.
    EXPECT_FALSE(scanSource("\"\xD6\xD0\"", "f.c", ScanOptions{}).ok());
}

TEST(SourceScanner, RecordsWhereACharacterWasFirstSeen) {
    Expected<std::vector<FoundCharacter>> found =
        scanSource("int a;\n  s = \"x中\";\n\"中文\"", "menu.c", ScanOptions{});
    ASSERT_TRUE(found.ok());
    ASSERT_EQ(found->size(), 3u);
    EXPECT_EQ(describeLocation((*found)[0].firstSeen), "menu.c:2:8");
    EXPECT_EQ((*found)[0].codePoint, U'x');
    EXPECT_EQ(describeLocation((*found)[1].firstSeen), "menu.c:2:9");
    EXPECT_EQ((*found)[1].codePoint, U'中');
    EXPECT_EQ(describeLocation((*found)[2].firstSeen), "menu.c:3:3");
}

TEST(SourceScanner, InvalidBytesNameFileLineAndColumn) {
    struct Failure {
        const char* source;
        Encoding encoding;
        const char* start;
    };
    // Bytes outside literals are checked too, as the rows without a quote show. A lead byte cut
    // off by the end of the text is named alone, as 0xE4 and 0xD6 are; a full GBK pair without a
    // character, 0xA1 0x40, is named with both bytes.
    for (const Failure& f : {
             // the column counts characters: " is 1, 中 is 2, the bad byte 3
             Failure{"int a;\n\"中\xFF\"", Encoding::Utf8,
                     "menu.c:2:3: the byte 0xFF is not UTF-8"},
             Failure{"\"\xE4\xB8", Encoding::Utf8, "menu.c:1:2: the byte 0xE4 is not UTF-8"},
             Failure{"\xC0\x80", Encoding::Utf8, "menu.c:1:1: the byte 0xC0 is not UTF-8"},
             Failure{"\"\xD6\xD0\"\n  \xFF", Encoding::Gbk, "menu.c:2:3: the byte 0xFF is not GBK"},
             Failure{"\xA1\x40", Encoding::Gbk, "menu.c:1:1: the bytes 0xA1 0x40 are not GBK"},
             Failure{"x\xD6", Encoding::Gbk, "menu.c:1:2: the byte 0xD6 is not GBK"},
         }) {
        SCOPED_TRACE(f.start);
        ScanOptions options;
        options.encoding = f.encoding;
        Expected<std::vector<FoundCharacter>> found = scanSource(f.source, "menu.c", options);
        ASSERT_FALSE(found.ok());
        // rfind from position 0 can match just at the start, so the message may go on after this
        // text but not begin otherwise.
        EXPECT_EQ(found.message().rfind(f.start, 0), 0u) << found.message();
    }
}

}  // namespace
}  // namespace dotmold
