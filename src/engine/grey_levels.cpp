/*
 * Packs grey levels into display bytes, prints them as text, and carries grey ink through
 * placement code that knows only lit and clear pixels. GreyInkSource wraps another source: ink()
 * gives the placer the shape of the grey drawing and files its levels in a map keyed by em and
 * character, which the smaller sources from atEm() share. Once the run is placed, greyCellLevels
 * looks those levels up by the run's em and copies them to where the ink box went. The run
 * therefore has to be drawn through the same GreyInkSource before greyCellLevels is called.
 */
#include "engine/grey_levels.h"

#include <algorithm>
#include <cctype>

namespace dotmold {

std::string GreyRowPacking::name() const {
    return "grey" + std::to_string(bpp) + (lowFirst ? "-lsb" : "-msb");
}

const std::vector<GreyDisplay>& greyDisplays() {
    // Built once and kept for the life of the program, so the pointers findGreyDisplay returns
    // stay valid.
    static const std::vector<GreyDisplay> displays = {
        {"SSD1322",
         256,
         64,
         {4, false},
         "256x64, 16 levels, two pixels a byte, the left in the high nibble (the usual "
         "set-up: A0h with nibble re-map on)"},
        {"SSD1327",
         128,
         128,
         {4, false},
         "128x128, 16 levels, two pixels a byte, the left in the high nibble (A0h with nibble "
         "re-map on, as common set-ups have it; with it off take --layout rows-lsb --bpp 4)"},
    };
    return displays;
}

// Matches the whole name without regard to ASCII case, so "ssd1322" finds "SSD1322"; null when no
// display has the name.
const GreyDisplay* findGreyDisplay(std::string_view name) {
    for (const GreyDisplay& display : greyDisplays()) {
        const std::string_view own(display.name);
        if (own.size() == name.size() &&
            std::equal(own.begin(), own.end(), name.begin(), [](char a, char b) {
                return std::toupper(static_cast<unsigned char>(a)) ==
                       std::toupper(static_cast<unsigned char>(b));
            })) {
            return &display;
        }
    }
    return nullptr;
}

std::vector<std::uint8_t> packGreyRows(std::span<const std::uint8_t> levels, int width, int height,
                                       const GreyRowPacking& packing) {
    const int bpp = packing.bpp;
    // Each row starts on a fresh byte: 5 pixels at 2 bits are 10 bits, so 2 bytes, the spare bits
    // left 0.
    const std::size_t rowBytes = (static_cast<std::size_t>(width) * bpp + 7) / 8;
    std::vector<std::uint8_t> bytes(rowBytes * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int bit = x * bpp % 8;
            // At 4 bits high-first, pixel 0 shifts by 4 and pixel 1 by 8 - 4 - 4 = 0; low-first
            // swaps them.
            const int shift = packing.lowFirst ? bit : 8 - bpp - bit;
            const std::uint8_t level =
                levels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                       static_cast<std::size_t>(x)];
            // Levels must be below 1 << bpp, as nothing masks them and a larger one would run into
            // its neighbour's bits.
            bytes[static_cast<std::size_t>(y) * rowBytes + static_cast<std::size_t>(x * bpp / 8)] |=
                static_cast<std::uint8_t>(level << shift);
        }
    }
    return bytes;
}

std::vector<std::string> greyArtRows(std::span<const std::uint8_t> levels, int width, int height,
                                     int bpp) {
    static const char kHex[] = "0123456789abcdef";
    std::vector<std::string> rows;
    for (int y = 0; y < height; ++y) {
        std::string row;
        for (int x = 0; x < width; ++x) {
            const int level = levels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                                     static_cast<std::size_t>(x)];
            if (bpp == 8) {
                // Two characters a pixel here, so that columns line up: level 10 is "0a", level 0
                // "..".
                row += level == 0 ? std::string("..")
                                  : std::string{kHex[level >> 4], kHex[level & 15]};
            } else {
                row += level == 0 ? '.' : kHex[level];
            }
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

// The em is half of the key the levels are filed under, so it has to equal the em the run reports
// when nothing was fitted.
GreyInkSource::GreyInkSource(GlyphSource& source, int bpp, int em)
    : source_(source), bpp_(bpp), em_(em), drawn_(std::make_shared<Drawn>()) {}

// source_ refers to *owned_, so owned_ must be initialised first, which means declared first in
// the class.
GreyInkSource::GreyInkSource(std::unique_ptr<GlyphSource> owned, int bpp, int em,
                             std::shared_ptr<Drawn> drawn)
    : owned_(std::move(owned)), source_(*owned_), bpp_(bpp), em_(em), drawn_(std::move(drawn)) {}

std::optional<Ink> GreyInkSource::ink(char32_t character) {
    std::optional<Ink> oneBit = source_.ink(character);
    // Drops levels from an earlier call, so that the early returns below leave no stale box for
    // greyCellLevels to find.
    drawn_->erase({em_, character});
    if (!oneBit || oneBit->pixels.height() == 0) return oneBit;
    const std::optional<FontGlyph> pen = source_.glyph(character);
    std::optional<GreyGlyph> grey = source_.greyGlyph(character, bpp_);
    if (!pen || !grey || grey->glyph.blank()) return oneBit;
    Ink ink;
    ink.advance = oneBit->advance;
    // Both drawings share one pen origin, so the box shifts by the difference in bearings: one-bit
    // left 3 with bearing 1 puts the pen at column 2, and a grey bearing of 0 gives left 2. Rows
    // work the same with the sign turned, as bearingY counts upwards.
    ink.left = oneBit->left + grey->glyph.bearingX - pen->bearingX;
    ink.top = oneBit->top + pen->bearingY - grey->glyph.bearingY;
    ink.pixels = std::move(grey->glyph.ink);
    (*drawn_)[{em_, character}] = Box{ink.pixels.width(), std::move(grey->levels)};
    return ink;
}

// Shares drawn_ with the smaller source, so box() on the outer source also finds levels drawn at a
// fitted size.
std::unique_ptr<GlyphSource> GreyInkSource::atEm(int pixels) const {
    std::unique_ptr<GlyphSource> smaller = source_.atEm(pixels);
    if (!smaller) return nullptr;
    return std::unique_ptr<GlyphSource>(
        new GreyInkSource(std::move(smaller), bpp_, pixels, drawn_));
}

// The pointer goes stale once ink() draws the same character at that em again.
const GreyInkSource::Box* GreyInkSource::box(int em, char32_t character) const {
    const auto found = drawn_->find({em, character});
    return found == drawn_->end() ? nullptr : &found->second;
}

std::vector<std::vector<std::uint8_t>> greyCellLevels(const GreyInkSource& source,
                                                      const GlyphRun& run) {
    std::vector<std::vector<std::uint8_t>> cells;
    cells.reserve(run.glyphs.size());
    for (const PlacedGlyph& glyph : run.glyphs) {
        const int width = glyph.pixels.width();
        const int height = glyph.pixels.height();
        std::vector<std::uint8_t> cell(static_cast<std::size_t>(width) *
                                       static_cast<std::size_t>(height));
        const GreyInkSource::Box* box =
            glyph.missing ? nullptr : source.box(run.em, glyph.character);
        // Without grey ink (a one-bit drawing), the top level where the
        // placement lit a pixel.
        if (!box) {
            // The top level is all bits set, 15 at 4 bits.
            const auto top = static_cast<std::uint8_t>((1 << source.bpp()) - 1);
            for (int y = 0; y < height; ++y) {
                for (int x = 0; x < width; ++x) {
                    if (glyph.pixels.at(x, y)) {
                        cell[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                             static_cast<std::size_t>(x)] = top;
                    }
                }
            }
            cells.push_back(std::move(cell));
            continue;
        }
        const int boxWidth = box->width;
        // The height is not stored but follows from the level count; the test avoids dividing by a
        // zero width.
        const int boxHeight = boxWidth > 0 ? static_cast<int>(box->levels.size()) / boxWidth : 0;
        for (int y = 0; y < boxHeight; ++y) {
            for (int x = 0; x < boxWidth; ++x) {
                const int cx = glyph.inkLeft + x;
                const int cy = glyph.inkTop + y;
                // Ink may hang out of the cell: with inkLeft -1, box column 0 is dropped and
                // column 1 lands in cell column 0.
                if (cx < 0 || cy < 0 || cx >= width || cy >= height) continue;
                cell[static_cast<std::size_t>(cy) * static_cast<std::size_t>(width) +
                     static_cast<std::size_t>(cx)] =
                    box->levels[static_cast<std::size_t>(y) * static_cast<std::size_t>(boxWidth) +
                                static_cast<std::size_t>(x)];
            }
        }
        cells.push_back(std::move(cell));
    }
    return cells;
}

}  // namespace dotmold
