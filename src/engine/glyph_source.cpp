/*
 * Turns characters into placed glyphs: a source draws each character's ink, the ink is set into a
 * cell or a box of its own width, and lit pixels that fall outside are cut and recorded. For a
 * run, drawAll collects the inks, fitRun places them and, with Overflow::Fit, retries at smaller
 * sizes, and withCutReported turns a remaining cut into a failure or a warning. placeText ends
 * before that last step, so its caller has to look at the run's cut list. renderProportional uses
 * no cell and keeps the font's own bearings and advances.
 */
#include "engine/glyph_source.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>

#include "core/text_encoding.h"

namespace dotmold {

namespace {

// The ink drawn into a cell of width x height with the box's top-left pixel at
// (left, top); what falls outside is cut off and marks the glyph clipped.
PlacedGlyph drawInCell(char32_t character, const Ink& ink, int width, int height, int left,
                       int top) {
    PlacedGlyph glyph{character, PixelGrid(width, height)};
    glyph.inkLeft = left;
    glyph.inkTop = top;
    const int inkWidth = ink.pixels.width();
    // Ink that lies wholly inside the cell is copied a row at a time, which relies on PixelGrid
    // keeping one byte a pixel. Both paths must give the same pixels; this one cannot clip.
    if (left >= 0 && top >= 0 && left + inkWidth <= width && top + ink.pixels.height() <= height) {
        for (int y = 0; y < ink.pixels.height() && inkWidth > 0; ++y) {
            std::memcpy(glyph.pixels.row(top + y) + left, ink.pixels.row(y),
                        static_cast<std::size_t>(inkWidth));
        }
        return glyph;
    }
    for (int y = 0; y < ink.pixels.height(); ++y) {
        for (int x = 0; x < ink.pixels.width(); ++x) {
            // Clear pixels are skipped before the bounds test, so an empty margin outside the cell
            // does not mark the glyph as clipped.
            if (!ink.pixels.at(x, y)) continue;
            const int cx = left + x;
            const int cy = top + y;
            if (cx < 0 || cy < 0 || cx >= width || cy >= height) {
                glyph.clipped = true;
                continue;
            }
            glyph.pixels.set(cx, cy, true);
        }
    }
    return glyph;
}

// Takes the full cell and the ink's own bearings. The half-width cells and the baseline shift
// belong to placeCharacter, so a glyph placed alone through placeInk gets neither.
PlacedGlyph placeInCell(char32_t character, const Ink& ink, const Placement& placement) {
    return drawInCell(character, ink, placement.cell.width, placement.cell.height,
                      ink.left + placement.offsetX, ink.top + placement.offsetY);
}

// The ink starts at column 0, so its left bearing and offsetX play no part; vertically it is
// placed as in a cell.
PlacedGlyph placeProportional(char32_t character, const Ink& ink, const Placement& placement) {
    const int inkWidth = ink.pixels.width();
    // Ink 7 columns wide with spacing 1 gives a glyph 8 wide. A glyph without ink takes its
    // advance instead, at least 1, so that a space still has columns.
    const int wanted = inkWidth > 0 ? inkWidth + placement.spacing : std::max(1, ink.advance);
    const int width = std::clamp(wanted, 1, kMaxGlyphSide);
    PlacedGlyph glyph{character, PixelGrid(width, placement.cell.height)};
    const int top = ink.top + placement.offsetY;
    glyph.inkTop = top;
    for (int y = 0; y < ink.pixels.height(); ++y) {
        for (int x = 0; x < inkWidth; ++x) {
            if (!ink.pixels.at(x, y)) continue;
            const int cy = top + y;
            // Columns can be cut too, when the spacing is negative or the width meets
            // kMaxGlyphSide: ink 10 wide with spacing -2 leaves 8 columns and loses the last two.
            if (x >= width || cy < 0 || cy >= placement.cell.height) {
                glyph.clipped = true;
                continue;
            }
            glyph.pixels.set(x, cy, true);
        }
    }
    return glyph;
}

// Names every entry, where characterList stops after a given number.
std::string labelList(const std::vector<char32_t>& characters) {
    std::string list;
    for (char32_t character : characters) {
        list += (list.empty() ? "" : ", ") + characterLabel(character);
    }
    return list;
}

// Half of a value rounded towards minus infinity, for centring.
int halfDown(int value) { return value >= 0 ? value / 2 : -((1 - value) / 2); }

// East Asian Width Na and H (Unicode's EastAsianWidth.txt).
struct CodeRange {
    char32_t first;
    char32_t last;
};
// Both ends of a range belong to it. The lookup scans the whole list, so the order of the ranges
// does not affect the result.
constexpr CodeRange kNarrowCharacters[] = {
    {0x0020, 0x007E}, {0x00A2, 0x00A3}, {0x00A5, 0x00A6}, {0x00AC, 0x00AC}, {0x00AF, 0x00AF},
    {0x20A9, 0x20A9}, {0x27E6, 0x27ED}, {0x2985, 0x2986}, {0xFF61, 0xFFBE}, {0xFFC2, 0xFFC7},
    {0xFFCA, 0xFFCF}, {0xFFD2, 0xFFD7}, {0xFFDA, 0xFFDC}, {0xFFE8, 0xFFEE},
};

// A character and the ink its source gives it (nothing: the source lacks it).
struct DrawnCharacter {
    char32_t character = 0;
    // An Ink without pixels is a different case: the source has the character, and it is blank, as
    // a space is.
    std::optional<Ink> ink;
};

// The inks of the characters, in order. A character the source lacks fails
// the run unless `missing` is Blank; then it is drawn as nothing and, when
// `warnings` is given, named there.
Expected<std::vector<DrawnCharacter>> drawAll(GlyphSource& source,
                                              const std::vector<char32_t>& characters,
                                              MissingGlyphs missing,
                                              std::vector<std::string>* warnings) {
    std::vector<DrawnCharacter> drawn;
    drawn.reserve(characters.size());
    for (char32_t character : characters) {
        std::optional<Ink> ink = source.ink(character);
        if (!ink && missing == MissingGlyphs::Error) {
            return Expected<std::vector<DrawnCharacter>>::failure(
                source.name() + " has no glyph for " + characterLabel(character) +
                "; choose a font that has it, or give --missing blank");
        }
        // fitRun's redraws at smaller sizes come here without a warnings list, because the first
        // drawing has already named the missing characters.
        if (!ink && warnings) {
            warnings->push_back("no glyph for " + characterLabel(character) + " in " +
                                source.name() + ": left blank");
        }
        drawn.push_back(DrawnCharacter{character, std::move(ink)});
    }
    return drawn;
}

// Rows the one baseline moves down (up when negative) so that the ink of the
// whole text lies in `height` rows; 0 when it does already, or cannot.
int fittingShift(const std::vector<DrawnCharacter>& drawn, int height) {
    int top = height;
    int bottom = 0;
    bool inked = false;
    for (const DrawnCharacter& character : drawn) {
        // Blank glyphs have no rows to keep inside the cell, so their position must not influence
        // the shift.
        if (!character.ink || character.ink->pixels.height() == 0) continue;
        inked = true;
        top = std::min(top, character.ink->top);
        bottom = std::max(bottom, character.ink->top + character.ink->pixels.height());
    }
    // Ink that spans no more than the cell can leave it at one edge only, so at most one shift
    // below applies. In 16 rows, ink from row -2 up to row 13 gives 2, and ink from row 3 up to
    // row 18 gives -2, the end row not included.
    if (!inked || bottom - top > height) return 0;
    if (top < 0) return -top;
    if (bottom > height) return height - bottom;
    return 0;
}

// Rows a glyph whose top row is at `top` moves so that its `rows` lie in
// `height` rows; 0 when they do, or cannot.
int nudgeInto(int top, int rows, int height) {
    // A glyph taller than the cell stays put, since moving it would only change which rows are
    // cut.
    if (rows == 0 || rows > height) return 0;
    if (top < 0) return -top;
    // With 8 rows from row 10 in a cell of 16, the result is -2 and the glyph ends on the last
    // row.
    if (top + rows > height) return height - (top + rows);
    return 0;
}

// How a run is placed: the one baseline's shift, and whether a glyph that
// leaves the cell on it may move on its own.
struct RunShift {
    int rows = 0;
    bool nudge = false;
};

PlacedGlyph placeCharacter(const DrawnCharacter& drawn, RunShift shift, const Placement& placement,
                           bool& nudged) {
    Ink ink = drawn.ink.value_or(Ink{});
    // A missing character has no advance of its own. In a proportional run this gives its blank
    // the width of the cell, where placeProportional would otherwise make it one column.
    if (!drawn.ink) ink.advance = cellWidthFor(drawn.character, placement);
    // The common shift comes first, because the nudge is measured from where the shifted baseline
    // puts the glyph.
    ink.top += shift.rows;
    nudged = false;
    if (shift.nudge) {
        // offsetY is not counted here; that holds because fittedRun asks for nudging only when
        // both offsets are zero.
        const int rows = nudgeInto(ink.top, ink.pixels.height(), placement.cell.height);
        ink.top += rows;
        nudged = rows != 0;
    }
    PlacedGlyph glyph;
    if (placement.proportional) {
        glyph = placeProportional(drawn.character, ink, placement);
    } else {
        const int full = placement.cell.width;
        int width = cellWidthFor(drawn.character, placement);
        // In a half cell the ink is centred and its left bearing ignored: ink 5 wide in 8 columns
        // starts at column 1. Ink 9 wide starts at -1, so with Overflow::Clip it loses its
        // leftmost column.
        int left = width == full ? ink.left : halfDown(width - ink.pixels.width());
        // With Overflow::Fit, ink too wide for the half cell gets the full cell and its own
        // bearing back, so one wide narrow character does not shrink the whole font.
        if (placement.overflow == Overflow::Fit && ink.pixels.width() > width) {
            width = full;
            left = ink.left;
        }
        glyph = drawInCell(drawn.character, ink, width, placement.cell.height,
                           left + placement.offsetX, ink.top + placement.offsetY);
    }
    glyph.missing = !drawn.ink;
    glyph.moved = nudged;
    return glyph;
}

// The drawn characters placed in their cells, the cut ones listed once each,
// and with `nudge` the ones moved off the baseline in `moved`.
GlyphRun placeAll(const std::vector<DrawnCharacter>& drawn, const Placement& placement, bool nudge,
                  std::vector<char32_t>& moved) {
    RunShift shift;
    // With Overflow::Clip the shift stays 0, and ink is cut where the font itself puts it.
    if (placement.overflow == Overflow::Fit) {
        shift.rows = fittingShift(drawn, placement.cell.height);
        shift.nudge = nudge;
    }
    GlyphRun run;
    run.em = placement.cell.height;
    moved.clear();
    for (const DrawnCharacter& character : drawn) {
        bool nudged = false;
        run.glyphs.push_back(placeCharacter(character, shift, placement, nudged));
        // run.glyphs keeps every occurrence, while these lists name a character once, in order of
        // first appearance, so that messages do not repeat it.
        const auto once = [&](std::vector<char32_t>& list) {
            if (std::find(list.begin(), list.end(), character.character) == list.end()) {
                list.push_back(character.character);
            }
        };
        if (run.glyphs.back().clipped) once(run.cut);
        if (nudged) once(moved);
    }
    return run;
}

// The rows of the whole text's ink, from the highest row of any glyph to the
// lowest.
int inkRows(const std::vector<DrawnCharacter>& drawn) {
    int top = 0, bottom = 0;
    bool inked = false;
    for (const DrawnCharacter& character : drawn) {
        if (!character.ink || character.ink->pixels.height() == 0) continue;
        const int low = character.ink->top + character.ink->pixels.height();
        // Starts from the first inked glyph rather than from the cell's edges, so the span is that
        // of the ink alone, wherever it lies.
        top = inked ? std::min(top, character.ink->top) : character.ink->top;
        bottom = inked ? std::max(bottom, low) : low;
        inked = true;
    }
    return bottom - top;
}

// The run placed so nothing is cut, if it can be at this size: on one
// baseline, else (without an --offset) with the glyphs that leave the cell
// moved into it on their own, named in a warning.
std::optional<GlyphRun> fittedRun(const std::vector<DrawnCharacter>& drawn,
                                  const Placement& placement, const std::string& source) {
    std::vector<char32_t> moved;
    GlyphRun run = placeAll(drawn, placement, false, moved);
    if (run.cut.empty()) return run;
    // With an offset given, the glyphs keep their common baseline instead of being moved one by
    // one, and the run counts as not fitting.
    if (placement.offsetX != 0 || placement.offsetY != 0) return std::nullopt;
    run = placeAll(drawn, placement, true, moved);
    // Nudging only moves glyphs up or down, so one that is too tall, or that leaves the cell
    // sideways, is still cut here.
    if (!run.cut.empty()) return std::nullopt;
    run.warnings.push_back(source + ": the ink of the text spans " +
                           std::to_string(inkRows(drawn)) + " rows, more than the " +
                           cellSizeName(placement.cell) +
                           " cell holds, so these glyphs move up or down into the cell, off the "
                           "others' baseline: " +
                           characterList(moved) +
                           " (a larger --size keeps them on it; --overflow clip cuts them "
                           "instead)");
    return run;
}

}  // namespace

std::optional<HalfWidth> parseHalfWidth(std::string_view name) {
    if (name == "off") return HalfWidth::Off;
    if (name == "auto") return HalfWidth::Auto;
    return std::nullopt;
}

std::optional<Overflow> parseOverflow(std::string_view name) {
    if (name == "clip") return Overflow::Clip;
    if (name == "fit") return Overflow::Fit;
    return std::nullopt;
}

bool isNarrowCharacter(char32_t character) {
    for (const CodeRange& range : kNarrowCharacters) {
        if (character >= range.first && character <= range.last) return true;
    }
    return false;
}

// Rounds up, so cells 15 and 16 wide both give a half cell of 8.
int halfCellWidth(CellSize cell) { return (cell.width + 1) / 2; }

// The one place that decides a glyph's width. placeCharacter recognises a half cell by comparing
// this result with the full width, so a cell one column wide, whose half is also 1, is treated as
// full.
int cellWidthFor(char32_t character, const Placement& placement) {
    const bool half = placement.halfwidth == HalfWidth::Auto && !placement.proportional &&
                      isNarrowCharacter(character);
    return half ? halfCellWidth(placement.cell) : placement.cell.width;
}

std::string characterList(const std::vector<char32_t>& characters, std::size_t shown) {
    std::string list;
    for (std::size_t k = 0; k < characters.size() && k < shown; ++k) {
        list += (list.empty() ? "" : ", ") + characterLabel(characters[k]);
    }
    // Five characters with `shown` at 3 end in "and 2 more".
    if (characters.size() > shown) {
        list += " and " + std::to_string(characters.size() - shown) + " more";
    }
    return list;
}

Ink inkOf(const PixelGrid& drawing, int left, int top, int advance) {
    // The bounds start inverted, so the first lit pixel sets all four, and `last` still at -1
    // after the loops means that nothing is lit.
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
    // A blank drawing keeps its advance, which placeProportional needs for the width of a space.
    if (last < 0) return ink;
    ink.pixels = PixelGrid(last - first + 1, low - high + 1);
    for (int y = high; y <= low; ++y) {
        for (int x = first; x <= last; ++x) {
            if (drawing.at(x, y)) ink.pixels.set(x - first, y - high, true);
        }
    }
    // Trimming the clear margin moves the box, so the margin is added to the bearings: with left 1
    // and the first lit column at 2, the ink starts at column 3.
    ink.left = left + first;
    ink.top = top + high;
    return ink;
}

PlacedGlyph placeInk(char32_t character, const Ink& ink, const Placement& placement) {
    return placement.proportional ? placeProportional(character, ink, placement)
                                  : placeInCell(character, ink, placement);
}

namespace {

using Redraw = std::function<Expected<std::vector<DrawnCharacter>>(GlyphSource& source)>;

// The drawn run placed by `placement`; with Overflow::Fit, when it does not
// fit, drawn again by `redraw` from the source at smaller sizes.
Expected<GlyphRun> fitRun(GlyphSource& source, const std::vector<DrawnCharacter>& drawn,
                          const Placement& placement, const Redraw& redraw,
                          std::vector<std::string> warnings) {
    // Moves `warnings` into the run, so it may run only once; each path below returns straight
    // after it. Warnings from the drawing come before those from the placement, and the name is
    // that of the original source even when a smaller one drew the glyphs.
    const auto finish = [&](GlyphRun run, int em) {
        run.em = em;
        run.source = source.name();
        warnings.insert(warnings.end(), std::make_move_iterator(run.warnings.begin()),
                        std::make_move_iterator(run.warnings.end()));
        run.warnings = std::move(warnings);
        return run;
    };
    const int height = placement.cell.height;
    std::vector<char32_t> moved;
    if (placement.overflow == Overflow::Clip) {
        return finish(placeAll(drawn, placement, false, moved), height);
    }
    if (std::optional<GlyphRun> run = fittedRun(drawn, placement, source.name())) {
        return finish(std::move(*run), height);
    }
    // The fallback: if no smaller size fits, this cut run at full size is returned and the caller
    // decides what the cut means.
    GlyphRun cut = placeAll(drawn, placement, false, moved);
    // The glyphs too large for the cell on their own, which make the font smaller.
    std::vector<char32_t> tooLarge;
    for (const DrawnCharacter& character : drawn) {
        if (character.ink && (character.ink->pixels.height() > height ||
                              character.ink->pixels.width() > placement.cell.width)) {
            tooLarge.push_back(character.character);
        }
    }
    // Goes down one pixel at a time, so the first size that fits is the largest. A cell 16 high
    // tries 15 to 8, and a cell 15 high tries 14 to 8.
    for (int em = height - 1; em >= (height + 1) / 2; --em) {
        const std::unique_ptr<GlyphSource> smaller = source.atEm(em);
        // Null means the source cannot draw at that size, as with a font of fixed size, and ends
        // the search.
        if (!smaller) break;
        Expected<std::vector<DrawnCharacter>> redrawn = redraw(*smaller);
        // A drawing error ends the run at once; only a run that does not fit goes on to the next
        // size.
        if (!redrawn) return redrawn.status();
        std::optional<GlyphRun> fitted = fittedRun(*redrawn, placement, source.name());
        if (!fitted) continue;
        // Put in front so that the reduced size is reported before any glyphs moved at that size.
        // When no glyph is too large on its own, the common baseline or an offset caused the cut,
        // and the message names the glyphs that were cut.
        fitted->warnings.insert(
            fitted->warnings.begin(),
            source.name() + ": the ink of " + characterList(tooLarge.empty() ? cut.cut : tooLarge) +
                " does not fit the " + cellSizeName(placement.cell) + " cell at " +
                std::to_string(height) + " px, so the font is drawn at " + std::to_string(em) +
                " px (--overflow clip keeps " + std::to_string(height) +
                " px and cuts the ink off)");
        return finish(std::move(*fitted), em);
    }
    return finish(std::move(cut), height);
}

// What renderText makes of a placed run that still cuts ink: a failure with
// Overflow::Fit, else a warning.
Expected<GlyphRun> withCutReported(Expected<GlyphRun> run, GlyphSource& source,
                                   const Placement& placement) {
    // Failures and uncut runs pass through unchanged.
    if (!run || run->cut.empty()) return run;
    if (placement.overflow == Overflow::Fit) {
        const bool moved = placement.offsetX != 0 || placement.offsetY != 0;
        // The smaller source is made only to choose the wording: null means that no other size
        // could have been tried.
        const std::string sizes =
            source.atEm(placement.cell.height - 1)
                ? " at any size down to " + std::to_string((placement.cell.height + 1) / 2) + " px"
                : ", which has glyphs of one size";
        return Expected<GlyphRun>::failure("the ink of " + characterList(run->cut) +
                                           " does not fit the " + cellSizeName(placement.cell) +
                                           " cell in " + source.name() +
                                           (moved ? " moved by --offset" : sizes) + "; give " +
                                           (moved ? "a smaller --offset" : "a larger --size") +
                                           ", or --overflow clip to cut it off");
    }
    run->warnings.push_back("the ink of " + labelList(run->cut) + " reaches outside the " +
                            cellSizeName(placement.cell) +
                            " cell and was cut off; --offset X,Y moves it");
    return run;
}

std::vector<DrawnCharacter> drawnOf(const std::vector<char32_t>& characters,
                                    std::vector<std::optional<Ink>> inks) {
    std::vector<DrawnCharacter> drawn;
    drawn.reserve(characters.size());
    for (std::size_t k = 0; k < characters.size(); ++k) {
        // Characters beyond the end of `inks` count as missing, and surplus inks are ignored.
        drawn.push_back(
            DrawnCharacter{characters[k], k < inks.size() ? std::move(inks[k]) : std::nullopt});
    }
    return drawn;
}

}  // namespace

Expected<GlyphRun> placeText(GlyphSource& source, const std::vector<char32_t>& characters,
                             const Placement& placement, MissingGlyphs missing) {
    std::vector<std::string> warnings;
    Expected<std::vector<DrawnCharacter>> drawn = drawAll(source, characters, missing, &warnings);
    if (!drawn) return drawn.status();
    return fitRun(
        source, *drawn, placement,
        [&](GlyphSource& smaller) {
            // Blank, because the first drawing has already applied the caller's rule for missing
            // glyphs; a gap at a smaller size must not fail a run that was accepted.
            return drawAll(smaller, characters, MissingGlyphs::Blank, nullptr);
        },
        std::move(warnings));
}

Expected<GlyphRun> renderText(GlyphSource& source, const std::vector<char32_t>& characters,
                              const Placement& placement, MissingGlyphs missing) {
    return withCutReported(placeText(source, characters, placement, missing), source, placement);
}

// As renderText, but `draw` supplies the inks, one for each character in order. It is called again
// for every smaller size tried, so it has to draw from the source it is handed. A character
// without ink is left blank here, with neither failure nor warning.
Expected<GlyphRun> renderDrawnText(GlyphSource& source, const std::vector<char32_t>& characters,
                                   const Placement& placement, const InkDrawer& draw) {
    const auto drawFrom = [&](GlyphSource& from) -> Expected<std::vector<DrawnCharacter>> {
        Expected<std::vector<std::optional<Ink>>> inks = draw(from);
        if (!inks) return inks.status();
        return drawnOf(characters, std::move(*inks));
    };
    Expected<std::vector<DrawnCharacter>> drawn = drawFrom(source);
    if (!drawn) return drawn.status();
    return withCutReported(fitRun(source, *drawn, placement, drawFrom, {}), source, placement);
}

// Builds grey levels from the plain glyph, so only the two extremes occur: with 4 bits a pixel,
// each level is 0 or 15. The levels are stored one to a byte, which limits bpp to 8.
std::optional<GreyGlyph> GlyphSource::greyGlyph(char32_t character, int bpp) {
    std::optional<FontGlyph> drawn = glyph(character);
    if (!drawn) return std::nullopt;
    const auto lit = static_cast<std::uint8_t>((1 << bpp) - 1);
    GreyGlyph grey{std::move(*drawn), {}};
    // Taken after the move, so it refers to the grid that the result now owns.
    const PixelGrid& ink = grey.glyph.ink;
    grey.levels.reserve(static_cast<std::size_t>(ink.width()) * ink.height());
    for (int y = 0; y < ink.height(); ++y) {
        for (int x = 0; x < ink.width(); ++x) grey.levels.push_back(ink.at(x, y) ? lit : 0);
    }
    return grey;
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
            // The missing glyph keeps its place in the list, so glyphs and characters stay matched
            // by index.
            font.glyphs.push_back(ProportionalGlyph{character, FontGlyph{}, true});
            continue;
        }
        above = std::max(above, glyph->above());
        below = std::max(below, glyph->below());
        font.glyphs.push_back(ProportionalGlyph{character, std::move(*glyph), false});
    }
    // The metrics only grow. A font with ascent 12, descent 4 and line height 16, whose ink
    // reaches 14 above and 3 below the baseline, ends with 14, 4 and 17, so the line height can be
    // less than ascent plus descent.
    font.metrics.ascent = std::max(font.metrics.ascent, above);
    font.metrics.descent = std::max(font.metrics.descent, below);
    font.metrics.lineHeight = std::max(font.metrics.lineHeight, above + below);
    return font;
}

Expected<std::vector<char32_t>> codePoints(std::string_view utf8) {
    // The whole text is checked before any decoding. The loop below depends on it: an invalid byte
    // would give length 0, and the index would never advance.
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
    // Control characters, 0x00 to 0x1F and 0x7F to 0x9F, are named by code alone, since printing
    // them raw could upset the line or the terminal.
    const bool control = character < 0x20 || (character >= 0x7F && character < 0xA0);
    if (control) return code;
    return "'" + utf8Of(character) + "' (" + code + ")";
}

}  // namespace dotmold
