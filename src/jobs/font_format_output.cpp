/*
 * Builds a whole proportional font from a glyph source and writes it in one of several font
 * formats. Rendering sorts the characters, draws them as grey glyphs on one or more threads, lays
 * pixel fixes over the results and converts each into the output's pen coordinates, widening the
 * font's ascent and descent on the way. Writing is a separate step that needs only the finished
 * font and the options. Drawing threads share a batch counter and a stop flag, and all are joined
 * before any result is read.
 */
#include "jobs/font_format_output.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <thread>

#include "core/counted.h"
#include "fonts/font_source.h"
#include "output/bdf_font.h"
#include "output/u8g2_font.h"
#include "patch/proportional_fixes.h"

namespace dotmold {

namespace {

// A cell width of zero or less gives a square cell of the pixel size.
CellSize cellOf(const FontFormatRequest& request) {
    return CellSize{request.cellWidth > 0 ? request.cellWidth : request.pixelSize,
                    request.pixelSize};
}

// Glyphs a thread takes at a time, and at least a thread's share of a set
// before another thread is worth its start (a face of its own).
constexpr std::size_t kGlyphsATask = 16;
constexpr std::size_t kGlyphsAThread = 256;

// A count asked for is taken as given; the size of the set and the source's ability to draw in
// parallel matter only when it is 0.
unsigned drawingThreads(const GlyphSource& source, std::size_t count, unsigned asked) {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    return 1;  // the page's module is built without threads
#endif
    if (asked > 0) return asked;
    if (!source.copiesDrawInParallel()) return 1;
    // 1000 glyphs give 1000 / 256 = 3 threads at most, and fewer than 512 stay on one.
    // hardware_concurrency may return 0 when the number is unknown, hence the floor of 1.
    const std::size_t worth = std::max<std::size_t>(1, count / kGlyphsAThread);
    return static_cast<unsigned>(
        std::min<std::size_t>(worth, std::max(1U, std::thread::hardware_concurrency())));
}

// Each code's grey glyph, in order. The calling thread draws from the source
// itself and asks `watch`; each further thread from a copy of the source, as
// its glyphs are drawn alike. Fails where a copy cannot be opened or `watch`
// says stop.
Expected<std::vector<std::optional<GreyGlyph>>> drawGreyGlyphs(GlyphSource& source,
                                                               const std::vector<char32_t>& codes,
                                                               int bpp, unsigned threads,
                                                               const DrawWatch& watch) {
    using Drawn = Expected<std::vector<std::optional<GreyGlyph>>>;
    // Sized up front so that threads can write without a lock: each slot belongs to one batch, and
    // the vector never grows while they run.
    std::vector<std::optional<GreyGlyph>> drawn(codes.size());
    std::atomic<std::size_t> next{0};
    std::atomic<std::size_t> done{0};
    std::atomic<bool> stop{false};
    const auto drawFrom = [&](GlyphSource& drawing, bool watching) {
        while (!stop.load()) {
            // The atomic add claims a batch for one thread alone. With 40 codes the claims start
            // at 0, 16 and 32, the last cut to 8 glyphs; a claim at 48 ends the loop.
            const std::size_t first = next.fetch_add(kGlyphsATask);
            if (first >= codes.size()) break;
            const std::size_t last = std::min(first + kGlyphsATask, codes.size());
            for (std::size_t k = first; k < last; ++k) drawn[k] = drawing.greyGlyph(codes[k], bpp);
            done.fetch_add(last - first);
            // Other threads see the flag before their next batch, so a stop takes effect once the
            // batches in hand are finished. A refusal after the last batch still counts as
            // cancelled.
            if (watching && watch && !watch(done.load(), codes.size())) stop = true;
        }
    };
    // One slot a thread, so failures need no lock. Slot 0 belongs to the calling thread, which
    // opens no copy, and stays a success.
    std::vector<Status> opened(threads, Status::success());
    std::vector<std::thread> workers;
    for (unsigned i = 1; i < threads; ++i) {
        // The index is captured by value because the loop goes on changing it; everything else is
        // by reference, which holds because the workers are joined before this function returns.
        workers.emplace_back([&, i] {
            Expected<std::unique_ptr<GlyphSource>> copy = source.copy();
            if (!copy) {
                opened[i] = copy.status();
                return;
            }
            drawFrom(**copy, false);
        });
    }
    drawFrom(source, true);
    for (std::thread& worker : workers) worker.join();
    // Checked before the copies' failures, so a stopped run reports kCancelled even if a copy also
    // failed to open.
    if (stop.load()) return Drawn::failure(kCancelled);
    for (const Status& status : opened) {
        if (!status.ok()) return status;
    }
    return drawn;
}

// A glyph in the font formats' terms (pen coordinates as in BDF).
output::FontGlyph fontGlyphOf(char32_t code, GreyGlyph&& drawn) {
    output::FontGlyph glyph;
    glyph.code = code;
    glyph.width = drawn.glyph.ink.width();
    glyph.height = drawn.glyph.ink.height();
    // A glyph without ink, such as a space, gets zero offsets and no levels but keeps its advance.
    // With ink, bearingY 12 and height 15 put the bottom at -3, three pixels below the baseline.
    glyph.left = glyph.height > 0 ? drawn.glyph.bearingX : 0;
    glyph.bottom = glyph.height > 0 ? drawn.glyph.bearingY - glyph.height : 0;
    glyph.advance = drawn.glyph.advance;
    glyph.advance16 = drawn.glyph.advance16;
    if (glyph.height > 0) glyph.levels = std::move(drawn.levels);
    return glyph;
}

// A fix's glyph: every lit pixel at the top level.
GreyGlyph greyOfFix(FontGlyph fixed, int bpp) {
    // The glyph is moved in first and its ink read from the new place, since the parameter no
    // longer holds it. Levels go row by row, one a pixel.
    GreyGlyph grey{std::move(fixed), {}};
    const PixelGrid& ink = grey.glyph.ink;
    for (int y = 0; y < ink.height(); ++y) {
        for (int x = 0; x < ink.width(); ++x) {
            grey.levels.push_back(ink.at(x, y) ? static_cast<std::uint8_t>(output::maxLevel(bpp))
                                               : 0);
        }
    }
    return grey;
}

// Lowercases letters and turns each run of other characters into one underscore, with none at
// either end: "DejaVu  Sans (Mono)" becomes "dejavu_sans_mono". Text without a letter or digit
// gives an empty word.
std::string cWord(std::string text) {
    std::string word;
    for (char c : text) {
        // std::isalnum is undefined for negative values, which a plain char can hold for bytes
        // above 0x7F.
        const auto u = static_cast<unsigned char>(c);
        if (std::isalnum(u)) {
            word += static_cast<char>(std::tolower(u));
        } else if (!word.empty() && word.back() != '_') {
            word += '_';
        }
    }
    while (!word.empty() && word.back() == '_') word.pop_back();
    return word;
}

}  // namespace

// The match is exact and case-sensitive. The names must stay in step with those of fontFormatName.
std::optional<FontFormat> parseFontFormat(std::string_view name) {
    if (name == "u8g2") return FontFormat::U8g2;
    if (name == "lvgl") return FontFormat::Lvgl;
    if (name == "lvgl-bin") return FontFormat::LvglBinary;
    if (name == "bdf") return FontFormat::Bdf;
    return std::nullopt;
}

std::string_view fontFormatName(FontFormat format) {
    switch (format) {
        case FontFormat::U8g2:
            return "u8g2";
        case FontFormat::Lvgl:
            return "lvgl";
        case FontFormat::LvglBinary:
            return "lvgl-bin";
        case FontFormat::Bdf:
            return "bdf";
    }
    // Reached only by a value outside the enumerators.
    return {};
}

Expected<output::BitmapFont> renderBitmapFont(GlyphSource& source, const FontFormatRequest& request,
                                              ProportionalFixes& fixes,
                                              std::vector<std::string>& warnings,
                                              const DrawWatch& watch) {
    const FontMetrics metrics = source.metrics();
    output::BitmapFont font;
    font.family = source.family();
    font.pixelSize = request.pixelSize;
    font.ascent = metrics.ascent;
    font.descent = metrics.descent;
    font.bpp = request.bpp;
    // Sorting and dropping duplicates gives the ascending order the font is built in, and lets
    // drawn glyph k be matched with codes[k] below.
    std::vector<char32_t> codes = request.characters;
    std::sort(codes.begin(), codes.end());
    codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
    Expected<std::vector<std::optional<GreyGlyph>>> glyphs = drawGreyGlyphs(
        source, codes, request.bpp, drawingThreads(source, codes.size(), request.threads), watch);
    if (!glyphs) return glyphs.status();
    std::vector<std::string> missing;
    for (std::size_t k = 0; k < codes.size(); ++k) {
        const char32_t code = codes[k];
        std::optional<GreyGlyph>& drawn = (*glyphs)[k];
        if (!drawn) {
            // Under Error a character the font lacks fails here, before the fixes are consulted,
            // so a fix does not stand in for it.
            if (request.missing == MissingGlyphs::Error) {
                return Expected<output::BitmapFont>::failure(source.name() + " has no glyph of " +
                                                             characterLabel(code) + "; " +
                                                             request.missingWayOut);
            }
            if (!fixes.has(code)) {
                missing.push_back(characterLabel(code));
                continue;
            }
        }
        // A fix replaces the drawn glyph or fills an empty one. The dereference below relies on
        // fixed() giving a glyph whenever has() said yes.
        if (std::optional<FontGlyph> fixed = fixes.fixed(code)) {
            drawn = greyOfFix(std::move(*fixed), request.bpp);
        }
        output::FontGlyph glyph = fontGlyphOf(code, std::move(*drawn));
        // Glyphs without ink have no extent to hold. A bottom of -4 raises a descent of 3 to 4;
        // the metrics never shrink.
        if (glyph.height > 0) {
            font.ascent = std::max(font.ascent, glyph.top());
            font.descent = std::max(font.descent, -glyph.bottom);
        }
        font.glyphs.push_back(std::move(glyph));
    }
    // One warning names all the characters left out, in code order.
    if (!missing.empty()) {
        std::string line = source.name() + " has no glyph of";
        for (const std::string& label : missing) line += " " + label;
        warnings.push_back(line + "; left out of the font");
    }
    return font;
}

Expected<output::BitmapFont> renderBitmapFont(const FontFormatRequest& request,
                                              std::vector<std::string>& warnings) {
    Expected<std::unique_ptr<GlyphSource>> source =
        openGlyphSource(request.font, cellOf(request), request.hinting);
    if (!source) return source.status();
    // The fixes are looked up with the same font and cell the source was opened with.
    ProportionalFixes fixes(request.patches, request.font, cellOf(request), **source);
    return renderBitmapFont(**source, request, fixes, warnings);
}

// The prefix also keeps the name a valid C identifier when the family starts with a digit. Every
// format but u8g2 gets the LVGL prefix.
std::string defaultFontName(FontFormat format, const output::BitmapFont& font) {
    std::string family = cWord(font.family);
    if (family.empty()) family = "dotmold";
    const std::string size = std::to_string(font.pixelSize);
    return (format == FontFormat::U8g2 ? "u8g2_font_" : "lv_font_") + family + "_" + size;
}

Expected<std::string> writeFontFormat(const output::BitmapFont& font, FontFormat format,
                                      const FontFormatOptions& options) {
    const std::string name = options.name.empty() ? defaultFontName(format, font) : options.name;
    // This description and the name go into the two C source formats only; the binary and BDF
    // branches use neither.
    const std::string about =
        "dotmold " + std::string(fontFormatName(format)) +
        " font: " + (font.family.empty() ? std::string("glyphs") : font.family) + ", " +
        std::to_string(font.pixelSize) + " pixels, " + counted(font.glyphs.size(), "glyph") + ", " +
        counted(static_cast<std::uint64_t>(font.bpp), "bit") + " a pixel";
    switch (format) {
        case FontFormat::U8g2: {
            Expected<std::vector<std::uint8_t>> bytes = output::encodeU8g2Font(font);
            if (!bytes) return bytes.status();
            output::RenderOptions render;
            render.fileLocal = options.fileLocal;
            return output::renderU8g2Source(*bytes, name, {about}, render);
        }
        case FontFormat::Lvgl:
            return output::renderLvglSource(
                font, {name,
                       options.lvgl,
                       {about, "for LVGL " + std::to_string(static_cast<int>(options.lvgl))},
                       options.lvglCompression});
        case FontFormat::LvglBinary: {
            Expected<std::vector<std::uint8_t>> bytes =
                output::encodeLvglBinary(font, options.lvglCompression, options.lvglNeedsLarge);
            if (!bytes) return bytes.status();
            // The string is a byte container here and may hold zero bytes, so it must be written
            // by its size, not as a C string.
            return std::string(bytes->begin(), bytes->end());
        }
        case FontFormat::Bdf:
            return output::renderBdfFont(font);
    }
    return Expected<std::string>::failure("unknown format");
}

}  // namespace dotmold
