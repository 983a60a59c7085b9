#pragma once

#include <string>
#include <vector>

#include "core/glyph_orders.h"

namespace dotmold::output::testing {

// Lines joined with CR LF, each ending with one: how every style ends its lines.
inline std::string lines(const std::vector<std::string>& texts) {
    std::string text;
    for (const std::string& line : texts) text += line + "\r\n";
    return text;
}

// A picture drawn as rows of '#' (lit) and '.'.
inline PixelGrid drawn(const std::vector<std::string>& rows) {
    PixelGrid grid(rows.empty() ? 0 : static_cast<int>(rows.front().size()),
                   static_cast<int>(rows.size()));
    for (int y = 0; y < grid.height(); ++y) {
        for (int x = 0; x < grid.width(); ++x) grid.set(x, y, rows[y][x] == '#');
    }
    return grid;
}

}  // namespace dotmold::output::testing
