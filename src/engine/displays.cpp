/*
 * Answers lookups by name and prints the help table from one constant array of display
 * controllers. Each row gets its layout from one of two constexpr builders, which set a few fields
 * and leave the rest at Layout's defaults. The lookup, the span and the table all read the same
 * array, so a new row reaches all of them.
 */
#include "engine/displays.h"

#include <array>

namespace dotmold {

namespace {

constexpr Layout pagesLsb() {
    Layout layout;
    layout.scan = Scan::Pages;
    layout.bitOrder = BitOrder::LsbFirst;
    return layout;
}

// Scan and bit order stay at Layout's defaults, so changing those defaults changes these presets
// too.
constexpr Layout rowsMsb(int wordBits, Polarity polarity) {
    Layout layout;
    layout.wordBits = wordBits;
    layout.polarity = polarity;
    return layout;
}

// The count is part of the type: an extra row does not compile until 12 is raised, while a count
// too large leaves rows with an empty name at the end.
constexpr std::array<DisplayPreset, 12> kPresets = {{
    {"SSD1306", pagesLsb(), 8, "OLED: 8 pages of 128 columns, D0 the top row"},
    {"SH1106", pagesLsb(), 8, "OLED: 8 pages of 132 columns, D0 the top row"},
    {"SH1107", pagesLsb(), 8, "OLED: 16 pages of 128 columns, D0 on top"},
    {"SSD1309", pagesLsb(), 8, "OLED: the SSD1306's pages, D0 the top row"},
    {"ST7565", pagesLsb(), 8, "LCD: pages of 132 columns, D0 the top row"},
    {"ST7567", pagesLsb(), 8, "LCD: the ST7565's pages, D0 the top row"},
    {"UC1701", pagesLsb(), 8, "LCD: pages of 132 columns, D0 the top row"},
    {"KS0108", pagesLsb(), 8, "LCD: 8 pages of 64 columns a chip, DB0 top"},
    {"PCD8544", pagesLsb(), 8, "LCD: 6 banks of 84 columns, D0 the top row"},
    {"ST7920", rowsMsb(16, Polarity::LitIsOne), 1, "graphics RAM: 16-bit words, D15 the leftmost"},
    {"SSD1608", rowsMsb(8, Polarity::LitIsZero), 1, "e-paper: bit 7 the leftmost, 0 black"},
    {"IL3820", rowsMsb(8, Polarity::LitIsZero), 1, "e-paper: as SSD1608, 0 black"},
}};

bool sameLetters(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Folds ASCII letters only, independent of the locale.
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

std::string paddedTo(std::string text, std::size_t width) {
    // Text wider than its column is kept whole and pushes the rest of the line to the right.
    if (text.size() < width) text.append(width - text.size(), ' ');
    return text;
}

}  // namespace

std::span<const DisplayPreset> displayPresets() { return kPresets; }

Expected<DisplayPreset> findDisplay(std::string_view name) {
    std::string names;
    for (const DisplayPreset& preset : kPresets) {
        if (sameLetters(preset.name, name)) return preset;
        // Collected during the search, so a failed search has the full list ready for its message.
        names += (names.empty() ? "" : ", ") + std::string(preset.name);
    }
    return Expected<DisplayPreset>::failure("unknown display '" + std::string(name) +
                                            "' (known: " + names + ")");
}

std::string displayTable() {
    std::string table = "Displays (--display NAME):\n  name     layout             page  why\n";
    for (const DisplayPreset& preset : kPresets) {
        table += "  " + paddedTo(std::string(preset.name), 8) + " " +
                 paddedTo(layoutName(preset.layout), 18) + " " +
                 paddedTo(std::to_string(preset.pageHeight), 5) + " " + std::string(preset.why) +
                 "\n";
    }
    return table;
}

}  // namespace dotmold
