// The picture stage's platform parts in the page: pictures come decoded by
// the browser, scaling is dotmold's own (picture/resample.h), and the page
// writes no PNG files.
#include "page_pictures.h"

#include <map>

#include "picture/grey_picture.h"
#include "picture/picture_source.h"
#include "picture/preview.h"
#include "picture/resample.h"

namespace dotmold {

namespace {

// Holds the page's current picture in a map inside a function, keyed by path. placePagePicture
// replaces the entry, loadPicture looks it up by exactly the same path and fails if nothing is
// there, and removePagePicture drops it. The rest stands beside that state without using it:
// scaling passes straight on to resampledPicture, parseColour turns text into an Argb, and the
// preview functions ignore their grid and report failure.
std::map<std::string, RgbaPicture>& pagePictures() {
    static std::map<std::string, RgbaPicture> pictures;
    return pictures;
}

std::optional<int> hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return std::nullopt;
}

}  // namespace

// One picture at a time: the one opened last.
void placePagePicture(const std::string& path, RgbaPicture picture) {
    // Clearing first keeps the map to at most one entry, so an earlier path stops loading once
    // another picture is placed.
    pagePictures().clear();
    pagePictures()[path] = std::move(picture);
}

void removePagePicture(const std::string& path) { pagePictures().erase(path); }

Expected<RgbaPicture> loadPicture(const std::string& path) {
    const auto found = pagePictures().find(path);
    if (found == pagePictures().end())
        return Expected<RgbaPicture>::failure(path + ": cannot be read: open the picture first");
    return found->second;
}

Expected<RgbaPicture> scaledPicture(const RgbaPicture& picture, int width, int height,
                                    Scaling scaling) {
    return resampledPicture(picture, width, height, scaling);
}

// "#RGB", "#RRGGBB", white and black: the page's colour control gives
// "#RRGGBB".
std::optional<Argb> parseColour(std::string_view text) {
    if (text == "white") return makeArgb(255, 255, 255);
    if (text == "black") return makeArgb(0, 0, 0);
    // The length is settled before any indexing, so empty text never reaches text[0] and the digit
    // loop stays inside the text.
    if (text.size() != 4 && text.size() != 7) return std::nullopt;
    if (text[0] != '#') return std::nullopt;
    const std::size_t digits = text.size() == 4 ? 1 : 2;
    int channels[3] = {0, 0, 0};
    for (int c = 0; c < 3; ++c) {
        for (std::size_t d = 0; d < digits; ++d) {
            // Skips the '#': in "#RRGGBB" channel 1 reads positions 3 and 4, in "#RGB" only
            // position 2.
            const auto digit = hexDigit(text[1 + c * digits + d]);
            if (!digit) return std::nullopt;
            channels[c] = channels[c] * 16 + *digit;
        }
        // One digit stands for itself doubled, and 17 is 16 + 1: in "#F80" F gives 255, 8 gives
        // 136 (0x88) and 0 stays 0.
        if (digits == 1) channels[c] *= 17;
    }
    return makeArgb(channels[0], channels[1], channels[2]);
}

Expected<std::vector<std::uint8_t>> previewPng(const PixelGrid&, int, int) {
    return Expected<std::vector<std::uint8_t>>::failure(
        "the page writes no preview PNG: it draws the preview itself");
}

Status writePreview(const std::string& path, const PixelGrid&, int, int) {
    return Status::failure("cannot write " + path +
                           ": the page writes no preview PNG: it draws the preview itself");
}

Status writeGreyPreview(const std::string& path, const LevelGrid&, int, int) {
    return Status::failure("cannot write " + path +
                           ": the page writes no preview PNG: it draws the preview itself");
}

}  // namespace dotmold
