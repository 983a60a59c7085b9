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

// The declarations of a subset font as C89: the types (<stdint.h>, or typedefs
// under Keil C51, which has none), NAME_ROM (__code under SDCC for the 8051,
// code under Keil C51, nothing elsewhere; define it first to choose), the
// NAME_GLYPH_COUNT/WIDTH/HEIGHT/BYTES macros and the lookup function
//
//   const uint8_t *NAME_find_glyph(uint16_t code);
//
// (uint32_t code when the font's codes take 4 bytes). With `includeGuard` the
// text is a header guarded by that macro.
std::string subsetCDeclarations(const SubsetFont& font, const std::string& name,
                                const std::string& includeGuard);

// The definitions: the sorted code table NAME_codes, the glyph records
// NAME_glyphs (one row a glyph, in code order, with a comment naming the
// character and its code), and NAME_find_glyph, a binary search that calls no
// library function and returns 0 for a code the font does not hold. The text
// starts with `#include "header"` when `header` is given, else with the
// declarations.
std::string subsetCSource(const SubsetFont& font, const std::string& name,
                          const std::string& header);

// The codes of the table NAME_codes in C source as subsetCSource writes it;
// none when the text holds no such table.
std::vector<std::uint32_t> codesInCSource(std::string_view text, const std::string& name);

// The include guard for a header file name: "menu_font.h" -> "MENU_FONT_H".
std::string includeGuardFor(const std::string& headerFileName);

}  // namespace dotmold
