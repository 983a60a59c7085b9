/*
 * Renders glyphs and their labels as one grey picture. Viewed glyphs become sheet entries with
 * labels spelt in the fonts, the entries are grouped into rows, the image is allocated at the size
 * those rows add up to, and the tiles are painted left to right, row after row. The size
 * calculation walks the entries by the same rules in 64 bits without painting, so it can be asked
 * before any image is allocated. The two keep the same arithmetic, so a change to tile or gap
 * sizes in one must be made in the other.
 */
#include "inspect/glyph_sheet.h"

#include <algorithm>

#include "inspect/label_fonts.h"

namespace dotmold {

namespace {

constexpr std::uint8_t kInk = 0;
constexpr std::uint8_t kPaper = 255;
constexpr std::uint8_t kGridLine = 200;
constexpr std::uint8_t kByteLine = 120;

int labelWidth(const std::vector<PixelGrid>& label) {
    int width = 0;
    for (const PixelGrid& glyph : label) width += glyph.width() * kLabelScale;
    return width;
}

// The 1 is the closing grid line. A 16-wide glyph at scale 10 needs 161 pixels, more than two
// 16-wide label glyphs (64); an 8-wide glyph at scale 2 needs 17, so a label of eight 8-wide
// glyphs (128) sets the width.
int tileWidth(const SheetEntry& entry, int scale) {
    return std::max(entry.glyph.width() * scale + 1, labelWidth(entry.label));
}

int tileHeight(const SheetEntry& entry, int scale) {
    return entry.glyph.height() * scale + 1 + kLabelGap + kLabelHeight;
}

void drawGlyph(GrayImage& image, const PixelGrid& glyph, const std::vector<std::uint8_t>& ink,
               int left, int top, int scale) {
    // The bounds are inclusive so that the closing line is drawn. At x = width * scale the
    // remainder is 0, so that pixel takes the grid branch and glyph.at is never asked for a column
    // past the last; the same holds for y. The scale is a divisor here and must not be 0.
    for (int y = 0; y <= glyph.height() * scale; ++y) {
        for (int x = 0; x <= glyph.width() * scale; ++x) {
            const bool gridX = x % scale == 0;
            const bool gridY = y % scale == 0;
            std::uint8_t shade;
            if (gridX || gridY) {
                const bool byteEdge =
                    (gridX && (x / scale) % 8 == 0) || (gridY && (y / scale) % 8 == 0);
                shade = byteEdge ? kByteLine : kGridLine;
            } else {
                const int column = x / scale, row = y / scale;
                if (ink.empty()) {
                    shade = glyph.at(column, row) ? kInk : kPaper;
                } else {
                    shade = static_cast<std::uint8_t>(
                        255 - ink[static_cast<std::size_t>(row) *
                                      static_cast<std::size_t>(glyph.width()) +
                                  static_cast<std::size_t>(column)]);
                }
            }
            image.at(left + x, top + y) = shade;
        }
    }
}

// Paints lit pixels alone and leaves the paper as it is. Dividing x and y by kLabelScale maps each
// 2 x 2 block of the picture back to one glyph pixel.
void drawLabel(GrayImage& image, const std::vector<PixelGrid>& label, int left, int top) {
    for (const PixelGrid& glyph : label) {
        for (int y = 0; y < glyph.height() * kLabelScale; ++y) {
            for (int x = 0; x < glyph.width() * kLabelScale; ++x) {
                if (glyph.at(x / kLabelScale, y / kLabelScale)) image.at(left + x, top + y) = kInk;
            }
        }
        left += glyph.width() * kLabelScale;
    }
}

struct Row {
    std::size_t begin;
    std::size_t end;
    int width;
    int height;
};

// Splits the entries into half-open ranges: 20 entries give [0, 16) and [16, 20). The gap is added
// before each tile but the first of its row, so a row's width has no gap at its end.
std::vector<Row> layoutRows(const std::vector<SheetEntry>& entries, int scale) {
    std::vector<Row> rows;
    for (std::size_t begin = 0; begin < entries.size(); begin += kGlyphsPerRow) {
        Row row{begin, std::min(entries.size(), begin + kGlyphsPerRow), 0, 0};
        for (std::size_t i = row.begin; i < row.end; ++i) {
            row.width += tileWidth(entries[i], scale) + (i > row.begin ? kSheetGap : 0);
            row.height = std::max(row.height, tileHeight(entries[i], scale));
        }
        rows.push_back(row);
    }
    return rows;
}

}  // namespace

SheetSize glyphSheetSize(const std::vector<SheetEntry>& entries, int scale) {
    SheetSize size;
    for (std::size_t begin = 0; begin < entries.size(); begin += kGlyphsPerRow) {
        // The glyph's own size is widened before it is multiplied by the scale; a product formed
        // in int could overflow before it reached these sums.
        std::int64_t width = 0;
        std::int64_t height = 0;
        for (std::size_t i = begin; i < std::min(entries.size(), begin + kGlyphsPerRow); ++i) {
            const SheetEntry& entry = entries[i];
            const std::int64_t glyphWidth = std::int64_t{entry.glyph.width()} * scale + 1;
            width += std::max<std::int64_t>(glyphWidth, labelWidth(entry.label)) +
                     (i > begin ? kSheetGap : 0);
            height = std::max<std::int64_t>(
                height, std::int64_t{entry.glyph.height()} * scale + 1 + kLabelGap + kLabelHeight);
        }
        size.width = std::max(size.width, width);
        // A row is at least the closing line, label gap and label height high, so a height above 0
        // means an earlier row exists and a gap is due. With no entries the result is the margins
        // alone, 16 x 16.
        size.height += height + (size.height > 0 ? kSheetGap : 0);
    }
    size.width += 2 * kSheetMargin;
    size.height += 2 * kSheetMargin;
    return size;
}

std::vector<SheetEntry> sheetEntries(const std::vector<ViewedGlyph>& glyphs,
                                     const LabelFonts& fonts) {
    std::vector<SheetEntry> entries;
    entries.reserve(glyphs.size());
    for (const ViewedGlyph& glyph : glyphs)
        entries.push_back({glyph.pixels, fonts.spell(glyph.label), glyph.ink});
    return entries;
}

GrayImage drawGlyphSheet(const std::vector<SheetEntry>& entries, int scale) {
    const std::vector<Row> rows = layoutRows(entries, scale);
    int width = 0;
    int height = 0;
    for (const Row& row : rows) {
        width = std::max(width, row.width);
        height += row.height + (height > 0 ? kSheetGap : 0);
    }
    // GrayImage does not check its indexes, so this size must cover each pixel painted below. It
    // starts as paper, which is why gaps, margins and label backgrounds need no drawing.
    GrayImage image(width + 2 * kSheetMargin, height + 2 * kSheetMargin, kPaper);
    int top = kSheetMargin;
    for (const Row& row : rows) {
        int left = kSheetMargin;
        for (std::size_t i = row.begin; i < row.end; ++i) {
            const SheetEntry& entry = entries[i];
            const int tile = tileWidth(entry, scale);
            const int glyphWidth = entry.glyph.width() * scale + 1;
            // Glyph and label are centred separately in the tile. A 17-pixel glyph in a 128-pixel
            // tile starts (128 - 17) / 2 = 55 pixels in, while a label as wide as the tile starts
            // at 0.
            drawGlyph(image, entry.glyph, entry.ink, left + (tile - glyphWidth) / 2, top, scale);
            drawLabel(image, entry.label, left + (tile - labelWidth(entry.label)) / 2,
                      top + entry.glyph.height() * scale + 1 + kLabelGap);
            left += tile + kSheetGap;
        }
        top += row.height + kSheetGap;
    }
    return image;
}

GrayImage drawGlyphSheet(const std::vector<ViewedGlyph>& glyphs, const LabelFonts& fonts,
                         int scale) {
    return drawGlyphSheet(sheetEntries(glyphs, fonts), scale);
}

}  // namespace dotmold
