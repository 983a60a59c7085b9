#include "engine/glyph_source.h"

#include <algorithm>
#include <cstdio>

#include "core/text_encoding.h"

namespace dotmold {

namespace {

PlacedGlyph placeInCell(char32_t character, const Ink& ink, const Placement& placement) {
    PlacedGlyph glyph{character, PixelGrid(placement.cell.width, placement.cell.height)};
    const int left = ink.left + placement.offsetX;
    const int top = ink.top + placement.offsetY;
    for (int y = 0; y < ink.pixels.height(); ++y) {
        for (int x = 0; x < ink.pixels.width(); ++x) {
            if (!ink.pixels.at(x, y)) continue;
            const int cx = left + x;
            const int cy = top + y;
            if (cx < 0 || cy < 0 || cx >= placement.cell.width || cy >= placement.cell.height) {
                glyph.clipped = true;
                continue;
            }
            glyph.pixels.set(cx, cy, true);
        }
    }
    return glyph;
}

PlacedGlyph placeProportional(char32_t character, const Ink& ink, const Placement& placement) {
    const int inkWidth = ink.pixels.width();
    const int wanted = inkWidth > 0 ? inkWidth + placement.spacing : std::max(1, ink.advance);
    const int width = std::clamp(wanted, 1, kMaxGlyphSide);
    PlacedGlyph glyph{character, PixelGrid(width, placement.cell.height)};
    const int top = ink.top + placement.offsetY;
    for (int y = 0; y < ink.pixels.height(); ++y) {
        for (int x = 0; x < inkWidth; ++x) {
            if (!ink.pixels.at(x, y)) continue;
            const int cy = top + y;
            if (x >= width || cy < 0 || cy >= placement.cell.height) {
                glyph.clipped = true;
                continue;
            }
            glyph.pixels.set(x, cy, true);
        }
    }
    return glyph;
}

std::string labelList(const std::vector<char32_t>& characters) {
    std::string list;
    for (char32_t character : characters) {
        list += (list.empty() ? "" : ", ") + characterLabel(character);
    }
    return list;
}

}  // namespace

Ink inkOf(const PixelGrid& drawing, int left, int top, int advance) {
    int first = drawing.width(), last = -1, high = drawing.height(), low = -1;
    for (int y = 0; y < drawing.height(); ++y) {
        for (int x = 0; x < drawing.width(); ++x) {
            if (!drawing.at(x, y)) continue;
            first = std::min(first, x);
            last = std::max(last, x);
            high = std::min(high, y);
            low = std::max(low, y);
        }
    }
    Ink ink;
    ink.advance = advance;
    if (last < 0) return ink;
    ink.pixels = PixelGrid(last - first + 1, low - high + 1);
    for (int y = high; y <= low; ++y) {
        for (int x = first; x <= last; ++x) {
            if (drawing.at(x, y)) ink.pixels.set(x - first, y - high, true);
        }
    }
    ink.left = left + first;
    ink.top = top + high;
    return ink;
}

PlacedGlyph placeInk(char32_t character, const Ink& ink, const Placement& placement) {
    return placement.proportional ? placeProportional(character, ink, placement)
                                  : placeInCell(character, ink, placement);
}

Expected<GlyphRun> renderText(GlyphSource& source, const std::vector<char32_t>& characters,
                              const Placement& placement, MissingGlyphs missing) {
    GlyphRun run;
    std::vector<char32_t> clipped;
    for (char32_t character : characters) {
        const std::optional<Ink> ink = source.ink(character);
        if (!ink) {
            if (missing == MissingGlyphs::Error) {
                return Expected<GlyphRun>::failure(
                    source.name() + " has no glyph for " + characterLabel(character) +
                    "; choose a font that has it, or give --missing blank");
            }
            run.warnings.push_back("no glyph for " + characterLabel(character) + " in " +
                                   source.name() + ": left blank");
            Ink blank;
            blank.advance = placement.cell.width;
            PlacedGlyph glyph = placeInk(character, blank, placement);
            glyph.missing = true;
            run.glyphs.push_back(std::move(glyph));
            continue;
        }
        run.glyphs.push_back(placeInk(character, *ink, placement));
        if (run.glyphs.back().clipped &&
            std::find(clipped.begin(), clipped.end(), character) == clipped.end()) {
            clipped.push_back(character);
        }
    }
    if (!clipped.empty()) {
        run.warnings.push_back("the ink of " + labelList(clipped) + " reaches outside the " +
                               cellSizeName(placement.cell) +
                               " cell and was cut off; --offset X,Y moves it");
    }
    return run;
}

Expected<ProportionalFont> renderProportional(GlyphSource& source,
                                              const std::vector<char32_t>& characters,
                                              MissingGlyphs missing) {
    ProportionalFont font;
    font.metrics = source.metrics();
    int above = 0;  // the glyphs' ink, above and below the baseline
    int below = 0;
    for (char32_t character : characters) {
        std::optional<FontGlyph> glyph = source.glyph(character);
        if (!glyph) {
            if (missing == MissingGlyphs::Error) {
                return Expected<ProportionalFont>::failure(
                    source.name() + " has no glyph for " + characterLabel(character) +
                    "; choose a font that has it, or give --missing blank");
            }
            font.warnings.push_back("no glyph for " + characterLabel(character) + " in " +
                                    source.name() + ": left blank");
            font.glyphs.push_back(ProportionalGlyph{character, FontGlyph{}, true});
            continue;
        }
        above = std::max(above, glyph->above());
        below = std::max(below, glyph->below());
        font.glyphs.push_back(ProportionalGlyph{character, std::move(*glyph), false});
    }
    font.metrics.ascent = std::max(font.metrics.ascent, above);
    font.metrics.descent = std::max(font.metrics.descent, below);
    font.metrics.lineHeight = std::max(font.metrics.lineHeight, above + below);
    return font;
}

Expected<std::vector<char32_t>> codePoints(std::string_view utf8) {
    if (const std::optional<std::size_t> bad = firstInvalidUtf8(utf8)) {
        return Expected<std::vector<char32_t>>::failure(
            "the text is not UTF-8 (byte " + std::to_string(*bad) + " begins no character)");
    }
    std::vector<char32_t> points;
    for (std::size_t i = 0; i < utf8.size();) {
        const std::size_t length = validUtf8SequenceAt(utf8, i);
        points.push_back(decodeUtf8(utf8.substr(i, length)));
        i += length;
    }
    return points;
}

std::string characterLabel(char32_t character) {
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(character));
    const bool control = character < 0x20 || (character >= 0x7F && character < 0xA0);
    if (control) return code;
    return "'" + utf8Of(character) + "' (" + code + ")";
}

}  // namespace dotmold
