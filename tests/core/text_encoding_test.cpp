#include "core/text_encoding.h"

#include <gtest/gtest.h>

#include <string>

namespace dotmold {
namespace {

// Each sequence worked out bit by bit from its code point: the lead byte takes
// the top bits after its length marker (0, 110, 1110, 11110), each following
// byte six bits after 10.
TEST(TextEncoding, Utf8SequencesBothWays) {
    struct Case {
        std::string_view bytes;
        char32_t codePoint;
    };
    for (const Case& c : {
             Case{"A", 0x41}, Case{"\x7F", 0x7F},  // the last single byte
             Case{"\xC2\x80", 0x80},               // the first two-byte form
             Case{"\xC3\xA9", 0xE9},               // é: 110 00011, 10 101001
             Case{"\xDF\xBF", 0x7FF},              // the last two-byte form
             Case{"\xE0\xA0\x80", 0x800},          // the first three-byte form
             Case{"\xE4\xB8\xAD", 0x4E2D},         // 中: 1110 0100, 10 111000, 10 101101
             Case{"\xE2\x82\xAC", 0x20AC},         // €
             Case{"\xEF\xBF\xBF", 0xFFFF},         // the last three-byte form
             Case{"\xF0\x90\x80\x80", 0x10000},    // the first four-byte form
             Case{"\xF0\x9F\x98\x80", 0x1F600},  // 😀: 11110 000, 10 011111, 10 011000, 10 000000
             Case{"\xF4\x8F\xBF\xBF", 0x10FFFF},  // the last code point
         }) {
        EXPECT_EQ(validUtf8SequenceAt(c.bytes, 0), c.bytes.size())
            << std::hex << static_cast<unsigned>(c.codePoint);
        EXPECT_EQ(decodeUtf8(c.bytes), c.codePoint);
        EXPECT_EQ(singleCodePoint(c.bytes), c.codePoint);
        EXPECT_EQ(utf8Of(c.codePoint), c.bytes);
        EXPECT_FALSE(firstInvalidUtf8(c.bytes).has_value());
    }
}

TEST(TextEncoding, InvalidUtf8) {
    for (std::string_view bytes : {
             std::string_view("\x80"),              // a continuation byte with no lead
             std::string_view("\xC0\x80"),          // an overlong 0
             std::string_view("\xC1\xBF"),          // an overlong 0x7F
             std::string_view("\xE0\x9F\xBF"),      // an overlong 0x7FF
             std::string_view("\xF0\x8F\xBF\xBF"),  // an overlong 0xFFFF
             std::string_view("\xED\xA0\x80"),      // the surrogate 0xD800
             std::string_view("\xF4\x90\x80\x80"),  // 0x110000
             std::string_view("\xF5\x80\x80\x80"),  // no lead byte
             std::string_view("\xE4\xB8"),          // 中 cut short
             std::string_view("\xE4\x41\xAD"),      // a second byte that does not continue
             std::string_view("\xFF"),
         }) {
        EXPECT_EQ(validUtf8SequenceAt(bytes, 0), 0u) << testing::PrintToString(bytes);
        EXPECT_EQ(firstInvalidUtf8(bytes), 0u);
        EXPECT_FALSE(singleCodePoint(bytes).has_value());
    }
    EXPECT_EQ(firstInvalidUtf8("a\xE4\xB8\xAD\xFF"), 4u);
    EXPECT_FALSE(singleCodePoint("").has_value());
    EXPECT_FALSE(singleCodePoint("\xE4\xB8\xAD"
                                 "a")
                     .has_value());
}

// ASCII is passed over eight bytes at a time: a fault or a character is
// found at each place of an eight-byte word and across two of them.
TEST(TextEncoding, AFaultOrACharacterIsFoundWhereverItLiesInASCII) {
    const std::string ascii(40, 'a');
    for (std::size_t at : {0u, 1u, 6u, 7u, 8u, 9u, 15u, 16u, 17u, 31u, 32u, 39u, 40u}) {
        std::string faulty = ascii;
        faulty.insert(at, "\xFF");
        EXPECT_EQ(firstInvalidUtf8(faulty), at) << at;
        std::string cut = ascii;
        cut.insert(at, "\xE4\xB8");  // 中 without its last byte
        EXPECT_EQ(firstInvalidUtf8(cut), at) << at;
        std::string text = ascii;
        text.insert(at, "中");  // D6 D0 in code page 936
        std::string cp936 = ascii;
        cp936.insert(at, "\xD6\xD0");
        EXPECT_FALSE(firstInvalidUtf8(text).has_value()) << at;
        EXPECT_EQ(utf8ToCp936(text).text, cp936) << at;
    }
}

TEST(TextEncoding, EncodingNames) {
    EXPECT_EQ(parseEncodingName("UTF-8"), Encoding::Utf8);
    EXPECT_EQ(parseEncodingName("utf8"), Encoding::Utf8);
    EXPECT_EQ(parseEncodingName("GBK"), Encoding::Gbk);
    EXPECT_EQ(parseEncodingName("cp936"), Encoding::Gbk);
    EXPECT_EQ(parseEncodingName("gb2312"), Encoding::Gbk);
    EXPECT_FALSE(parseEncodingName("latin1").has_value());
    EXPECT_FALSE(parseEncodingName("").has_value());
    EXPECT_EQ(encodingName(Encoding::Utf8), "utf-8");
    EXPECT_EQ(encodingName(Encoding::Gbk), "gbk");
}

}  // namespace
}  // namespace dotmold
