// The C-source reader over arbitrary text, and over an array as dotmold writes
// it built from the input's first 32 bytes, which must read back as those bytes.

#include <cstdint>
#include <string>

#include "core/byte_literal.h"
#include "fuzz_support.h"
#include "inspect/c_source_reader.h"

namespace dotmold::fuzz {
namespace {

std::size_t recordBytes(GlyphSize size) { return glyphDimensions(size).recordBytes; }

// A refused text passes if its message starts with "line "; an accepted one must give glyphs whose
// byte count fits their size and whose line lies within the text.
void checkReading(const std::string& text, const Expected<std::vector<SourceGlyph>>& reading) {
    // Counting starts at 1 because the last line needs no newline: "a\nb" has one newline and two
    // lines.
    std::size_t lines = 1;
    for (char c : text) lines += c == '\n';
    if (!reading) {
        DOTMOLD_FUZZ_CHECK(reading.message().starts_with("line "), reading.message());
        return;
    }
    for (const SourceGlyph& glyph : *reading) {
        DOTMOLD_FUZZ_CHECK(glyph.bytes.size() == recordBytes(glyph.size), glyph.name);
        DOTMOLD_FUZZ_CHECK(glyph.line >= 1 && static_cast<std::size_t>(glyph.line) <= lines,
                           glyph.name);
    }
}

// A single-character array as the single-character arrays button writes it.
std::string singleArray(const std::string& bytes) {
    std::string text = "UBYTE code gm0[]={ \r\n/*--  文字:  中  --横向取模  --*/\r\n";
    for (int i = 0; i < 32; ++i) {
        // The cast keeps a byte such as 0xFF at 255 where char is signed.
        text += paddedLiteral(static_cast<std::uint8_t>(bytes[i]));
        // Byte 15 ends the first row of 16 and byte 31 closes the array.
        text += i == 15 ? ",\r\n" : i == 31 ? "};\r\n" : ",";
    }
    return text;
}

}  // namespace
}  // namespace dotmold::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace dotmold;
    using namespace dotmold::fuzz;
    // The explicit length keeps NUL bytes inside the text.
    const std::string text(reinterpret_cast<const char*>(data), size);
    checkReading(text, readCSource(text));

    if (size >= 32) {
        const std::string array = singleArray(text.substr(0, 32));
        const Expected<std::vector<SourceGlyph>> reading = readCSource(array);
        DOTMOLD_FUZZ_CHECK(reading.ok() && reading->size() == 1,
                           reading.ok() ? array : reading.message());
        const std::vector<std::uint8_t>& bytes = reading->front().bytes;
        DOTMOLD_FUZZ_CHECK(std::equal(bytes.begin(), bytes.end(), data) && bytes.size() == 32,
                           array);
        // 16 x 16 pixels at one bit each make the 32 bytes.
        DOTMOLD_FUZZ_CHECK(reading->front().size == GlyphSize::Size16x16, array);
    }
    return 0;
}
