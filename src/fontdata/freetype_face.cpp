/*
 * Opens a font face with FreeType, sizes it by a bitmap strike or to a pixel height, and renders
 * single characters as one-bit ink or as grey coverage. A face is opened first, then sized, then
 * asked for metrics and glyphs; the size chosen is recorded in the shared Handle, which also
 * steers how glyphs are drawn. Rendering goes through the face's one glyph slot, which the next
 * load overwrites even in const methods, so results are copied out and calls on one face must not
 * overlap. A twin has its own library and slot over the same font bytes.
 */
#include "fontdata/freetype_face.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "core/files.h"
#include "fontdata/freetype_bitmap.h"
#include "fontdata/freetype_strokes.h"

namespace dotmold {

namespace {

// The ink box of a rendered bitmap, in bitmap coordinates.
struct InkBox {
    // Edges are inclusive, so the width is right - left + 1, and the starting right of -1 marks a
    // box without ink.
    int left = 0, right = -1, top = 0, bottom = -1;
    bool empty() const { return right < 0; }
};

// Each byte's eight pixels as flags, bit 7 first.
constexpr std::array<std::array<std::uint8_t, 8>, 256> kPixelsOfByte = [] {
    // Byte 0xA0 becomes 1, 0, 1, 0, 0, 0, 0, 0.
    std::array<std::array<std::uint8_t, 8>, 256> table{};
    for (int byte = 0; byte < 256; ++byte) {
        for (int i = 0; i < 8; ++i) table[byte][i] = (byte >> (7 - i)) & 1;
    }
    return table;
}();

// Pixels left to right (inclusive) of a monochrome row as flags in `out`.
void copyMonoRow(const unsigned char* line, int left, int right, std::uint8_t* out) {
    // Each pass copies the part of one byte that lies within the range. For left 3 and right 9,
    // byte 0 gives pixels 3 to 7 to out[0..4] and byte 1 gives pixels 8 and 9 to out[5..6].
    for (int byte = left / 8; byte <= right / 8; ++byte) {
        const int from = std::max(left, byte * 8);
        const int to = std::min(right, byte * 8 + 7);
        std::memcpy(out + (from - left), kPixelsOfByte[line[byte]].data() + (from - byte * 8),
                    static_cast<std::size_t>(to - from + 1));
    }
}

// Monochrome rows are read a byte at a time: clear bytes are passed over whole.
InkBox inkBoxOf(const FT_Bitmap& bitmap) {
    const int width = static_cast<int>(bitmap.width);
    const int rows = static_cast<int>(bitmap.rows);
    const bool mono = bitmap.pixel_mode == FT_PIXEL_MODE_MONO;
    // The edges start beyond the opposite sides, so the first lit pixel sets all four, and `right`
    // stays -1 if there is none.
    int left = width, right = -1, top = rows, bottom = -1;
    for (int y = 0; y < rows; ++y) {
        const unsigned char* line = bitmapRow(bitmap, y);
        if (mono) {
            // FreeType leaves the bits past the width clear.
            for (int byte = 0; byte < (width + 7) / 8; ++byte) {
                const unsigned bits = line[byte];
                if (bits == 0) continue;
                // The cast matters: countl_zero on a wider type would count the zeros above the
                // byte too. For byte 1 holding 0x18 this gives left 8 + 3 = 11 and, below, right 8
                // + 7 - 3 = 12.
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
    InkBox box;
    // Keeps the box inside the bitmap even if a bit past the width were set; a bitmap of width 0
    // also comes out empty here.
    right = std::min(right, width - 1);
    if (right < 0) return box;
    box.left = left;
    box.right = right;
    box.top = top;
    box.bottom = bottom;
    return box;
}

// Native asks FreeType to draw the bitmap during the load. The other choices may leave an outline
// in the slot, so callers must check the slot's format and render it themselves.
FT_Int32 loadFlags(Hinting hinting) {
    switch (hinting) {
        case Hinting::Auto:
            return FT_LOAD_NO_HINTING;  // fitted by fitHorizontalStrokes
        case Hinting::Native:
            return FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME;
        case Hinting::Light:
            return FT_LOAD_TARGET_LIGHT | FT_LOAD_FORCE_AUTOHINT;
        case Hinting::None:
            return FT_LOAD_NO_HINTING;
    }
    // Reached just for a value outside the enumerators, which is treated as Native.
    return FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME;
}

}  // namespace

std::string freetypeReason(int error) {
    if (error == FT_Err_Unknown_File_Format) return "not a font file FreeType can read";
    if (error == FT_Err_Cannot_Open_Resource) return "cannot be opened";
    if (error == FT_Err_Invalid_File_Format) return "a damaged font file";
    return "FreeType error " + std::to_string(error);
}

// Owns one FreeType library and one face in it. It cannot be copied, as two owners would release
// the same face twice. `strike` decides which of strikeIndex and pixels is in force.
struct FreeTypeFace::Handle {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    long index = 0;       // the face's index in its file
    bool strike = false;  // sized by the strike of strikeIndex, else to pixels
    int strikeIndex = 0;
    int pixels = 0;
    std::shared_ptr<const Handle> origin;  // a twin's: the face whose bytes it reads

    Handle() = default;
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    // The face goes before the library it belongs to. `origin` is released after this body has
    // run, so a twin's face is closed while the bytes it reads still exist.
    ~Handle() {
        if (face) FT_Done_Face(face);
        if (library) FT_Done_FreeType(library);
    }
};

FreeTypeFace::FreeTypeFace(std::shared_ptr<Handle> handle) : handle_(std::move(handle)) {}
// A face that has been moved from holds no handle, and the other methods use handle_ unchecked, so
// it may only be assigned to or destroyed.
FreeTypeFace::FreeTypeFace(FreeTypeFace&&) noexcept = default;
FreeTypeFace& FreeTypeFace::operator=(FreeTypeFace&&) noexcept = default;
FreeTypeFace::~FreeTypeFace() = default;

Expected<FreeTypeFace> FreeTypeFace::open(const FontLocation& location) {
    // FreeType opens the file itself: its size and kind are checked first.
    if (Status within = checkFileWithin(location.file, kFontLimit); !within.ok()) return within;
    // From here on the handle owns whatever has been opened, so every early return releases it.
    auto handle = std::make_unique<Handle>();
    if (FT_Init_FreeType(&handle->library) != 0) {
        return Expected<FreeTypeFace>::failure("FreeType cannot be started");
    }
    if (const FT_Error error =
            FT_New_Face(handle->library, location.file.c_str(), location.index, &handle->face)) {
        // Null tells the destructor that there is no face to close.
        handle->face = nullptr;
        return Expected<FreeTypeFace>::failure("cannot open font file " + location.file + ": " +
                                               freetypeReason(error));
    }
    handle->index = location.index;
    // Characters are looked up by code point later, which needs the Unicode map to be the active
    // one.
    if (FT_Select_Charmap(handle->face, FT_ENCODING_UNICODE) != 0) {
        return Expected<FreeTypeFace>::failure("font " + location.file +
                                               " has no Unicode character map");
    }
    // The face is returned without a size. selectStrike, setPixelSize or sizeForEm must succeed
    // before metrics or glyphs are asked for.
    return FreeTypeFace(std::move(handle));
}

// Opens the same font bytes again in a library of its own, so that loading a glyph in one face
// leaves the other's slot alone. The twin starts at this face's current size; later size changes
// are not passed between them.
Expected<FreeTypeFace> FreeTypeFace::twin() const {
    const FT_Stream stream = handle_->face->stream;
    // FreeType sets `base` just for a font held in memory or mapped there; a stream read through
    // callbacks has no bytes to share.
    if (!stream || !stream->base) {
        return Expected<FreeTypeFace>::failure("the font's bytes are not in memory to share");
    }
    auto handle = std::make_shared<Handle>();
    if (FT_Init_FreeType(&handle->library) != 0) {
        return Expected<FreeTypeFace>::failure("FreeType cannot be started");
    }
    if (const FT_Error error =
            FT_New_Memory_Face(handle->library, stream->base, static_cast<FT_Long>(stream->size),
                               handle_->index, &handle->face)) {
        handle->face = nullptr;
        return Expected<FreeTypeFace>::failure("the font cannot be opened again: " +
                                               freetypeReason(error));
    }
    handle->index = handle_->index;
    // The memory face reads the bytes in place, so the twin holds on to the face that owns them. A
    // twin of a twin keeps the whole chain alive.
    handle->origin = handle_;
    if (FT_Select_Charmap(handle->face, FT_ENCODING_UNICODE) != 0) {
        return Expected<FreeTypeFace>::failure("the font has no Unicode character map");
    }
    FreeTypeFace face(std::move(handle));
    // The strike flag is tested first because selectStrike leaves an earlier pixel size in place.
    // A face never sized has neither, and its twin stays unsized as well.
    if (handle_->strike) {
        if (Status sized = face.selectStrike(handle_->strikeIndex); !sized.ok()) return sized;
    } else if (handle_->pixels > 0) {
        if (Status sized = face.setPixelSize(handle_->pixels); !sized.ok()) return sized;
    }
    return face;
}

bool FreeTypeFace::scalable() const { return FT_IS_SCALABLE(handle_->face); }
bool FreeTypeFace::fixedWidth() const { return FT_IS_FIXED_WIDTH(handle_->face); }

std::string FreeTypeFace::familyName() const {
    const char* family = handle_->face->family_name;
    return family ? std::string(family) : std::string();
}

std::vector<Strike> FreeTypeFace::strikes() const {
    std::vector<Strike> list;
    const FT_Face face = handle_->face;
    // The position i is the index that selectStrike hands back to FreeType. y_ppem is in 64ths of
    // a pixel, so a 16-pixel strike has 1024.
    for (int i = 0; i < face->num_fixed_sizes; ++i) {
        list.push_back(Strike{i, static_cast<long>(face->available_sizes[i].y_ppem)});
    }
    return list;
}

// Strikes of 12 and 16 pixels read "12, 16 pixels".
std::string FreeTypeFace::strikeSizesText() const {
    std::string sizes;
    for (const Strike& strike : strikes()) {
        sizes += (sizes.empty() ? "" : ", ") + std::to_string(strike.pixels());
    }
    return sizes.empty() ? std::string("none") : sizes + " pixels";
}

// `index` is a position in the face's list of strikes, not a pixel size. The handle is updated
// after FreeType has accepted the strike, so it keeps describing the size in force.
Status FreeTypeFace::selectStrike(int index) {
    if (FT_Select_Size(handle_->face, index) != 0) {
        return Status::failure("the font's bitmap size " + std::to_string(index) +
                               " cannot be selected");
    }
    handle_->strike = true;
    handle_->strikeIndex = index;
    return Status::success();
}

Status FreeTypeFace::setPixelSize(int pixels) {
    // The range check comes before the cast, which would turn a negative size into a huge one.
    // Fonts without outlines are refused because FreeType would pick a matching strike for them,
    // and `strike` would then be wrong. A width of 0 means the same as the height.
    if (pixels < 1 || !scalable() ||
        FT_Set_Pixel_Sizes(handle_->face, 0, static_cast<FT_UInt>(pixels)) != 0) {
        return Status::failure("the font cannot be scaled to " + std::to_string(pixels) +
                               " pixels");
    }
    handle_->strike = false;
    handle_->pixels = pixels;
    return Status::success();
}

// Prefers a strike of exactly this size to scaling the outlines. A strike that cannot be selected
// is passed over, and scaling is tried once none is left. `name` is used just for the message.
Status FreeTypeFace::sizeForEm(int pixels, const std::string& name) {
    for (const Strike& strike : strikes()) {
        if (strike.pixels() == pixels && selectStrike(strike.index).ok()) return Status::success();
    }
    if (scalable() && setPixelSize(pixels).ok()) return Status::success();
    return Status::failure(name + " has no strike of " + std::to_string(pixels) +
                           " pixels (its strikes: " + strikeSizesText() +
                           "); give a --size of one of them, or a scalable font");
}

bool FreeTypeFace::sizedByStrike() const { return handle_->strike; }

FaceMetrics FreeTypeFace::metrics() const {
    // These are the metrics of the size in force, so the face must have been sized. FreeType's
    // descender is negative below the baseline and is negated to give a positive descent.
    const FT_Size_Metrics& size = handle_->face->size->metrics;
    FaceMetrics metrics;
    metrics.ascent = ceilPixels(size.ascender);
    metrics.descent = ceilPixels(-size.descender);
    metrics.lineHeight = ceilPixels(size.height);
    metrics.maxAdvance = ceilPixels(size.max_advance);
    return metrics;
}

// Index 0 is the font's glyph for missing characters, so it counts as having none.
bool FreeTypeFace::hasGlyph(char32_t character) const {
    return FT_Get_Char_Index(handle_->face, character) != 0;
}

namespace {

// The glyph a slot holds, rendered: its ink box, bearings and advances.
FaceGlyph glyphOfSlot(const FT_GlyphSlot slot, bool strike) {
    // The slot must already hold a bitmap. The pixels are copied, so the result survives the next
    // load.
    FaceGlyph glyph;
    glyph.advance = roundPixels(slot->advance.x);
    // The advance in 16ths of a pixel. An outline's linear advance is in 65536ths: 7.5 pixels is
    // 491520, which times 16, rounded and shifted gives 120. A strike's advance is whole pixels,
    // so 8 gives 128.
    glyph.advance16 = strike ? glyph.advance * 16
                             : static_cast<int>((slot->linearHoriAdvance * 16 + 0x8000) >> 16);
    const FT_Bitmap& bitmap = slot->bitmap;
    const InkBox box = inkBoxOf(bitmap);
    // A glyph without ink, such as a space, still has its advances.
    if (box.empty()) return glyph;
    glyph.ink = PixelGrid(box.right - box.left + 1, box.bottom - box.top + 1);
    const bool mono = bitmap.pixel_mode == FT_PIXEL_MODE_MONO;
    for (int y = box.top; y <= box.bottom; ++y) {
        const unsigned char* line = bitmapRow(bitmap, y);
        std::uint8_t* ink = glyph.ink.row(y - box.top);
        if (mono) {
            copyMonoRow(line, box.left, box.right, ink);
            continue;
        }
        for (int x = box.left; x <= box.right; ++x) ink[x - box.left] = bitmapPixel(bitmap, x, y);
    }
    // The bearings move with the blank edges cut away. bitmap_top counts upwards from the
    // baseline, so cutting rows lowers it: 12 with two blank rows on top gives 10.
    glyph.bearingX = slot->bitmap_left + box.left;
    glyph.bearingY = slot->bitmap_top - box.top;
    return glyph;
}

// The width and height in whole pixels of an outline's control box, each
// edge rounded out to a pixel edge.
std::pair<int, int> roundedOutSize(const FT_Outline& outline) {
    // Coordinates are in 64ths of a pixel; adding 63 before the shift rounds up, and the plain
    // shift rounds down, below zero too. xMin -10 and xMax 650 give -1 and 11, a width of 12.
    FT_BBox box;
    FT_Outline_Get_CBox(&outline, &box);
    return std::pair{static_cast<int>(((box.xMax + 63) >> 6) - (box.xMin >> 6)),
                     static_cast<int>(((box.yMax + 63) >> 6) - (box.yMin >> 6))};
}

}  // namespace

// Auto: the font's own hinting unless the fitted outline, drawn, parts more
// horizontal strokes. The native drawing is kept from its first load rather
// than loaded again when it wins.
std::optional<FaceGlyph> FreeTypeFace::renderAuto(unsigned index) const {
    const FT_Face face = handle_->face;
    if (FT_Load_Glyph(face, index, loadFlags(Hinting::Native)) != 0) return std::nullopt;
    if (face->glyph->format != FT_GLYPH_FORMAT_BITMAP &&
        FT_Render_Glyph(face->glyph, FT_RENDER_MODE_MONO) != 0) {
        return std::nullopt;
    }
    // The strokes, the ink rows and the glyph are all taken now, since the second load replaces
    // this bitmap. The rows then guide the fitting of the unhinted outline.
    const int native = horizontalStrokes(face->glyph->bitmap);
    const InkRows nativeRows =
        inkRowsOf(face->glyph->bitmap, face->glyph->bitmap_top).value_or(InkRows{});
    FaceGlyph nativeGlyph = glyphOfSlot(face->glyph, handle_->strike);
    if (FT_Load_Glyph(face, index, loadFlags(Hinting::Auto)) != 0) return std::nullopt;
    if (face->glyph->format == FT_GLYPH_FORMAT_OUTLINE) {
        fitHorizontalStrokes(handle_->library, face->glyph->outline, nativeRows);
        if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_MONO) != 0) return std::nullopt;
        // A tie goes to the font's own hinting: with 5 strokes natively, the fitted drawing needs
        // at least 6 to be used.
        if (horizontalStrokes(face->glyph->bitmap) <= native) return nativeGlyph;
    } else if (face->glyph->format != FT_GLYPH_FORMAT_BITMAP &&
               FT_Render_Glyph(face->glyph, FT_RENDER_MODE_MONO) != 0) {
        return std::nullopt;  // an embedded bitmap is drawn as it is
    }
    return glyphOfSlot(face->glyph, handle_->strike);
}

// Measures the unhinted outline without drawing it. There is no answer for a missing character, a
// face sized by a strike, or a glyph that loads as an embedded bitmap.
std::optional<std::pair<int, int>> FreeTypeFace::outlineBoxSize(char32_t character) const {
    const FT_Face face = handle_->face;
    const FT_UInt index = FT_Get_Char_Index(face, character);
    if (index == 0 || handle_->strike || FT_Load_Glyph(face, index, FT_LOAD_NO_HINTING) != 0 ||
        face->glyph->format != FT_GLYPH_FORMAT_OUTLINE) {
        return std::nullopt;
    }
    return roundedOutSize(face->glyph->outline);
}

// FreeType's monochrome bitmap of an outline is its control box with each
// edge rounded to the nearest pixel edge (a pixel wide where that leaves
// none), so it never passes the box rounded out.
std::optional<std::pair<int, int>> FreeTypeFace::nativeBoxSize(char32_t character) const {
    const FT_Face face = handle_->face;
    const FT_UInt index = FT_Get_Char_Index(face, character);
    // With FT_LOAD_RENDER taken out, the load stops at the hinted outline, whose box can be read
    // without drawing it.
    if (index == 0 || handle_->strike ||
        FT_Load_Glyph(face, index, loadFlags(Hinting::Native) & ~FT_LOAD_RENDER) != 0) {
        return std::nullopt;
    }
    const FT_GlyphSlot slot = face->glyph;
    // An embedded bitmap is measured whole, blank margins included, so its ink still fits within
    // this size.
    if (slot->format == FT_GLYPH_FORMAT_BITMAP) {
        return std::pair{static_cast<int>(slot->bitmap.width), static_cast<int>(slot->bitmap.rows)};
    }
    if (slot->format != FT_GLYPH_FORMAT_OUTLINE) return std::nullopt;
    const auto [width, height] = roundedOutSize(slot->outline);
    // An outline with no extent, such as an empty one, counts as 1 x 1.
    return std::pair{std::max(1, width), std::max(1, height)};
}

std::optional<FaceGlyph> FreeTypeFace::render(char32_t character, Hinting hinting) const {
    const FT_Face face = handle_->face;
    const FT_UInt index = FT_Get_Char_Index(face, character);
    // A missing character gives nothing, so the font's placeholder glyph is never drawn for it.
    if (index == 0) return std::nullopt;
    // A strike is drawn as it is: the hinting choice is for outlines.
    const Hinting used = handle_->strike ? Hinting::Native : hinting;
    if (used == Hinting::Auto) return renderAuto(index);
    if (FT_Load_Glyph(face, index, loadFlags(used)) != 0) return std::nullopt;
    const FT_GlyphSlot slot = face->glyph;
    // Native normally arrives drawn by the load; Light and None arrive as outlines and are drawn
    // here. Embedded bitmaps are kept as they are.
    if (slot->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(slot, FT_RENDER_MODE_MONO) != 0) {
        return std::nullopt;
    }
    return glyphOfSlot(slot, handle_->strike);
}

}  // namespace dotmold

namespace dotmold {

namespace {

// As loadFlags, but for grey drawing: nothing is drawn during the load, and no choice asks for a
// monochrome target. For Native, FT_LOAD_NO_AUTOHINT keeps the automatic hinter out, which the
// light target would otherwise bring in.
FT_Int32 coverageFlags(Hinting hinting) {
    switch (hinting) {
        case Hinting::Auto:
            return FT_LOAD_NO_HINTING;  // fitted by fitHorizontalStrokes
        case Hinting::Native:
            return FT_LOAD_TARGET_LIGHT | FT_LOAD_NO_AUTOHINT;
        case Hinting::Light:
            return FT_LOAD_TARGET_LIGHT | FT_LOAD_FORCE_AUTOHINT;
        case Hinting::None:
            return FT_LOAD_NO_HINTING;
    }
    return FT_LOAD_TARGET_LIGHT | FT_LOAD_NO_AUTOHINT;
}

}  // namespace

std::optional<CoverageGlyph> FreeTypeFace::renderCoverage(char32_t character,
                                                          Hinting hinting) const {
    // A strike has no partial coverage, so its ink is taken from render and written as 255 or 0,
    // row by row from the top.
    if (handle_->strike) {
        const std::optional<FaceGlyph> drawn = render(character, hinting);
        if (!drawn) return std::nullopt;
        CoverageGlyph glyph{drawn->ink.width(),
                            drawn->ink.height(),
                            drawn->bearingX,
                            drawn->bearingY,
                            drawn->advance,
                            drawn->advance16,
                            {}};
        for (int y = 0; y < glyph.height; ++y) {
            for (int x = 0; x < glyph.width; ++x) {
                glyph.coverage.push_back(drawn->ink.at(x, y) ? 255 : 0);
            }
        }
        return glyph;
    }
    const FT_Face face = handle_->face;
    const FT_UInt index = FT_Get_Char_Index(face, character);
    if (index == 0 || FT_Load_Glyph(face, index, coverageFlags(hinting)) != 0) return std::nullopt;
    const FT_GlyphSlot slot = face->glyph;
    // The fitting moves the outline's points, so it has to come before the drawing. Unlike
    // renderAuto, this path makes no comparison with the font's own hinting.
    if (hinting == Hinting::Auto && slot->format == FT_GLYPH_FORMAT_OUTLINE) {
        fitHorizontalStrokes(handle_->library, slot->outline);
    }
    if (slot->format != FT_GLYPH_FORMAT_BITMAP &&
        FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) {
        return std::nullopt;
    }
    CoverageGlyph glyph;
    glyph.advance = roundPixels(slot->advance.x);
    glyph.advance16 = static_cast<int>((slot->linearHoriAdvance * 16 + 0x8000) >> 16);
    const FT_Bitmap& bitmap = slot->bitmap;
    if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) return glyph;
    const int width = static_cast<int>(bitmap.width);
    const int rows = static_cast<int>(bitmap.rows);
    // The box of the pixels with coverage, each row's ends found from its
    // ends, and its rows copied whole: every pixel of a grey font is here.
    int left = width, right = -1, top = rows, bottom = -1;
    for (int y = 0; y < rows; ++y) {
        const unsigned char* line = bitmapRow(bitmap, y);
        const unsigned char* end = line + width;
        const unsigned char* first =
            std::find_if(line, end, [](unsigned char c) { return c != 0; });
        // A blank row must be skipped before the loop below, which walks back from the row's end
        // and stops at a byte that is not zero.
        if (first == end) continue;
        while (*(end - 1) == 0) --end;
        // For a row of 0, 0, 40, 255, 0, `first` is at 2 and `end` has moved back to 4, so the row
        // spans columns 2 to 3.
        left = std::min(left, static_cast<int>(first - line));
        right = std::max(right, static_cast<int>(end - line) - 1);
        top = std::min(top, y);
        bottom = y;
    }
    // Nothing is covered: the glyph keeps its advances and a size of 0 x 0.
    if (right < 0) return glyph;
    glyph.width = right - left + 1;
    glyph.height = bottom - top + 1;
    // The bearings are those of the trimmed box, as in glyphOfSlot.
    glyph.bearingX = slot->bitmap_left + left;
    glyph.bearingY = slot->bitmap_top - top;
    glyph.coverage.reserve(static_cast<std::size_t>(glyph.width) *
                           static_cast<std::size_t>(glyph.height));
    for (int y = top; y <= bottom; ++y) {
        // `right` is inclusive, hence the + 1. Exactly `width` bytes are added per row, so pixel
        // (x, y) ends up at y * width + x whatever the bitmap's pitch.
        const unsigned char* line = bitmapRow(bitmap, y);
        glyph.coverage.insert(glyph.coverage.end(), line + left, line + right + 1);
    }
    return glyph;
}

}  // namespace dotmold
