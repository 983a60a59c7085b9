#include "fonts/font_source.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <optional>
#include <utility>

#include "engine/hzk_image_source.h"
#include "engine/strike_file.h"
#include "fontdata/font_locator.h"
#include "fontdata/freetype_face.h"

namespace dotmold {

namespace {

// The face of a located font, sized to an em of `pixels`.
Expected<SizedFace> openSizedFaceAt(FontLocation location, int pixels);

// Ideographs that CJK fonts draw filling their em box, from the top
// (国, 永) to the bottom (是, 中).
constexpr char32_t kReferenceIdeographs[] = {U'国', U'中', U'永', U'是'};

// How far the ink of the reference ideographs the font has reaches above and
// below the baseline; nothing when it has none of them.
std::optional<std::pair<int, int>> referenceReach(const FreeTypeFace& face, Hinting hinting) {
    std::optional<std::pair<int, int>> reach;
    for (char32_t character : kReferenceIdeographs) {
        const std::optional<FaceGlyph> glyph = face.render(character, hinting);
        if (!glyph || glyph->ink.height() == 0) continue;
        const int above = glyph->bearingY;
        const int below = glyph->ink.height() - glyph->bearingY;
        if (!reach) reach = std::pair{above, below};
        reach->first = std::max(reach->first, above);
        reach->second = std::max(reach->second, below);
    }
    return reach;
}

// The baseline row (see glyph_source.h): the reference ideographs' ink
// centred in the cell; for a font without them, its line centred when it
// fits, else the bottom of the em box at the cell's bottom, 12 % of the em
// below the baseline.
int baselineRow(const FreeTypeFace& face, int height, Hinting hinting) {
    if (const std::optional<std::pair<int, int>> reach = referenceReach(face, hinting)) {
        return floorHalf(height - (reach->first + reach->second)) + reach->first;
    }
    const FaceMetrics metrics = face.metrics();
    if (metrics.ascent > 0 && metrics.descent >= 0 && metrics.ascent + metrics.descent <= height) {
        return floorHalf(height - (metrics.ascent + metrics.descent)) + metrics.ascent;
    }
    return height - static_cast<int>(std::lround(0.12 * height));
}

GreyGlyph quantised(const CoverageGlyph& drawn, int bpp) {
    // A pixel keeps a level where its coverage reaches the first step.
    const int shift = 8 - bpp;
    const std::uint8_t firstStep = static_cast<std::uint8_t>(1U << shift);
    const auto row = [&](int y) {
        return drawn.coverage.data() + static_cast<std::size_t>(y) * drawn.width;
    };
    const auto lit = [firstStep](std::uint8_t coverage) { return coverage >= firstStep; };
    int left = drawn.width, right = -1, top = drawn.height, bottom = -1;
    for (int y = 0; y < drawn.height; ++y) {
        const std::uint8_t* line = row(y);
        const std::uint8_t* end = line + drawn.width;
        const std::uint8_t* first = std::find_if(line, end, lit);
        if (first == end) continue;
        while (!lit(*(end - 1))) --end;
        left = std::min(left, static_cast<int>(first - line));
        right = std::max(right, static_cast<int>(end - line) - 1);
        top = std::min(top, y);
        bottom = y;
    }
    GreyGlyph grey;
    grey.glyph.advance = drawn.advance;
    grey.glyph.advance16 = drawn.advance16;
    if (right < 0) return grey;
    const int width = right - left + 1;
    const int height = bottom - top + 1;
    grey.glyph.ink = PixelGrid(width, height);
    grey.glyph.bearingX = drawn.bearingX + left;
    grey.glyph.bearingY = drawn.bearingY - top;
    grey.levels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* coverage = row(top + y) + left;
        std::uint8_t* levels = grey.levels.data() + static_cast<std::size_t>(y) * width;
        std::uint8_t* ink = grey.glyph.ink.row(y);
        for (int x = 0; x < width; ++x) {
            levels[x] = static_cast<std::uint8_t>(coverage[x] >> shift);
            ink[x] = levels[x] != 0 ? 1 : 0;
        }
    }
    return grey;
}

// One FreeType face and the lock of the sources that share it.
struct SharedFace {
    explicit SharedFace(FreeTypeFace face) : face(std::move(face)) {}
    FreeTypeFace face;
    std::mutex lock;
};

class FreeTypeSource final : public GlyphSource {
  public:
    static std::unique_ptr<GlyphSource> of(SizedFace sized, CellSize cell, Hinting hinting,
                                           int em) {
        auto source = std::unique_ptr<FreeTypeSource>(
            new FreeTypeSource(std::move(sized.location), cell, hinting, em,
                               std::make_shared<SharedFace>(std::move(sized.face))));
        source->baseline_ = baselineRow(source->shared_->face, cell.height, hinting);
        return source;
    }

    std::optional<Ink> ink(char32_t character) override {
        std::optional<FaceGlyph> glyph = render(character);
        if (!glyph) return std::nullopt;
        Ink ink;
        ink.advance = glyph->advance;
        if (glyph->ink.height() == 0) return ink;
        ink.top = baseline_ - glyph->bearingY;
        ink.left = floorHalf(cell_.width - glyph->ink.width());
        ink.pixels = std::move(glyph->ink);
        return ink;
    }

    std::optional<FontGlyph> glyph(char32_t character) override {
        std::optional<FaceGlyph> drawn = render(character);
        if (!drawn) return std::nullopt;
        return FontGlyph{std::move(drawn->ink), drawn->bearingX, drawn->bearingY, drawn->advance,
                         drawn->advance16};
    }

    // At more than one bit, FreeType's coverage quantised as LVGL's converter
    // does (coverage >> (8 - bpp)), the box trimmed to the pixels left with a
    // level.
    std::optional<GreyGlyph> greyGlyph(char32_t character, int bpp) override {
        if (bpp == 1) return GlyphSource::greyGlyph(character, bpp);
        std::optional<CoverageGlyph> drawn;
        {
            const std::lock_guard<std::mutex> locked(shared_->lock);
            drawn = shared_->face.renderCoverage(character, hinting_);
        }
        if (!drawn) return std::nullopt;
        return quantised(*drawn, bpp);
    }

    FontMetrics metrics() const override {
        const std::lock_guard<std::mutex> locked(shared_->lock);
        const FaceMetrics face = shared_->face.metrics();
        return FontMetrics{face.ascent, face.descent, face.lineHeight};
    }

    std::string family() const override {
        const std::lock_guard<std::mutex> locked(shared_->lock);
        return shared_->face.familyName();
    }

    std::string name() const override { return "font " + location_.file; }

    // An outline font: a twin face over the same bytes, which renders side by
    // side with this one. A bitmap strike: this face itself, under its lock,
    // as its glyphs cost little to draw and a BDF's or PCF's much to parse.
    Expected<std::unique_ptr<GlyphSource>> copy() const override {
        std::shared_ptr<SharedFace> shared = shared_;
        if (!shared_->face.sizedByStrike()) {
            Expected<FreeTypeFace> twin = shared_->face.twin();
            if (!twin) return twin.status();
            shared = std::make_shared<SharedFace>(std::move(*twin));
        }
        auto source = std::unique_ptr<FreeTypeSource>(
            new FreeTypeSource(location_, cell_, hinting_, em_, std::move(shared)));
        source->baseline_ = baseline_;
        return std::unique_ptr<GlyphSource>(std::move(source));
    }

    std::unique_ptr<GlyphSource> atEm(int pixels) const override {
        if (!shared_->face.scalable() || pixels < 1) return nullptr;
        Expected<SizedFace> sized = openSizedFaceAt(location_, pixels);
        if (!sized) return nullptr;
        return of(std::move(*sized), cell_, hinting_, pixels);
    }

    bool copiesDrawInParallel() const override { return !shared_->face.sizedByStrike(); }

    // Only --hinting auto draws a glyph at many times the cost of loading it.
    // It draws either the font's own hinting, looked at here as it is, or the
    // fitted outline, whose columns are the outline's own and whose rows are
    // those the unhinted outline fills: both within the outline's box.
    bool inkSurelyFits(char32_t character, CellSize cell) override {
        if (hinting_ != Hinting::Auto) return false;
        const std::lock_guard<std::mutex> locked(shared_->lock);
        const std::optional<std::pair<int, int>> box = shared_->face.outlineBoxSize(character);
        if (!box || box->first > cell.width || box->second > cell.height) return false;
        // The native drawing's bounds first, which cost no drawing; drawn
        // only where those do not settle it.
        const std::optional<std::pair<int, int>> bounds = shared_->face.nativeBoxSize(character);
        if (bounds && bounds->first <= cell.width && bounds->second <= cell.height) return true;
        const std::optional<FaceGlyph> native = shared_->face.render(character, Hinting::Native);
        return native && native->ink.width() <= cell.width && native->ink.height() <= cell.height;
    }

  private:
    FreeTypeSource(FontLocation location, CellSize cell, Hinting hinting, int em,
                   std::shared_ptr<SharedFace> shared)
        : location_(std::move(location)),
          cell_(cell),
          hinting_(hinting),
          em_(em),
          shared_(std::move(shared)) {}

    std::optional<FaceGlyph> render(char32_t character) {
        const std::lock_guard<std::mutex> locked(shared_->lock);
        return shared_->face.render(character, hinting_);
    }

    FontLocation location_;
    CellSize cell_;
    Hinting hinting_;
    int em_;
    std::shared_ptr<SharedFace> shared_;
    int baseline_ = 0;
};

Expected<SizedFace> openSizedFaceAt(FontLocation location, int pixels) {
    Expected<FreeTypeFace> face = FreeTypeFace::open(location);
    if (!face) return face.status();
    std::string name = "font " + location.file;
    if (Status sized = face->sizeForEm(pixels, name); !sized.ok()) return sized;
    return SizedFace{std::move(*face), std::move(location), std::move(name)};
}

Expected<SizedFace> openNamed(const std::string& font, int pixels) {
    FontLocation location;
    const Status located = locateFont(font, pixels, location);
    if (!located.ok()) {
        return Status::failure(located.message() +
                               "; give an installed font (fc-list lists them) or a font file");
    }
    return openSizedFaceAt(std::move(location), pixels);
}

}  // namespace

Expected<SizedFace> openSizedFace(const std::string& font, int pixels) {
    if (!font.empty()) return openNamed(font, pixels);
    Expected<SizedFace> bitmap = openNamed(kDefaultBitmapFont, pixels);
    if (bitmap) return bitmap;
    return openNamed(kDefaultScalableFont, pixels);
}

Expected<std::unique_ptr<GlyphSource>> openGlyphSource(const std::string& font, CellSize cell,
                                                       Hinting hinting) {
    if (namesHzkImage(font)) return openHzkImage(hzkImagePath(font), cell);
    if (namesStrikeFile(font)) return openStrikeFile(font, cell);
    Expected<SizedFace> sized = openSizedFace(font, cell.height);
    if (!sized) return sized.status();
    return FreeTypeSource::of(std::move(*sized), cell, hinting, cell.height);
}

}  // namespace dotmold
