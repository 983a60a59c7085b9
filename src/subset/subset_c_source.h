#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/status.h"
#include "subset/subset_font.h"

namespace dotmold {

// A C identifier: a letter or '_', then letters, digits and '_'. The message
// names the option or key the name came from.
Status checkCName(const std::string& name, const std::string& from);

// The header of a subset font, guarded by a macro made from `headerName`
// ("menu_font.h" -> MENU_FONT_H), as C89: the types (<stdint.h>, or typedefs
// under Keil C51, which has none), NAME_ROM (__code under SDCC for the 8051,
// code under Keil C51, nothing elsewhere; define it first to choose), the
// NAME_GLYPH_COUNT/WIDTH/HEIGHT/BYTES macros and the functions
//
//   const uint8_t *NAME_find_glyph(uint16_t code);   the glyph's bytes, or 0
//   uint16_t NAME_glyph_width(uint16_t code);        its width in pixels, or 0
//   uint16_t NAME_next_code(const char **text);      steps through a string
//
// (uint32_t codes when the font's codes take 4 bytes). NAME_next_code reads
// GB2312/GBK bytes for gb2312 and gbk codes, UTF-8 for unicode codes.
std::string subsetCHeader(const SubsetFont& font, const std::string& name,
                          const std::string& headerName);

// The definitions: the sorted code table NAME_codes, the glyph records
// NAME_glyphs (one row a glyph, in code order, with a comment naming the
// character and its code), the widths NAME_widths when not every glyph is the
// font's width, and the functions, a binary search among them that calls no
// library function. The text starts with `#include "header"` when `header` is
// given, else with the header's declarations. Written through the source model
// and its C renderer.
std::string subsetCSource(const SubsetFont& font, const std::string& name,
                          const std::string& header);

// The codes of the table NAME_codes in C source as subsetCSource writes it;
// none when the text holds no such table.
std::vector<std::uint32_t> codesInCSource(std::string_view text, const std::string& name);

}  // namespace dotmold
