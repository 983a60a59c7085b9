#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/expected.h"
#include "output/source_model.h"

namespace dotmold::output {

// The spellings of generated source, each rendered from a SourceModel.
//
//   keil     UBYTE code arrays, as the window writes them
//   sdcc     __code const unsigned char (SDCC, mcs51 and others)
//   c        #include <stdint.h>, const uint8_t with external linkage (C and C++)
//   arduino  const uint8_t ... PROGMEM with <avr/pgmspace.h> on AVR; on other
//            boards PROGMEM is defined empty and the data stays in flash as const
//   a51      8051 assembler: labels and DB lines in a relocatable code segment
//   python   bytes literals
enum class Style { Keil, Sdcc, C, Arduino, A51, Python };

// What the commands write when no style is asked for: the window's text.
inline constexpr Style kDefaultStyle = Style::Keil;

std::optional<Style> parseStyle(std::string_view name);
std::string_view styleName(Style style);
// "keil, sdcc, c, arduino, a51 or python".
std::string_view styleNames();
// Whether the style declares data that a header can make visible to other files.
bool styleHasHeader(Style style);
// Whether the style takes a name prefix and file-local data from the window's
// commands (their keil text keeps the window's names). The keil renderer puts
// a prefix it is given before every name, for the glyph arrays of `glyphs`
// and of a project.
bool styleTakesNames(Style style);
// Every style, in the order of styleNames.
std::span<const Style> allStyles();

struct RenderOptions {
    // Put before every name the file defines (arrays, the structure type):
    // "menu_" gives menu_gm0, menu_GB_16, menu_typFNT_GB16.
    std::string prefix;
    // File-local data: static in C, no PUBLIC in a51.
    bool fileLocal = false;
    // The header the source includes instead of declaring its names itself
    // (as an #include names it, e.g. "glyphs.h"); empty for a self-contained file.
    std::string headerInclude;
    // The source will be written in GBK: Python then needs a coding line.
    bool gbkSource = false;
    // What ends each line; empty for the style's own: LF for keil, CR LF for
    // the others. The window's boxes hold CR LF.
    std::string lineBreak;
};

// Whether `prefix` can begin a C identifier: letters, digits and '_', not a digit first.
bool isValidPrefix(std::string_view prefix);

// The source text in `style`.
Expected<std::string> renderSource(const SourceModel& model, Style style,
                                   const RenderOptions& options);

// The header declaring what the source defines, with an include guard made
// from options.headerInclude. Only for styles with a header.
Expected<std::string> renderHeader(const SourceModel& model, Style style,
                                   const RenderOptions& options);

}  // namespace dotmold::output
