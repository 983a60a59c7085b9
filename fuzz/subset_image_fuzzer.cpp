// The subset image reader over untrusted bytes: it fails or gives a font that
// passes the font check and is written back as the very same bytes.

#include <algorithm>
#include <cstdint>

#include "fuzz_support.h"
#include "subset/subset_image.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace dotmold;
    const std::span<const std::uint8_t> bytes(data, size);
    const Expected<SubsetFont> font = readSubsetImage(bytes);
    if (!font) {
        DOTMOLD_FUZZ_CHECK(font.message().starts_with("not a valid subset image: "),
                           font.message());
        return 0;
    }
    DOTMOLD_FUZZ_CHECK(checkSubsetFont(*font).ok(), font->layout);
    const Bytes again = subsetImage(*font);
    DOTMOLD_FUZZ_CHECK(again.size() == size && std::equal(again.begin(), again.end(), data),
                       "written back differently");
    return 0;
}
