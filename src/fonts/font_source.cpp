#include "fonts/font_source.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <utility>

#include "engine/hzk_image_source.h"
#include "fontdata/font_locator.h"
#include "fontdata/freetype_bitmap.h"
#include "fontdata/glyph_renderer.h"

namespace dotmold {

namespace {

int ceilPixels(FT_Pos value) { return static_cast<int>((value + 63) >> 6); }
int roundPixels(FT_Pos value) { return static_cast<int>((value + 32) >> 6); }
int floorHalf(int value) { return value >= 0 ? value / 2 : -((1 - value) / 2); }

// Ideographs that CJK fonts draw filling their em box, from the top
// (国, 永) to the bottom (是, 中).
constexpr char32_t kReferenceIdeographs[] = {U'国', U'中', U'永', U'是'};

// How far the ink of the reference ideographs the font has reaches above and
// below the baseline; nothing when it has none of them.
std::optional<std::pair<int, int>> referenceReach(FT_Face face) {
    std::optional<std::pair<int, int>> reach;
    for (char32_t character : kReferenceIdeographs) {
        const FT_UInt index = FT_Get_Char_Index(face, character);
        if (index == 0 ||
            FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME)) {
            continue;
        }
        const FT_Bitmap& bitmap = face->glyph->bitmap;
        int top = -1;
        int bottom = -1;
        for (int y = 0; y < static_cast<int>(bitmap.rows); ++y) {
            for (int x = 0; x < static_cast<int>(bitmap.width); ++x) {
                if (!bitmapPixel(bitmap, x, y)) continue;
                if (top < 0) top = y;
                bottom = y;
                break;
            }
        }
        if (top < 0) continue;
        const int above = face->glyph->bitmap_top - top;
        const int below = bottom + 1 - face->glyph->bitmap_top;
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
int baselineRow(FT_Face face, int height) {
    if (const std::optional<std::pair<int, int>> reach = referenceReach(face)) {
        return floorHalf(height - (reach->first + reach->second)) + reach->first;
    }
    const int ascent = ceilPixels(face->size->metrics.ascender);
    const int descent = ceilPixels(-face->size->metrics.descender);
    if (ascent > 0 && descent >= 0 && ascent + descent <= height) {
        return floorHalf(height - (ascent + descent)) + ascent;
    }
    return height - static_cast<int>(std::lround(0.12 * height));
}

// The ink box of a rendered bitmap, at its place in the bitmap. Monochrome
// rows are read a byte at a time: clear bytes are passed over whole.
Ink inkOfBitmap(const FT_Bitmap& bitmap, int advance) {
    const int width = static_cast<int>(bitmap.width);
    const int rows = static_cast<int>(bitmap.rows);
    const bool mono = bitmap.pixel_mode == FT_PIXEL_MODE_MONO;
    int left = width, right = -1, top = rows, bottom = -1;
    for (int y = 0; y < rows; ++y) {
        const unsigned char* line = bitmapRow(bitmap, y);
        if (mono) {
            // FreeType leaves the bits past the width clear.
            for (int byte = 0; byte < (width + 7) / 8; ++byte) {
                const unsigned bits = line[byte];
                if (bits == 0) continue;
                left = std::min(left, byte * 8 + std::countl_zero(static_cast<std::uint8_t>(bits)));
                right = std::max(right, byte * 8 + 7 - std::countr_zero(bits));
                top = std::min(top, y);
                bottom = y;
            }
            continue;
        }
        for (int x = 0; x < width; ++x) {
            if (!bitmapPixel(bitmap, x, y)) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    right = std::min(right, width - 1);
    Ink ink;
    ink.advance = advance;
    if (right < 0) return ink;
    ink.pixels = PixelGrid(right - left + 1, bottom - top + 1);
    for (int y = top; y <= bottom; ++y) {
        const unsigned char* line = bitmapRow(bitmap, y);
        for (int x = left; x <= right; ++x) {
            const bool lit = mono ? (line[x / 8] >> (7 - x % 8)) & 1 : bitmapPixel(bitmap, x, y);
            if (lit) ink.pixels.set(x - left, y - top, true);
        }
    }
    ink.left = left;
    ink.top = top;
    return ink;
}

struct FaceHolder {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    FaceHolder() = default;
    FaceHolder(const FaceHolder&) = delete;
    FaceHolder& operator=(const FaceHolder&) = delete;
    ~FaceHolder() {
        if (face) FT_Done_Face(face);
        if (library) FT_Done_FreeType(library);
    }
};

std::string strikeSizes(FT_Face face) {
    std::string sizes;
    for (int i = 0; i < face->num_fixed_sizes; ++i) {
        sizes += (sizes.empty() ? "" : ", ") +
                 std::to_string(roundPixels(face->available_sizes[i].y_ppem));
    }
    return sizes.empty() ? std::string("none") : sizes + " pixels";
}

// Gives the face an em of `height` pixels: its strike of that size, or a
// scalable rendering.
Status sizeFace(FT_Face face, int height, const std::string& name) {
    for (int i = 0; i < face->num_fixed_sizes; ++i) {
        if (roundPixels(face->available_sizes[i].y_ppem) == height &&
            FT_Select_Size(face, i) == 0) {
            return Status::success();
        }
    }
    if (FT_IS_SCALABLE(face) && FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(height)) == 0) {
        return Status::success();
    }
    return Status::failure(name + " has no strike of " + std::to_string(height) +
                           " pixels (its strikes: " + strikeSizes(face) +
                           "); give a --size of one of them, or a scalable font");
}

class FreeTypeSource final : public GlyphSource {
  public:
    static Expected<std::unique_ptr<GlyphSource>> open(const FontLocation& location,
                                                       CellSize cell) {
        auto source = std::unique_ptr<FreeTypeSource>(new FreeTypeSource(location, cell));
        const Status opened = source->load();
        if (!opened.ok()) return opened;
        return std::unique_ptr<GlyphSource>(std::move(source));
    }

    std::optional<Ink> ink(char32_t character) override {
        FT_Face face = holder_.face;
        const FT_UInt index = FT_Get_Char_Index(face, character);
        if (index == 0 ||
            FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME)) {
            return std::nullopt;
        }
        const FT_GlyphSlot slot = face->glyph;
        Ink ink = inkOfBitmap(slot->bitmap, roundPixels(slot->advance.x));
        ink.top += baseline_ - slot->bitmap_top;
        ink.left = floorHalf(cell_.width - ink.pixels.width());
        return ink;
    }

    std::string name() const override { return "font " + location_.file; }

    Expected<std::unique_ptr<GlyphSource>> copy() const override { return open(location_, cell_); }

  private:
    FreeTypeSource(FontLocation location, CellSize cell)
        : location_(std::move(location)), cell_(cell) {}

    Status load() {
        if (FT_Init_FreeType(&holder_.library) != 0) {
            return Status::failure("FreeType cannot be started");
        }
        if (const FT_Error error = FT_New_Face(holder_.library, location_.file.c_str(),
                                               location_.index, &holder_.face)) {
            holder_.face = nullptr;
            return Status::failure("cannot open font file " + location_.file + ": " +
                                   freetypeReason(error));
        }
        if (FT_Select_Charmap(holder_.face, FT_ENCODING_UNICODE) != 0) {
            return Status::failure(name() + " has no Unicode character map");
        }
        const Status sized = sizeFace(holder_.face, cell_.height, name());
        if (!sized.ok()) return sized;
        baseline_ = baselineRow(holder_.face, cell_.height);
        return Status::success();
    }

    FontLocation location_;
    CellSize cell_;
    FaceHolder holder_;
    int baseline_ = 0;
};

Expected<std::unique_ptr<GlyphSource>> openNamed(const std::string& font, CellSize cell) {
    FontLocation location;
    const Status located = locateFont(font, cell.height, location);
    if (!located.ok()) {
        return Status::failure(located.message() +
                               "; give an installed font (fc-list lists them) or a font file");
    }
    return FreeTypeSource::open(location, cell);
}

}  // namespace

Expected<std::unique_ptr<GlyphSource>> openGlyphSource(const std::string& font, CellSize cell) {
    if (namesHzkImage(font)) return openHzkImage(hzkImagePath(font), cell);
    if (!font.empty()) return openNamed(font, cell);
    Expected<std::unique_ptr<GlyphSource>> bitmap = openNamed(kDefaultBitmapFont, cell);
    if (bitmap) return bitmap;
    return openNamed(kDefaultScalableFont, cell);
}

}  // namespace dotmold
