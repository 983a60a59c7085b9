#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/expected.h"
#include "output/bitmap_font.h"
#include "output/lvgl_compression.h"

namespace dotmold::output {

// LVGL's fonts: the C font of its lv_font_fmt_txt format (LVGL 8 and 9) and
// the binary font its loader reads (lv_font_load, lv_binfont_create).
//
// Glyph ids count from 1 in code order (id 0 is reserved). A glyph's bitmap
// is its box, rows from the top, `bpp` bits a pixel, most significant bits
// first, rows not padded, each glyph starting on a byte. adv_w is in
// sixteenths of a pixel; ofs_x, ofs_y place the box's bottom-left corner from
// the pen on the baseline (y up). A font's line is line_height rows with the
// baseline base_line rows above its bottom.

// One character map: codes range_start .. range_start + range_length - 1.
//   format 0 tiny (2):   every code of the range, ids glyph_id_start + (code - start)
//   sparse tiny (3):     the codes start + unicode_list[k], id glyph_id_start + k
//   format 0 full (0):   id glyph_id_start + glyph_id_ofs[code - start], 0 none
//   sparse full (1):     id glyph_id_start + glyph_id_ofs[k]
// dotmold writes the two tiny kinds; it reads all four.
enum class LvglCmapType : std::uint8_t {
    Format0Full = 0,
    SparseFull = 1,
    Format0Tiny = 2,
    SparseTiny = 3
};

struct LvglCmap {
    std::uint32_t rangeStart = 0;
    std::uint32_t rangeLength = 0;
    std::uint32_t glyphIdStart = 0;
    std::vector<std::uint16_t> unicodeList;  // sparse kinds
    std::vector<std::uint16_t> glyphIdOfs;   // full kinds
    LvglCmapType type = LvglCmapType::Format0Tiny;
    bool operator==(const LvglCmap&) const = default;
};

// The character maps of ascending codes: runs of at least
// kLvglFormat0MinRun consecutive codes become format 0 tiny maps, the codes
// between them sparse tiny maps of at most 65,535 codes' span.
inline constexpr std::size_t kLvglFormat0MinRun = 8;
std::vector<LvglCmap> buildLvglCmaps(const std::vector<char32_t>& codes);

enum class LvglVersion { V8 = 8, V9 = 9 };

struct LvglSourceOptions {
    std::string name;  // the lv_font_t's name, a C identifier
    LvglVersion version = LvglVersion::V9;
    std::vector<std::string> comments;  // the file's head comment, one a line
    // Compressed bitmaps (bitmap_format 1 or 2) need LV_USE_FONT_COMPRESSED in
    // lv_conf.h: the source stops the compiler, saying so, without it.
    LvglCompression compression = LvglCompression::None;
};

// The C font: glyph_bitmap, glyph_dsc, the unicode lists and cmaps, the
// lv_font_fmt_txt_dsc_t and the public lv_font_t NAME, guarded by
// #if NAME as LVGL's own fonts are, including "lvgl.h" (or "lvgl/lvgl.h"
// unless LV_LVGL_H_INCLUDE_SIMPLE). A bitmap passing 1 MB needs LVGL's large
// glyph descriptions (lvglNeedsLarge): the source then stops the compiler with
// a message saying so unless lv_conf.h sets LV_FONT_FMT_TXT_LARGE, as
// lv_font_conv's fonts do. Fails, naming the glyph, for a font LVGL's glyph
// fields cannot hold (box over 255, offset outside -128..127, advance of 256
// pixels or more, a bitmap of 4 GB, more than 65,534 glyphs) and for
// compression LVGL cannot decompress (1 bit a pixel; 8 bits in LVGL 9).
Expected<std::string> renderLvglSource(const BitmapFont& font, const LvglSourceOptions& options);

// Whether a glyph's bitmap starts at 1 MB or beyond, past the 20 bits of
// bitmap_index in LVGL's compact glyph descriptions: LVGL then needs
// LV_FONT_FMT_TXT_LARGE (its 32-bit descriptions) for the C font and for the
// binary font alike, which it loads into the same descriptions.
bool lvglNeedsLarge(const BitmapFont& font, LvglCompression compression = LvglCompression::None);

// The bytes the C font takes in a 32-bit firmware: the glyphs' bitmaps, the
// glyph descriptions (8 bytes each, id 0 included; 16 where the font needs
// LV_FONT_FMT_TXT_LARGE) and the character maps (20 bytes each, 2 a listed
// code). The few fixed structures (lv_font_t and its descriptor) are left out.
std::uint64_t lvglFontDeviceBytes(const BitmapFont& font,
                                  LvglCompression compression = LvglCompression::None);

// Whether C source text holds an LVGL font (it names lv_font_fmt_txt_glyph_dsc_t).
bool holdsLvglFont(std::string_view text);

// The glyphs of an LVGL C font, as dotmold and lv_font_conv write it, raw or
// compressed (bitmap_format 0, 1 or 2). Fails, naming what is missing or does
// not fit. A pure function of the text.
Expected<BitmapFont> readLvglSource(std::string_view text);

// The bitmap_format an LVGL C font's font_dsc gives (None where it gives none).
LvglCompression lvglSourceCompression(std::string_view text);

// The binary font: the tables head, cmap, loca and glyf, each led by its
// length and name and padded to 4 bytes; bitmaps raw or compressed (the
// head's compression 0, 1 or 2), advances with 4 fractional bits.
// `needsLarge`, when given, is set to lvglNeedsLarge(font, compression),
// found from the bitmaps as they are coded instead of coding them again.
Expected<std::vector<std::uint8_t>> encodeLvglBinary(
    const BitmapFont& font, LvglCompression compression = LvglCompression::None,
    bool* needsLarge = nullptr);

// Whether bytes begin as a binary LVGL font (a "head" table).
bool looksLikeLvglBinary(std::span<const std::uint8_t> bytes);

// The glyphs of a binary LVGL font, raw or compressed. A pure function of the
// bytes, every length and offset checked before it is used.
Expected<BitmapFont> decodeLvglBinary(std::span<const std::uint8_t> bytes);

}  // namespace dotmold::output
