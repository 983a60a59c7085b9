// The source scanner over arbitrary bytes in both encodings, and over the input
// wrapped in a string literal and in a comment, where the characters it must
// find are known.

#include <cstdint>
#include <set>
#include <string>

#include "core/text_encoding.h"
#include "fuzz_support.h"
#include "scan/source_scanner.h"

namespace dotmold::fuzz {
namespace {

// Either outcome can be judged without knowing the right answer: a failure has to begin with the
// file name given to the scan, and a success has to hold characters that fit the options and the
// text. An empty result passes.
void checkScan(const std::string& text, Encoding encoding, bool allText, bool ascii) {
    ScanOptions options;
    options.encoding = encoding;
    options.allText = allText;
    options.ascii = ascii;
    const Expected<std::vector<FoundCharacter>> found = scanSource(text, "f.c", options);
    if (!found) {
        DOTMOLD_FUZZ_CHECK(found.message().starts_with("f.c:"), found.message());
        return;
    }
    // Lines count from 1, so "a\nb" has 2 and empty text has 1, the upper bound for firstSeen.line
    // below.
    std::size_t lines = 1;
    for (char c : text) lines += c == '\n';
    std::set<char32_t> seen;
    for (const FoundCharacter& character : *found) {
        // Control characters and 0x7F fail with either setting; 0x20 to 0x7E pass only with
        // `ascii`.
        DOTMOLD_FUZZ_CHECK(character.codePoint >= 0x80 ||
                               (ascii && character.codePoint >= 0x20 && character.codePoint < 0x7F),
                           character.text);
        DOTMOLD_FUZZ_CHECK(singleCodePoint(character.text) == character.codePoint, character.text);
        // A code point already in the set makes `second` false, so a character reported twice
        // fails here.
        DOTMOLD_FUZZ_CHECK(seen.insert(character.codePoint).second, character.text);
        DOTMOLD_FUZZ_CHECK(character.firstSeen.line >= 1 &&
                               static_cast<std::size_t>(character.firstSeen.line) <= lines,
                           describeLocation(character.firstSeen));
        DOTMOLD_FUZZ_CHECK(character.firstSeen.column >= 1, describeLocation(character.firstSeen));
    }
}

// The distinct characters of valid UTF-8 text a scan takes, in order: those
// above ASCII, and printable ASCII when `ascii`.
std::string distinctWanted(const std::string& text, bool ascii) {
    std::string out;
    std::set<std::string> seen;
    std::size_t i = 0;
    while (i < text.size()) {
        // The length is also the step to the next character, so a zero would keep the loop from
        // ending. The caller passes only text in which firstInvalidUtf8 finds nothing.
        const std::size_t length = validUtf8SequenceAt(text, i);
        const std::string character = text.substr(i, length);
        const bool printable = length == 1 && character[0] >= 0x20 && character[0] < 0x7F;
        // Only wanted characters reach the insert. "中A中" gives "中", or "中A" with `ascii`.
        if ((length > 1 || (ascii && printable)) && seen.insert(character).second) {
            out += character;
        }
        i += length;
    }
    return out;
}

std::string joined(const Expected<std::vector<FoundCharacter>>& found) {
    std::string out;
    // A failure turns into non-empty text, so it also fails the caller's check that a comment
    // yields nothing.
    if (!found) return "(failed) " + found.message();
    for (const FoundCharacter& character : *found) out += character.text;
    return out;
}

}  // namespace
}  // namespace dotmold::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace dotmold;
    using namespace dotmold::fuzz;
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (Encoding encoding : {Encoding::Utf8, Encoding::Gbk}) {
        for (bool ascii : {false, true}) {
            checkScan(text, encoding, false, ascii);
            checkScan(text, encoding, true, ascii);
        }
    }
    // The wrapped scans have a known answer only if the text cannot break out: a quote or line
    // break would end the literal, a backslash would begin an escape, and '*' before '/' would
    // close the comment.
    const bool plain = text.find_first_of("\"\\\n\r*") == std::string::npos &&
                       !firstInvalidUtf8(text).has_value() && !text.starts_with("\xEF\xBB\xBF");
    if (plain) {
        for (bool ascii : {false, true}) {
            ScanOptions options;
            options.ascii = ascii;
            const std::string expected = distinctWanted(text, ascii);
            const std::string inString =
                joined(scanSource("x = \"" + text + "\";", "f.c", options));
            DOTMOLD_FUZZ_CHECK(inString == expected, inString);
            const std::string inComment = joined(scanSource("/*" + text + "*/", "f.c", options));
            DOTMOLD_FUZZ_CHECK(inComment.empty(), inComment);
        }
    }
    return 0;
}
