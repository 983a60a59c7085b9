/*
 * Draws a pixel grid as text, building one line at a time and finishing each through endLine. The
 * overload without ink passes an empty list, which makes the cells follow the grid's bits instead.
 */
#include "inspect/block_art.h"

namespace dotmold {

namespace {

// As wide as a row number and its blank, so the ruler's digits stand over the cells.
constexpr const char* kRowNumberPad = "   ";

void endLine(std::string& art, std::string& line) {
    while (!line.empty() && line.back() == ' ') line.pop_back();
    art += line + "\r\n";
    line.clear();
}

std::string twoDigits(int number) {
    return number < 10 ? " " + std::to_string(number) : std::to_string(number);
}

}  // namespace

std::string drawBlockArt(const PixelGrid& pixels, bool plain) {
    return drawBlockArt(pixels, {}, plain);
}

std::string drawBlockArt(const PixelGrid& pixels, const std::vector<std::uint8_t>& ink,
                         bool plain) {
    const std::string on = plain ? "##" : "██";
    const std::string off = plain ? ". " : "· ";
    const std::string shades[3] = {plain ? "--" : "░░", plain ? "++" : "▒▒", plain ? "**" : "▓▓"};
    const auto cell = [&](int x, int y) -> const std::string& {
        if (ink.empty()) return pixels.at(x, y) ? on : off;
        // ink must hold width times height values; in a grid 16 wide, pixel (2, 1) is entry 18.
        const int amount =
            ink[static_cast<std::size_t>(y) * static_cast<std::size_t>(pixels.width()) +
                static_cast<std::size_t>(x)];
        if (amount == 0) return off;
        if (amount == 255) return on;
        // 85 takes the lightest shade, 86 and 170 the middle one, 171 the darkest.
        return shades[amount <= 85 ? 0 : amount <= 170 ? 1 : 2];
    };
    std::string art;
    std::string line;
    // Up to ten columns the units alone are unambiguous, so the tens line is left out.
    if (pixels.width() > 10) {
        line = kRowNumberPad;
        for (int x = 0; x < pixels.width(); ++x) {
            line += x < 10 ? std::string("  ") : std::to_string(x / 10) + " ";
        }
        endLine(art, line);
    }
    line = kRowNumberPad;
    for (int x = 0; x < pixels.width(); ++x) line += std::to_string(x % 10) + " ";
    endLine(art, line);
    for (int y = 0; y < pixels.height(); ++y) {
        line = twoDigits(y) + " ";
        for (int x = 0; x < pixels.width(); ++x) line += cell(x, y);
        endLine(art, line);
    }
    return art;
}

}  // namespace dotmold
