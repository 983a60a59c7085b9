#pragma once

// Display controllers and the glyph layout their memory wants.
//
// Usage:
//
//   Expected<DisplayPreset> display = findDisplay("ssd1306");  // any letter case
//   if (!display) return display.status();   // names the known displays
//   encodeGlyph(pixels, display->layout);
//   for (const DisplayPreset& each : displayPresets()) ...     // for --help tables

#include <span>
#include <string>
#include <string_view>

#include "core/expected.h"
#include "core/layout.h"

namespace dotmold {

struct DisplayPreset {
    std::string_view name;  // as the datasheet spells it, e.g. "SSD1306"
    Layout layout;
    // Rows of one memory page (one byte a column) for page-addressed
    // controllers; 1 for controllers addressed by rows of pixels.
    int pageHeight;
    std::string_view why;  // one line from the datasheet's memory map
};

std::span<const DisplayPreset> displayPresets();

// The preset of that name, letter case ignored; the failure lists the names.
Expected<DisplayPreset> findDisplay(std::string_view name);

// The table for --help: name, layout, page height and why, one line each.
std::string displayTable();

}  // namespace dotmold
