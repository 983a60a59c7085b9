#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "core/files.h"
#include "core/status.h"

namespace dotmold {

// The fonts the four font data files are rendered from: a fontconfig name or
// a font file's path each. The defaults are Debian's bitmap fonts: WenQuanYi
// Bitmap Song (xfonts-wqy) and misc-fixed 8x16 and 6x12 (xfonts-base).
inline constexpr const char* kDefaultHzk16Font = "WenQuanYi Bitmap Song:pixelsize=16";
inline constexpr const char* kDefaultAscii16Font = "Fixed:foundry=Sony:pixelsize=16";
inline constexpr const char* kDefaultAscii12Font = "Fixed:style=SemiCondensed:pixelsize=12";
inline constexpr const char* kDefaultNumberedFont = kDefaultAscii16Font;

struct FontChoices {
    std::string hzk16 = kDefaultHzk16Font;
    std::string ascii16 = kDefaultAscii16Font;
    std::string ascii12 = kDefaultAscii12Font;
    std::string numbered = kDefaultNumberedFont;
};

// One rendered font data file, with what the renderer had to leave out.
struct FontImage {
    std::string fileName;  // e.g. kHzk16FileName
    std::string fontFile;  // the font file it was rendered from
    Bytes bytes;
    int characters = 0;  // characters the file is meant to show
    int missing = 0;     // of those, the ones the font has no glyph for (left blank)
    int clipped = 0;     // glyphs too large for the cell, cut to fit
};

// The Hzk16 font file: 8,363 slots of 16x16 glyphs, two bytes a row, bit 7 of
// each byte the leftmost pixel. Slots with no GB2312 character are blank.
Status renderHzk16(const std::string& font, FontImage& out);

// The numbered glyph file: the 77 glyphs of kNumberedGlyphCharacters, 8x16,
// one byte a row, bit 7 the leftmost pixel.
Status renderNumberedGlyphs(const std::string& font, FontImage& out);

// The 8x12 ASCII font file: codes 0x20 to 0x7F, one byte a row, bit 0 the
// leftmost pixel. 0x7F (DEL) is blank.
Status renderAscii8x12(const std::string& font, FontImage& out);

// The 8x16 ASCII font file: codes 0x20 to 0x7F, one byte a row, bit 7 the
// leftmost pixel. 0x7F (DEL) is blank.
Status renderAscii8x16(const std::string& font, FontImage& out);

// Renders all four files; on failure nothing is left in `out`. The message
// says which file's font failed.
Status renderFontImages(const FontChoices& fonts, std::vector<FontImage>& out);

// Writes each image into the directory (each file replaced atomically) and
// lists the paths written.
Status writeFontImages(const std::vector<FontImage>& images, const std::filesystem::path& directory,
                       std::vector<std::string>& written);

}  // namespace dotmold
