// The patch-file reader over arbitrary text. A failure names the file and a
// line within the text; a file that reads is written out again, and that text
// must read back as the same fixes and write out unchanged.

#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "patch/patch_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace dotmold;
    const std::string text(reinterpret_cast<const char*>(data), size);
    Expected<PatchSet> read = parsePatch(text, "input.patch");
    if (!read) {
        DOTMOLD_FUZZ_CHECK(read.message().starts_with("input.patch:"), read.message());
        return 0;
    }
    for (const auto& [key, glyph] : read->fixes()) {
        DOTMOLD_FUZZ_CHECK(glyph.width() == key.width && glyph.height() == key.height, key.font);
    }
    const std::string written = formatPatch(read.value());
    Expected<PatchSet> again = parsePatch(written, "written.patch");
    DOTMOLD_FUZZ_CHECK(again.ok(), again.message());
    DOTMOLD_FUZZ_CHECK(again.value() == read.value(), written);
    DOTMOLD_FUZZ_CHECK(formatPatch(again.value()) == written, written);
    return 0;
}
