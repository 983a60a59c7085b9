#include "fontdata/glyph_renderer.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdlib>

#include "fontdata/freetype_bitmap.h"

namespace dotmold {

namespace {

int ceilPixels(FT_Pos value) { return static_cast<int>((value + 63) >> 6); }
int roundPixels(FT_Pos value) { return static_cast<int>((value + 32) >> 6); }

int floorHalf(int value) { return value >= 0 ? value / 2 : -((1 - value) / 2); }

struct VerticalMetrics {
    int ascent = 0;
    int descent = 0;
    int total() const { return ascent + descent; }
};

VerticalMetrics metricsOf(FT_Face face) {
    return VerticalMetrics{ceilPixels(face->size->metrics.ascender),
                           ceilPixels(-face->size->metrics.descender)};
}

// The box around the set pixels of a rendered glyph bitmap, in bitmap coordinates.
struct Ink {
    int left = 0, right = -1, top = 0, bottom = -1;
    bool empty() const { return right < 0; }
    void add(int x, int y) {
        if (empty()) {
            left = right = x;
            top = bottom = y;
        }
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
    }
};

Ink inkOf(const FT_Bitmap& bitmap) {
    Ink ink;
    const bool mono = bitmap.pixel_mode == FT_PIXEL_MODE_MONO;
    for (int y = 0; y < static_cast<int>(bitmap.rows); ++y) {
        const unsigned char* line = bitmapRow(bitmap, y);
        for (int x = 0; x < static_cast<int>(bitmap.width); ++x) {
            if (mono && x % 8 == 0 && line[x / 8] == 0) {
                x += 7;  // eight clear pixels
                continue;
            }
            if (bitmapPixel(bitmap, x, y)) ink.add(x, y);
        }
    }
    return ink;
}

// Moves an offset so that the ink span [first, last] + offset lies in [0, size);
// returns whether the span is too long for that.
bool moveInside(int first, int last, int size, int& offset) {
    if (last - first + 1 > size) {
        offset = floorHalf(size - (last - first + 1)) - first;
        return true;
    }
    if (first + offset < 0) offset = -first;
    if (last + offset >= size) offset = size - 1 - last;
    return false;
}

}  // namespace

std::string freetypeReason(int error) {
    if (error == FT_Err_Unknown_File_Format) return "not a font file FreeType can read";
    if (error == FT_Err_Cannot_Open_Resource) return "cannot be opened";
    if (error == FT_Err_Invalid_File_Format) return "a damaged font file";
    return "FreeType error " + std::to_string(error);
}

struct GlyphRenderer::Impl {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    int cellWidth = 0;
    int cellHeight = 0;
    int baseline = 0;  // rows of the cell above the baseline

    ~Impl() {
        if (face) FT_Done_Face(face);
        if (library) FT_Done_FreeType(library);
    }

    bool loadGlyph(char32_t character) const;
    VerticalMetrics inkMetrics(const std::vector<char32_t>& characters) const;
    bool placeBaseline(const std::vector<char32_t>& characters);
    Status selectStrike(const std::string& name, const std::vector<char32_t>& characters);
    Status fitScalable(const std::string& name, const std::vector<char32_t>& characters);
    RenderedGlyph render(char32_t character) const;
};

bool GlyphRenderer::Impl::loadGlyph(char32_t character) const {
    const FT_UInt index = FT_Get_Char_Index(face, character);
    return index != 0 &&
           FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME) ==
               0;
}

// How far the set pixels of the characters reach above and below the baseline.
VerticalMetrics GlyphRenderer::Impl::inkMetrics(const std::vector<char32_t>& characters) const {
    VerticalMetrics reach;
    for (char32_t character : characters) {
        if (!loadGlyph(character)) continue;
        const Ink ink = inkOf(face->glyph->bitmap);
        if (ink.empty()) continue;
        reach.ascent = std::max(reach.ascent, face->glyph->bitmap_top - ink.top);
        reach.descent = std::max(reach.descent, ink.bottom + 1 - face->glyph->bitmap_top);
    }
    return reach;
}

// Sets the baseline for the current size; false when neither the font's line
// nor the characters' ink fits the cell.
bool GlyphRenderer::Impl::placeBaseline(const std::vector<char32_t>& characters) {
    VerticalMetrics box = metricsOf(face);
    if (box.total() > cellHeight) box = inkMetrics(characters);
    if (box.total() > cellHeight) return false;
    baseline = floorHalf(cellHeight - box.total()) + box.ascent;
    return true;
}

Status GlyphRenderer::Impl::selectStrike(const std::string& name,
                                         const std::vector<char32_t>& characters) {
    int best = -1;
    bool bestExact = false;
    std::string sizes;
    for (int i = 0; i < face->num_fixed_sizes; ++i) {
        if (FT_Select_Size(face, i) != 0) continue;
        const int ppem = roundPixels(face->available_sizes[i].y_ppem);
        sizes += (sizes.empty() ? "" : ", ") + std::to_string(ppem) + " px";
        if (!placeBaseline(characters)) continue;
        const bool exact = ppem == cellHeight;
        const bool larger =
            best < 0 || face->available_sizes[i].y_ppem > face->available_sizes[best].y_ppem;
        if (best < 0 || (exact && !bestExact) || (exact == bestExact && larger)) {
            best = i;
            bestExact = exact;
        }
    }
    if (best < 0) {
        return Status::failure("font " + name + " has no bitmap size whose glyphs fit " +
                               std::to_string(cellWidth) + "x" + std::to_string(cellHeight) +
                               " cells (it has " + (sizes.empty() ? std::string("none") : sizes) +
                               ")");
    }
    FT_Select_Size(face, best);
    placeBaseline(characters);
    return Status::success();
}

Status GlyphRenderer::Impl::fitScalable(const std::string& name,
                                        const std::vector<char32_t>& characters) {
    for (int pixels = cellHeight; pixels >= 1; --pixels) {
        if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixels)) != 0) continue;
        const bool fitsWidth =
            !FT_IS_FIXED_WIDTH(face) || ceilPixels(face->size->metrics.max_advance) <= cellWidth;
        if (fitsWidth && placeBaseline(characters)) return Status::success();
    }
    return Status::failure("font " + name + " cannot be scaled to fit " +
                           std::to_string(cellWidth) + "x" + std::to_string(cellHeight) + " cells");
}

RenderedGlyph GlyphRenderer::Impl::render(char32_t character) const {
    RenderedGlyph glyph;
    glyph.cell = Cell{cellWidth, cellHeight, std::vector<std::uint16_t>(cellHeight, 0)};
    if (!loadGlyph(character)) {
        glyph.missing = true;
        return glyph;
    }
    const FT_GlyphSlot slot = face->glyph;
    const Ink ink = inkOf(slot->bitmap);
    if (ink.empty()) return glyph;

    const int advance = roundPixels(slot->advance.x);
    int x = advance > 0 && advance <= cellWidth
                ? floorHalf(cellWidth - advance) + slot->bitmap_left
                : floorHalf(cellWidth - (ink.right - ink.left + 1)) - ink.left;
    int y = baseline - slot->bitmap_top;
    glyph.clipped = moveInside(ink.left, ink.right, cellWidth, x);
    glyph.clipped = moveInside(ink.top, ink.bottom, cellHeight, y) || glyph.clipped;

    for (int py = ink.top; py <= ink.bottom; ++py) {
        for (int px = ink.left; px <= ink.right; ++px) {
            const int cx = px + x;
            const int cy = py + y;
            if (cx < 0 || cx >= cellWidth || cy < 0 || cy >= cellHeight) continue;
            if (bitmapPixel(slot->bitmap, px, py)) {
                glyph.cell.rows[cy] |= static_cast<std::uint16_t>(0x8000 >> cx);
            }
        }
    }
    return glyph;
}

GlyphRenderer::GlyphRenderer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
GlyphRenderer::~GlyphRenderer() = default;

Status GlyphRenderer::open(const FontLocation& font, int cellWidth, int cellHeight,
                           const std::vector<char32_t>& characters,
                           std::unique_ptr<GlyphRenderer>& out) {
    auto impl = std::make_unique<Impl>();
    impl->cellWidth = cellWidth;
    impl->cellHeight = cellHeight;
    if (FT_Init_FreeType(&impl->library) != 0) {
        return Status::failure("FreeType cannot be started");
    }
    if (const FT_Error error =
            FT_New_Face(impl->library, font.file.c_str(), font.index, &impl->face)) {
        impl->face = nullptr;
        return Status::failure("cannot open font file " + font.file + ": " + freetypeReason(error));
    }
    if (FT_Select_Charmap(impl->face, FT_ENCODING_UNICODE) != 0) {
        return Status::failure("font " + font.file + " has no Unicode character map");
    }
    const Status sized = FT_IS_SCALABLE(impl->face) ? impl->fitScalable(font.file, characters)
                                                    : impl->selectStrike(font.file, characters);
    if (!sized.ok()) return sized;
    out.reset(new GlyphRenderer(std::move(impl)));
    return Status::success();
}

RenderedGlyph GlyphRenderer::render(char32_t character) const { return impl_->render(character); }

}  // namespace dotmold
