#include "output/bitmap_font.h"

#include <gtest/gtest.h>

#include <string>

// How messages and the fonts' comments name a code: "U+" and at least four
// upper-case hex digits.
namespace dotmold::output {
namespace {

TEST(CodeName, FourHexDigitsAtLeast) {
    const struct {
        char32_t code;
        const char* name;
    } cases[] = {
        {0, "U+0000"},          {U'A', "U+0041"},           {0x00E9, "U+00E9"},
        {0x4E2D, "U+4E2D"},     {0xFFFF, "U+FFFF"},         {0x1F600, "U+1F600"},
        {0x10FFFF, "U+10FFFF"}, {0xABCDEF01, "U+ABCDEF01"},
    };
    for (const auto& c : cases) EXPECT_EQ(codeName(c.code), c.name);
}

}  // namespace
}  // namespace dotmold::output
