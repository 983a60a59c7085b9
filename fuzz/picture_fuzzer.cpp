// The picture path over arbitrary bytes: decoding (every refusal names the
// file, every picture is within the bounds), then the canvas, tone, frames
// and preview with options taken from the input's last byte.

#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "picture/canvas.h"
#include "picture/grey_picture.h"
#include "picture/one_bit.h"
#include "picture/picture_file.h"
#include "picture/picture_header.h"
#include "picture/preview.h"
#include "picture/resample.h"

namespace dotmold::fuzz {
namespace {

constexpr const char* kName = "fuzz.img";

CanvasOptions canvasFor(std::uint8_t choice) {
    CanvasOptions options;
    options.size = CanvasSize{24, 16};
    options.fit = static_cast<Fit>(choice % 4);
    options.align = static_cast<Align>((choice / 4) % 9);
    options.scaling = (choice & 0x40) ? Scaling::Nearest : Scaling::Smooth;
    options.rotation = 90 * ((choice / 36) % 4);
    options.background = (choice & 0x80) ? qRgb(0, 0, 0) : qRgb(255, 255, 255);
    return options;
}

}  // namespace
}  // namespace dotmold::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace dotmold;
    using namespace dotmold::fuzz;
    // The page's check before the browser decodes: a size it lets through is
    // within the bounds.
    const auto header = readPictureHeader({data, size}, kName);
    if (header.ok()) {
        DOTMOLD_FUZZ_CHECK(header->width > 0 && header->height > 0 &&
                               static_cast<long long>(header->width) * header->height <=
                                   kMaxPicturePixels,
                           "declared size beyond the bounds");
    } else {
        DOTMOLD_FUZZ_CHECK(header.message().starts_with(std::string(kName) + ": "),
                           header.message());
    }
    const auto picture = decodePicture({data, size}, kName);
    if (!picture.ok()) {
        DOTMOLD_FUZZ_CHECK(picture.message().starts_with(std::string(kName) + ": "),
                           picture.message());
        return 0;
    }
    const long long pixels = static_cast<long long>(picture->width()) * picture->height();
    DOTMOLD_FUZZ_CHECK(pixels > 0 && pixels <= kMaxPicturePixels, "picture beyond the bounds");

    const std::uint8_t choice = size > 0 ? data[size - 1] : 0;
    const auto canvas = arrangeCanvas(*picture, canvasFor(choice));
    DOTMOLD_FUZZ_CHECK(canvas.ok(), canvas.message());
    DOTMOLD_FUZZ_CHECK(canvas->width == 24 && canvas->height == 16, "canvas size");
    const ToneOptions tone{choice, static_cast<Dither>(choice % 5), (choice & 1) != 0};
    const PixelGrid grid = toOneBit(*canvas, tone);
    const auto frames = splitFrames(grid, CanvasSize{8, 8});
    DOTMOLD_FUZZ_CHECK(frames.ok() && frames->size() == 6, "frames");
    // The page's own scaling of the same pixels.
    const Scaling scaling = (choice & 2) != 0 ? Scaling::Nearest : Scaling::Smooth;
    const RgbaPicture scaled = resampledPicture(rgbaPictureOf(*picture), 24, 16, scaling);
    DOTMOLD_FUZZ_CHECK(scaled.width == 24 && scaled.height == 16 && scaled.pixels.size() == 384,
                       "resampled size");
    const auto png = previewPng(grid, 2, 8);
    DOTMOLD_FUZZ_CHECK(png.ok(), png.message());

    // The same canvas in grey levels: every level within the bits, and the
    // rows packed into whole bytes.
    const int bpp = 2 << (choice % 3);
    const LevelGrid levels = toLevels(*canvas, bpp, tone.dither, tone.invert);
    for (std::uint8_t level : levels.levels) {
        DOTMOLD_FUZZ_CHECK(level < (1 << bpp), "a level beyond its bits");
    }
    DOTMOLD_FUZZ_CHECK(packLevels(levels, GreyPacking{bpp, (choice & 2) != 0}).size() ==
                           static_cast<std::size_t>((24 * bpp + 7) / 8 * 16),
                       "packed size");
    return 0;
}
