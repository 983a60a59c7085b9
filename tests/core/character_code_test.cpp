/*
 * Checks how a UTF-8 character becomes a code page 936 code, how that code becomes a glyph index,
 * and how text is split, validated and converted in both directions. Most tests walk a table of
 * cases whose expected bytes or numbers are written out by hand. Malformed UTF-8 recurs
 * throughout: cut-off sequences, overlong forms and encoded surrogates must be refused wherever
 * text comes in. Failures are expected as values, either an empty optional or the byte offset in
 * the input where conversion stopped, so the tests look at where it failed as well as whether it
 * did.
 */
#include "core/character_code.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>

#include "core/chinese_glyph.h"
#include "core/text_encoding.h"

namespace dotmold {
namespace {

TEST(CharacterCode, CodePage936Codes) {
    struct Case {
        const char* character;
        std::uint16_t value;
        int length;
        bool doubleByte;
    };
    for (Case c :
         {Case{"中", 0xD6D0, 2, true}, Case{"啊", 0xB0A1, 2, true},
          Case{"　", 0xA1A1, 2, true},  // ideographic space, zone 1 position 1
          Case{"丂", 0x8140, 2, true},  // GBK, outside GB2312
          Case{"A", 0x41, 1, false}, Case{" ", 0x20, 1, false}, Case{"\r", 0x0D, 1, false}}) {
        SCOPED_TRACE(c.character);
        const auto code = characterCode(c.character);
        ASSERT_TRUE(code.has_value());
        EXPECT_EQ(code->value, c.value);
        EXPECT_EQ(code->length, c.length);
        EXPECT_EQ(code->isDoubleByte(), c.doubleByte);
    }
    // The explicit length matters: a string_view made from "\0" alone would stop at the terminator
    // and be empty, not hold one NUL character.
    const auto nul = characterCode(std::string_view("\0", 1));
    ASSERT_TRUE(nul.has_value());
    EXPECT_EQ(nul->value, 0);
    // NUL has a code and a length of one byte, but its value of 0 sets it apart from the other
    // single-byte codes.
    EXPECT_FALSE(nul->isSingleByteAboveZero());
}

TEST(CharacterCode, Gb2312BytesAndTheirEdges) {
    struct Case {
        std::uint16_t value;
        int length;
        bool gb2312;
    };
    // The lead byte must lie in A1 to F7 and the trail byte in A1 to FE. 0xA0A1 and 0xF8A1 miss
    // the lead range by one, 0xA1A0 and 0xA1FF the trail range, and 0xA1 fails for being a single
    // byte.
    for (Case c : {Case{0xA1A1, 2, true}, Case{0xF7FE, 2, true}, Case{0xA1FE, 2, true},
                   Case{0xF7A1, 2, true}, Case{0xA1A0, 2, false}, Case{0xB040, 2, false},
                   Case{0xA0A1, 2, false}, Case{0xF8A1, 2, false}, Case{0x8140, 2, false},
                   Case{0xFEFE, 2, false}, Case{0xA1FF, 2, false}, Case{0xA1, 1, false}}) {
        SCOPED_TRACE(codeText(CharacterCode{c.value, c.length}));
        // The extra parentheses keep the comma inside the braces from splitting the macro's
        // arguments.
        EXPECT_EQ((CharacterCode{c.value, c.length}.hasGb2312Bytes()), c.gb2312);
    }
    // The number of hex digits follows the length, two for each byte, so 0x0A keeps its leading
    // zero.
    EXPECT_EQ(codeText(CharacterCode{0xD6D0, 2}), "0xD6D0");
    EXPECT_EQ(codeText(CharacterCode{0x0A, 1}), "0x0A");
}

TEST(CharacterCode, CharactersWithoutCode) {
    EXPECT_FALSE(characterCode("😀").has_value());
    EXPECT_FALSE(characterCode("\xFF").has_value());
    EXPECT_FALSE(characterCode("\xED\xA0\x80").has_value());  // an encoded surrogate
}

TEST(CharacterCode, SplitsUtf8IntoCharacters) {
    using V = std::vector<std::string>;
    EXPECT_EQ(splitCharacters(""), V{});
    EXPECT_EQ(splitCharacters("中文"), (V{"中", "文"}));
    EXPECT_EQ(splitCharacters("中\r\nA"), (V{"中", "\r", "\n", "A"}));
    // An invalid byte becomes an element of its own and splitting resumes at the very next byte,
    // so the 中 after \xFF stays whole.
    EXPECT_EQ(splitCharacters("a\xFF"
                              "中\xE4"),
              (V{"a", "\xFF", "中", "\xE4"}));
    // A cut-off sequence, an overlong form and an encoded surrogate fall apart
    // into their bytes; a four-byte character stays whole.
    EXPECT_EQ(splitCharacters("\xE4\xB8"
                              "A"),
              (V{"\xE4", "\xB8", "A"}));
    EXPECT_EQ(splitCharacters("\xC0\x80"), (V{"\xC0", "\x80"}));
    EXPECT_EQ(splitCharacters("\xED\xA0\x80"), (V{"\xED", "\xA0", "\x80"}));
    EXPECT_EQ(splitCharacters("😀中"), (V{"😀", "中"}));
}

TEST(CharacterCode, DescribesCharactersForMessages) {
    // A visible character is quoted, a control character is given by its code point because it
    // would not show, and a byte that is not valid UTF-8 by its hex value.
    EXPECT_EQ(describeCharacter("中"), "“中”");
    EXPECT_EQ(describeCharacter(std::string_view("\0", 1)), "U+0000");
    EXPECT_EQ(describeCharacter("\x7F"), "U+007F");
    EXPECT_EQ(describeCharacter("\xFF"), "字节 0xFF");
}

TEST(GlyphIndex, TellingCodes) {
    struct Case {
        std::uint16_t code;
        int index;
    };
    // Each index fits one rule: subtract 0xA0A0 in 16 bits with wraparound, then take (high byte -
    // 1) * 94 + low byte - 1. For 0xB040 the difference is 0x0FA0, so 14 * 94 + 159 = 1475. Codes
    // just below the first glyph give negative numbers, as 0xA1A0 gives -1, so an index needs a
    // range check before use.
    for (Case c : {Case{0xA1A1, 0}, Case{0xB0A1, 15 * 94}, Case{0xF7FE, 86 * 94 + 93},
                   Case{0xF9FB, 8362}, Case{0xF9FC, 8363}, Case{0xA140, 65}, Case{0xA1A0, -1},
                   Case{0xA0A1, -94}, Case{0xB040, 14 * 94 + 159}, Case{0x8140, 223 * 94 + 159},
                   Case{0x41, 94 * 94 + 160}, Case{0x00, 94 * 94 + 95}}) {
        EXPECT_EQ(hzk16GlyphIndex(c.code), c.index) << std::hex << c.code;
    }
}

TEST(TextEncoding, FindsTheFirstInvalidUtf8Byte) {
    EXPECT_EQ(firstInvalidUtf8("中文"), std::nullopt);
    EXPECT_EQ(firstInvalidUtf8("ab\xFF"), 2u);
    // The offset is where the broken sequence starts, right after the three bytes of 中, not where
    // the text ends.
    EXPECT_EQ(firstInvalidUtf8("中\xE4\xB8"), 3u);        // truncated sequence
    EXPECT_EQ(firstInvalidUtf8("\xC0\x80"), 0u);          // overlong NUL
    EXPECT_EQ(firstInvalidUtf8("x\xED\xA0\x80"), 1u);     // surrogate
    EXPECT_EQ(firstInvalidUtf8("\xF4\x90\x80\x80"), 0u);  // above U+10FFFF
}

TEST(TextEncoding, ConvertsBetweenUtf8AndCodePage936) {
    // The literal is split because a hex escape takes as many hex digits as follow; in "\xD0A" the
    // A would become part of the escape.
    EXPECT_EQ(utf8ToCp936("中A").text,
              "\xD6\xD0"
              "A");
    EXPECT_EQ(cp936ToUtf8("\xD6\xD0"
                          "A")
                  .text,
              "中A");
    const Conversion bad = cp936ToUtf8("A\xD6");
    ASSERT_TRUE(bad.failedAt.has_value());
    EXPECT_EQ(*bad.failedAt, 1u);
    const Conversion unmappable = utf8ToCp936("中😀");
    ASSERT_TRUE(unmappable.failedAt.has_value());
    // Offsets count bytes of the input, not characters or output bytes: 中 takes three in UTF-8, so
    // 😀 starts at 3.
    EXPECT_EQ(*unmappable.failedAt, 3u);
}

// ASCII and other characters mixed, each case's bytes worked from the code
// page's table (中 D6D0, 文 CEC4, 字 D7D6); 😀 has no code there.
TEST(TextEncoding, MixedTextConvertsToCodePage936OrStopsAtItsFirstUnmappable) {
    struct Case {
        std::string utf8;
        std::string cp936;
        // Offset in utf8 of the first character without a code; cp936 then holds just what came
        // before it. In "A中B文C😀D字" that is 1 + 3 + 1 + 3 + 1 = 9, and "D字" is not converted.
        std::optional<std::size_t> failedAt;
    };
    for (const Case& c : {
             Case{"", "", std::nullopt},
             Case{"plain ASCII;\n", "plain ASCII;\n", std::nullopt},
             Case{"中文字", "\xD6\xD0\xCE\xC4\xD7\xD6", std::nullopt},
             Case{"/* 中 */ x, 文字", "/* \xD6\xD0 */ x, \xCE\xC4\xD7\xD6", std::nullopt},
             Case{"A中B文C😀D字",
                  "A\xD6\xD0"
                  "B\xCE\xC4"
                  "C",
                  std::size_t{9}},
             Case{"A中😀", "A\xD6\xD0", std::size_t{4}},
             Case{"😀A", "", std::size_t{0}},
         }) {
        const Conversion converted = utf8ToCp936(c.utf8);
        EXPECT_EQ(converted.text, c.cp936) << c.utf8;
        EXPECT_EQ(converted.failedAt, c.failedAt) << c.utf8;
    }
}

TEST(TextEncoding, ConversionsLongerThanTheirInputGrow) {
    // Each 中 takes two bytes in code page 936 and three in UTF-8.
    std::string cp936;
    std::string utf8;
    for (int i = 0; i < 1000; ++i) {
        cp936 += "\xD6\xD0";
        utf8 += "中";
    }
    // 2000 bytes become 3000, so an output buffer no larger than the input would fill up partway
    // through.
    const Conversion grown = cp936ToUtf8(cp936);
    EXPECT_FALSE(grown.failedAt.has_value());
    EXPECT_EQ(grown.text, utf8);
    EXPECT_EQ(utf8ToCp936(utf8).text, cp936);
}

TEST(TextEncoding, ConvertsIntoABufferOrSaysItCannot) {
    std::array<char, 4> out{};
    // Two double-byte characters fill the four bytes exactly; no room is needed for a terminator.
    EXPECT_EQ(utf8ToCp936Into("中文", out), std::optional<std::size_t>(4));
    EXPECT_EQ(std::string(out.data(), 4), "\xD6\xD0\xCE\xC4");
    EXPECT_EQ(utf8ToCp936Into("中文A", out), std::nullopt) << "no room for the fifth byte";
    // A character without a code and a cut-off sequence give the same empty result as a full
    // buffer, so the caller cannot tell the reasons apart.
    EXPECT_EQ(utf8ToCp936Into("😀", out), std::nullopt);
    EXPECT_EQ(utf8ToCp936Into("\xE4\xB8", out), std::nullopt);
    // Empty text succeeds with a length of 0, which is distinct from the empty optional of a
    // failure.
    EXPECT_EQ(utf8ToCp936Into("", out), std::optional<std::size_t>(0));
}

TEST(TextEncoding, SequenceLengthsAndCodePoints) {
    struct Case {
        std::string text;
        // 0 means that no valid sequence starts at the given offset, the end of the text included.
        std::size_t length;
        char32_t codePoint;  // of the first `length` bytes
    };
    const Case cases[] = {
        {"A", 1, U'A'},
        {"\xC2\xA0x", 2, 0xA0},             // C2 A0: 00010 100000
        {"中", 3, 0x4E2D},                  // E4 B8 AD: 0100 111000 101101
        {"\xF0\x9F\x98\x80", 4, 0x1F600},   // 😀
        {"\xF4\x8F\xBF\xBF", 4, 0x10FFFF},  // the last code point
        {"\xE0\x9F\xBF", 0, 0},             // overlong
        {"\xED\xA0\x80", 0, 0},             // a surrogate
        {"\xE4\xB8", 0, 0},                 // cut short
        {"\x80", 0, 0},                     // a continuation byte alone
        {"", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(validUtf8SequenceAt(c.text, 0), c.length);
        // decodeUtf8 is given just one complete, valid sequence, cut to its length; the invalid
        // cases have nothing to decode.
        if (c.length > 0) {
            EXPECT_EQ(decodeUtf8(std::string_view(c.text).substr(0, c.length)), c.codePoint);
        }
    }
}

TEST(TextEncoding, AnEncodingIconvLacksIsAFailureNamingIt) {
    const Expected<IconvConverter> converter = IconvConverter::open("UTF-8", "NO-SUCH-ENCODING");
    ASSERT_FALSE(converter.ok());
    EXPECT_NE(converter.message().find("NO-SUCH-ENCODING"), std::string::npos)
        << converter.message();
    // The failed open must leave code page 936 usable.
    EXPECT_TRUE(codePage936Status().ok()) << codePage936Status().message();
}

TEST(TextEncoding, LineBreaksBecomeCrLf) {
    // A lone \n gains a \r, an existing \r\n is not doubled, and a lone \r stays as it is.
    EXPECT_EQ(toCrLf("a\nb\r\nc\rd\n"), "a\r\nb\r\nc\rd\r\n");
    EXPECT_EQ(toCrLf("\n\n"), "\r\n\r\n");
}

}  // namespace
}  // namespace dotmold
