/*
 * Turns a text request into glyphs, their bytes, byte maps, C text and notes. renderText runs a
 * job built by glyphsJob, moves its glyphs into a TextResult and derives the warnings, bytes and
 * byte maps from them. After a pixel edit, encodeGlyphs works on that same TextResult and rewrites
 * its bytes and texts; the byte maps stay, since they depend on size and layout, not on which
 * pixels are lit. Grey and one-bit glyphs take the same path, with greyPacking choosing the
 * encoding glyph by glyph. The screen functions draw from the finished glyphs alone.
 */
#include "ui/workbench/glyph_pipeline.h"

#include <algorithm>

#include "core/text_encoding.h"
#include "engine/glyph_arrays.h"
#include "engine/glyph_source.h"
#include "output/gfx_font.h"

namespace dotmold::workbench {

namespace {

Placement placementOf(const TextRequest& request) {
    Placement placement;
    placement.cell = request.size;
    placement.proportional = request.proportional;
    placement.offsetX = request.proportional ? 0 : request.offsetX;
    placement.offsetY = request.offsetY;
    placement.halfwidth = request.halfwidth;
    placement.overflow = request.overflow;
    return placement;
}

// Characters named in a note, the rest counted.
constexpr std::size_t kNamedCharacters = 10;

// The closing count is of all the characters, not of those left out: 12 characters give ten quoted
// names and then the number 12.
std::string namedList(const std::vector<std::string>& characters) {
    std::string list;
    for (std::size_t i = 0; i < characters.size() && i < kNamedCharacters; ++i) {
        list += "「" + characters[i] + "」";
    }
    if (characters.size() > kNamedCharacters) {
        list += "等 " + std::to_string(characters.size()) + " 个字";
    }
    return list;
}

std::string cellName(CellSize cell) {
    return std::to_string(cell.width) + "×" + std::to_string(cell.height);
}

// What the status line says of the glyphs: the characters the font lacks,
// how the fitting moved ink so that none is cut (the font drawn smaller,
// glyphs moved off the baseline), and those whose ink was cut off, with what
// to do.
std::vector<std::string> notesOf(const std::vector<WorkbenchGlyph>& glyphs, CellSize cell, int em,
                                 bool cellsWritten) {
    // One glyph can stand in several lists. Missing glyphs are noted for every format; the other
    // two lists speak of written cells and stay empty when cellsWritten is false, as for a GFX
    // font.
    std::vector<std::string> missing;
    std::vector<std::string> clipped;
    std::vector<std::string> moved;
    for (const WorkbenchGlyph& glyph : glyphs) {
        if (glyph.missing) missing.push_back(glyph.utf8);
        if (glyph.clipped && cellsWritten) clipped.push_back(glyph.utf8);
        if (glyph.moved && cellsWritten) moved.push_back(glyph.utf8);
    }
    std::vector<std::string> notes;
    if (!missing.empty()) {
        notes.push_back("字体里没有" + namedList(missing) + "，已留空：换一个有这些字的字体");
    }
    // For a cell 16 high, an em of 14 gives this note and an em of 16 does not. An em of 0, the
    // default in TextResult, gives none either.
    if (cellsWritten && em > 0 && em < cell.height) {
        notes.push_back("字体按 " + std::to_string(em) + " 像素画：按 " +
                        std::to_string(cell.height) + " 像素画时有字的笔画放不进 " +
                        cellName(cell) + " 的格子（选「裁切」则按 " + std::to_string(cell.height) +
                        " 像素画，裁掉超出的部分）");
    }
    if (!moved.empty()) {
        notes.push_back(namedList(moved) + "的笔画上下超出 " + cellName(cell) +
                        " 的格子，已单独移进格子，离开其他字的基线：放大尺寸可让它们留在基线上，"
                        "或选「裁切」裁掉超出的部分");
    }
    if (!clipped.empty()) {
        notes.push_back(namedList(clipped) + "的笔画超出 " + cellName(cell) +
                        " 的格子，已裁掉：用「偏移」把它移回格子里，或放大尺寸，"
                        "或选「不裁切」");
    }
    return notes;
}

// Copies the pixels rather than moving them, since the window's glyph keeps them for further
// edits.
PlacedGlyph placed(const WorkbenchGlyph& glyph) {
    PlacedGlyph out{glyph.character, glyph.pixels};
    out.missing = glyph.missing;
    out.clipped = glyph.clipped;
    return out;
}

// The header is written beside a source that declares its names itself, so
// that the C file stands alone whatever the header is saved as.
GlyphsWriting writingOf(const TextRequest& request) {
    GlyphsWriting writing;
    writing.format = request.format;
    writing.style = request.style;
    writing.render.prefix = request.name;
    if (request.format == GlyphsFormat::Arrays && output::styleHasHeader(request.style)) {
        writing.header = "glyphs.h";
    }
    return writing;
}

// The GFX font of the request, as glyphs --format gfx writes it.
Expected<std::string> gfxSource(const TextRequest& request, const PatchSet& patches,
                                const JobCallbacks& callbacks) {
    // A run of its own: here the job keeps the request's format and overflow, both of which
    // renderText overrides for the cells.
    Expected<GlyphsOutput> font = runGlyphsJob(glyphsJob(request, patches), callbacks);
    if (!font) return font.status();
    return std::move(font->text.source);
}

void takeText(GlyphsText text, TextResult& result) {
    result.source = std::move(text.source);
    // Without a header the field becomes empty, so one from an earlier run does not linger.
    result.header = text.header ? std::move(*text.header) : std::string();
}

// Why a fitted run failed, in Chinese: the glyphs the same run cuts when
// clipped, and the ways out. Any other failure is passed on as it is.
Status fitFailure(const GlyphsJob& fitted, Status failure, const JobCallbacks& callbacks) {
    // The job runs a second time just to collect the clipped flags; the texts it makes are
    // dropped.
    GlyphsJob clipped = fitted;
    clipped.placement.overflow = Overflow::Clip;
    Expected<GlyphsOutput> output = runGlyphsJob(clipped, callbacks);
    // A cancelled second run is reported as cancelled. If it fails in another way, the first
    // failure is the one returned.
    if (!output) return output.message() == kCancelled ? output.status() : failure;
    std::vector<std::string> cut;
    for (const PlacedGlyph& glyph : output->arrays.glyphs) {
        if (glyph.clipped) cut.push_back(utf8Of(glyph.character));
    }
    // With nothing cut, the ink was not the reason, so the first message stands.
    if (cut.empty()) return failure;
    const CellSize cell = fitted.placement.cell;
    return Status::failure(
        namedList(cut) + "的笔画放不进 " + std::to_string(cell.width) + "×" +
        std::to_string(cell.height) +
        " 的格子：放大尺寸、减小「偏移」或换一个字体，或选「裁切」裁掉超出的部分");
}

// The packing of grey glyphs in the layout; nothing for one-bit glyphs or a
// layout that does not pack grey (renderText refuses those).
std::optional<GreyRowPacking> greyPacking(const WorkbenchGlyph& glyph, const Layout& layout) {
    if (glyph.bpp <= 1) return std::nullopt;
    Expected<GreyRowPacking> packing = greyArraysPacking(layout, glyph.bpp);
    if (!packing) return std::nullopt;
    return *packing;
}

void encodeEach(const Layout& layout, TextResult& result) {
    // The image is rebuilt from nothing in glyph order, so a glyph's bytes start at the sum of the
    // sizes of those before it.
    result.image.clear();
    for (WorkbenchGlyph& glyph : result.glyphs) {
        const std::optional<GreyRowPacking> grey = greyPacking(glyph, layout);
        // Grey bytes come from the levels, one-bit bytes from the pixels.
        glyph.bytes =
            grey ? packGreyRows(glyph.levels, glyph.pixels.width(), glyph.pixels.height(), *grey)
                 : encodeGlyph(glyph.pixels, layout);
        result.image.insert(result.image.end(), glyph.bytes.begin(), glyph.bytes.end());
    }
}

// Why the settings cannot give grey arrays, in Chinese; nothing when they can.
std::optional<std::string> greyRefusal(const TextRequest& request) {
    if (request.bpp <= 1) return std::nullopt;
    // Asked before the layout, because no choice of layout makes a GFX font grey.
    if (request.format == GlyphsFormat::Gfx) {
        return "Adafruit GFX 字体每像素 1 位：把「每像素」选回 1 位，或换一种输出风格";
    }
    if (!greyArraysPacking(request.layout, request.bpp)) {
        return "灰度字模逐行排列，一个字节放几个像素：扫描选「逐行」、字长 8 位、阴码，"
               "不旋转、不镜像（位序顺向即 rows-msb，逆向即 rows-lsb）";
    }
    return std::nullopt;
}

// A note on the fixes kept for glyphs of the text, which grey leaves out.
std::optional<std::string> unusedFixes(const TextRequest& request, const PatchSet& patches,
                                       const std::vector<WorkbenchGlyph>& glyphs) {
    if (request.bpp <= 1) return std::nullopt;
    std::vector<std::string> fixed;
    for (const WorkbenchGlyph& glyph : glyphs) {
        if (patches.find(patchKey(request, glyph.character))) fixed.push_back(glyph.utf8);
    }
    if (fixed.empty()) return std::nullopt;
    return namedList(fixed) +
           "的像素修正只有亮和灭，灰度字模不用它们：把「每像素」选回 1 位即可用上";
}

}  // namespace

// Layout, offsets and style are not part of the key, so a fix stays in force when only those
// change. Another font or cell size has fixes of its own.
PatchKey patchKey(const TextRequest& request, char32_t character) {
    return PatchKey{request.font, request.size.width, request.size.height, character};
}

// The job holds a pointer to `patches`, not a copy, so the set must outlive every run of the job.
GlyphsJob glyphsJob(const TextRequest& request, const PatchSet& patches) {
    GlyphsJob job;
    job.font = request.font;
    job.placement = placementOf(request);
    job.layout = request.layout;
    job.missing = MissingGlyphs::Blank;
    job.text = request.text;
    // A fix lights or clears pixels: grey levels take none (glyphs refuses
    // --patch with --bpp).
    job.patches = request.bpp > 1 ? nullptr : &patches;
    job.writing = writingOf(request);
    job.writing.bpp = request.bpp;
    return job;
}

// Refusals that need no font come first, then the cells, then the GFX text if asked for, and last
// what is derived from result.glyphs. A failure at any stage returns its status and no partial
// result.
Expected<TextResult> renderText(const TextRequest& request, const PatchSet& patches,
                                const JobCallbacks& callbacks) {
    TextResult result;
    // Nothing but line breaks: an empty result, not the command line's error.
    if (request.text.find_first_not_of("\r\n") == std::string::npos) return result;
    if (const std::optional<std::string> refused = greyRefusal(request)) {
        return Expected<TextResult>::failure(*refused);
    }
    // The cells, shown and edited, are the arrays' whatever the format.
    GlyphsJob cells = glyphsJob(request, patches);
    cells.writing.format = GlyphsFormat::Arrays;
    // A GFX font is whole; its cells are only previewed, clipped as glyphs
    // --format gfx previews them.
    if (request.format == GlyphsFormat::Gfx) cells.placement.overflow = Overflow::Clip;
    Expected<GlyphsOutput> output = runGlyphsJob(cells, callbacks);
    // A cancelled run must not start the second run in fitFailure, and a job that clips has no
    // fitting to explain.
    if (!output && output.message() != kCancelled && cells.placement.overflow == Overflow::Fit) {
        return fitFailure(cells, output.status(), callbacks);
    }
    if (!output) return output.status();
    // The text made along with the cells is in arrays; the GFX font, which has no header, takes
    // its place.
    if (request.format == GlyphsFormat::Gfx) {
        Expected<std::string> source = gfxSource(request, patches, callbacks);
        if (!source) return source.status();
        output->text = GlyphsText{std::move(*source), std::nullopt};
    }
    const bool grey = output->arrays.grey.has_value();
    for (std::size_t k = 0; k < output->arrays.glyphs.size(); ++k) {
        PlacedGlyph& glyph = output->arrays.glyphs[k];
        WorkbenchGlyph shown;
        shown.character = glyph.character;
        shown.utf8 = utf8Of(glyph.character);
        // Fixes are not applied in grey, so a stored fix does not mark a grey glyph as patched.
        shown.patched = !grey && patches.find(patchKey(request, glyph.character)) != nullptr;
        // levels runs parallel to glyphs. The bound keeps a shorter list from being read past its
        // end; such a glyph keeps bpp 1 and empty levels.
        if (grey && k < output->arrays.levels.size()) {
            shown.bpp = output->arrays.grey->bpp;
            shown.levels = std::move(output->arrays.levels[k]);
        }
        shown.missing = glyph.missing;
        shown.clipped = glyph.clipped;
        shown.moved = glyph.moved;
        // The moves leave the job's arrays hollow, so code after the loop reads result.glyphs
        // instead; output's text and em are still whole.
        shown.pixels = std::move(glyph.pixels);
        result.glyphs.push_back(std::move(shown));
    }
    takeText(std::move(output->text), result);
    // A GFX font is whole: its glyphs are never cut off by the cell.
    result.em = output->em;
    result.warnings =
        notesOf(result.glyphs, request.size, result.em, request.format == GlyphsFormat::Arrays);
    if (const std::optional<std::string> note = unusedFixes(request, patches, result.glyphs)) {
        result.warnings.push_back(*note);
    }
    encodeEach(request.layout, result);
    addByteMaps(result, request.layout);
    return result;
}

std::string byteSummary(const TextResult& result, GlyphsFormat format) {
    const std::string characters = std::to_string(result.glyphs.size()) + " 个字符，";
    if (format == GlyphsFormat::Gfx) {
        // Read back from the C text, because the bytes in result.glyphs are those of the previewed
        // cells, not of the font. If the text cannot be read, the count of the cells below is
        // given instead.
        const Expected<output::GfxFont> font = output::readGfxFont(result.source);
        if (font) {
            // As a 32-bit compiler lays GFXglyph out: 8 bytes an entry.
            const std::size_t table = font->glyphs.size() * 8;
            // 95 glyphs make a table of 760 bytes; with a bitmap of 1000 bytes the total is 1760.
            return characters + "GFX 字体共 " + std::to_string(font->bitmap.size() + table) +
                   " 字节（位图 " + std::to_string(font->bitmap.size()) + " 字节，字形表 " +
                   std::to_string(font->glyphs.size()) + " 项共 " + std::to_string(table) +
                   " 字节）";
        }
    }
    std::size_t least = 0, most = 0;
    for (const WorkbenchGlyph& glyph : result.glyphs) {
        const std::size_t size = glyph.bytes.size();
        // A least of 0 stands for no size seen yet. Sizes 16, 32 and 16 end as least 16 and most
        // 32, shown as a range; no glyphs at all show a single 0.
        least = least == 0 ? size : std::min(least, size);
        most = std::max(most, size);
    }
    const std::string each =
        least == most ? std::to_string(most) : std::to_string(least) + "–" + std::to_string(most);
    return characters + "每字 " + each + " 字节，共 " + std::to_string(result.image.size()) +
           " 字节";
}

void addByteMaps(TextResult& result, const Layout& layout) {
    for (const WorkbenchGlyph& glyph : result.glyphs) {
        const int width = glyph.pixels.width();
        const int height = glyph.pixels.height();
        // A size that has a map is skipped, so glyphs of 8×16 and 16×16 give two maps however many
        // there are. Maps made for another layout would be kept as well: empty byteMaps before
        // calling with a new layout.
        if (!byteMapFor(result.byteMaps, width, height)) {
            const std::optional<GreyRowPacking> grey = greyPacking(glyph, layout);
            result.byteMaps.push_back(grey ? byteMapOf(width, height, *grey)
                                           : byteMapOf(width, height, layout));
        }
    }
}

// The pointer leads into `maps` and goes stale when that vector grows or goes away. Null means
// that the size has no map yet.
const ByteMap* byteMapFor(const std::vector<ByteMap>& maps, int width, int height) {
    for (const ByteMap& map : maps) {
        if (map.width == width && map.height == height) return &map;
    }
    return nullptr;
}

// The bytes and the image are replaced before any text is written, so after a failure they are
// already new while the source is still the old one and the header is empty. The warnings and byte
// maps are not touched.
Status encodeGlyphs(const TextRequest& request, const PatchSet& patches, TextResult& result) {
    encodeEach(request.layout, result);
    result.header.clear();
    // No glyphs, as after a text of line breaks only: the source is emptied to match, and this
    // counts as success.
    if (result.glyphs.empty()) {
        result.source.clear();
        return Status::success();
    }
    if (request.format == GlyphsFormat::Gfx) {
        // Runs with empty callbacks, so this call takes no cancellation from its caller.
        Expected<std::string> source = gfxSource(request, patches, {});
        if (!source) return source.status();
        result.source = std::move(*source);
        return Status::success();
    }
    GlyphArrays arrays{{}, request.layout, request.size, false, request.proportional};
    for (const WorkbenchGlyph& glyph : result.glyphs) {
        arrays.glyphs.push_back(placed(glyph));
        if (const std::optional<GreyRowPacking> grey = greyPacking(glyph, request.layout)) {
            // Set again for each grey glyph, the last one standing, so the glyphs must share one
            // bpp. The levels are added in step with arrays.glyphs, as both are matched by index.
            arrays.grey = *grey;
            arrays.levels.push_back(glyph.levels);
        }
    }
    Expected<GlyphsText> text = writeGlyphs(arrays, writingOf(request));
    if (!text) return text.status();
    takeText(std::move(*text), result);
    return Status::success();
}

namespace {

// A map of `width` x `height` pixels, none of them in a byte yet.
ByteMap unmappedBytes(int width, int height) {
    ByteMap map;
    map.width = width;
    map.height = height;
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    map.byteOf.assign(count, -1);
    map.bitOf.assign(count, -1);
    return map;
}

}  // namespace

// Encodes one picture for each pixel, 256 of them for a 16×16 glyph, and compares each with the
// blank one. Knowing nothing of the scan order, it follows whatever encodeBitmap does.
ByteMap byteMapOf(int width, int height, const Layout& layout) {
    ByteMap map = unmappedBytes(width, height);
    const PixelGrid blank(width, height);
    // A blank picture need not encode to zeros, as when lit pixels are 0 bits, so changes are
    // measured against it.
    const std::vector<std::uint8_t> base = encodeBitmap(blank, layout);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            PixelGrid one = blank;
            one.set(x, y, true);
            const std::vector<std::uint8_t> bytes = encodeBitmap(one, layout);
            for (std::size_t i = 0; i < bytes.size(); ++i) {
                // XOR leaves just the bit the pixel flipped, whichever way it flipped: 0xFF
                // against 0xEF gives 0x10, which is bit 4.
                const std::uint8_t changed = bytes[i] ^ base[i];
                if (changed == 0) continue;
                const std::size_t at = static_cast<std::size_t>(y * width + x);
                map.byteOf[at] = static_cast<int>(i);
                for (int bit = 0; bit < 8; ++bit) {
                    if (changed == (1u << bit)) map.bitOf[at] = bit;
                }
                // One pixel belongs to one byte, so the search ends at the first that differs.
                break;
            }
        }
    }
    return map;
}

// Without levels the answer is 0 or 1, whatever depth other glyphs have; drawGreyScreen scales
// such glyphs itself. The caller keeps x and y inside the glyph, as the index is not checked.
int WorkbenchGlyph::levelAt(int x, int y) const {
    if (levels.empty()) return pixels.at(x, y) ? 1 : 0;
    return levels[static_cast<std::size_t>(y) * static_cast<std::size_t>(pixels.width()) +
                  static_cast<std::size_t>(x)];
}

ByteMap byteMapOf(int width, int height, const GreyRowPacking& packing) {
    ByteMap map = unmappedBytes(width, height);
    // Each row starts on a new byte: 10 pixels of 2 bits are 20 bits, rounded up to 3 bytes.
    const int rowBytes = (width * packing.bpp + 7) / 8;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int bit = x * packing.bpp;
            // At 2 bits a pixel, x = 5 starts at bit 10 of its row, so in byte 1 at offset 2. Its
            // lowest bit is then 2 with lowFirst and 8 - 2 - 2 = 4 without. Depths of 2, 4 and 8
            // divide a byte evenly, so no pixel straddles two.
            const int shift = packing.lowFirst ? bit % 8 : 8 - packing.bpp - bit % 8;
            const std::size_t at = static_cast<std::size_t>(y * width + x);
            map.byteOf[at] = y * rowBytes + bit / 8;
            map.bitOf[at] = shift;
        }
    }
    return map;
}

namespace {

// Where each character of the text goes on the screen, as drawScreen says.
template <typename Draw>
void placeOnScreen(const std::u32string& text, const std::vector<WorkbenchGlyph>& glyphs, int width,
                   int height, int pageHeight, Draw draw) {
    const auto glyphOf = [&glyphs](char32_t c) -> const WorkbenchGlyph* {
        for (const WorkbenchGlyph& glyph : glyphs) {
            if (glyph.character == c) return &glyph;
        }
        return nullptr;
    };
    // All lines share the height of the tallest glyph. Starting from 1 keeps it above zero when
    // there are no glyphs.
    int lineHeight = 1;
    for (const WorkbenchGlyph& glyph : glyphs) {
        lineHeight = std::max(lineHeight, glyph.pixels.height());
    }
    const int page = std::max(pageHeight, 1);
    // Rounds up to whole pages: glyphs 12 high on pages of 8 give (12 + 7) / 8 * 8 = 16 rows a
    // line.
    lineHeight = (lineHeight + page - 1) / page * page;

    int left = 0;
    int top = 0;
    for (char32_t c : text) {
        if (c == U'\r') continue;
        if (c == U'\n') {
            left = 0;
            top += lineHeight;
            continue;
        }
        const WorkbenchGlyph* glyph = glyphOf(c);
        // A character without a glyph is passed over and takes up no width.
        if (!glyph) continue;
        const int advance = glyph->pixels.width();
        // On a screen 128 wide, the eighth glyph of 16 columns ends exactly at 128 and stays; the
        // ninth wraps. A glyph wider than the screen is drawn from column 0 and cut at the right,
        // since wrapping it would not help.
        if (left > 0 && left + advance > width) {
            left = 0;
            top += lineHeight;
        }
        // Later lines lie lower still, so nothing after this point can show.
        if (top >= height) break;
        for (int y = 0; y < glyph->pixels.height() && top + y < height; ++y) {
            for (int x = 0; x < advance && left + x < width; ++x) {
                draw(*glyph, x, y, left + x, top + y);
            }
        }
        left += advance;
    }
}

}  // namespace

// The callback sets lit pixels only; placeOnScreen has already kept the coordinates inside the
// screen.
PixelGrid drawScreen(const std::u32string& text, const std::vector<WorkbenchGlyph>& glyphs,
                     int width, int height, int pageHeight) {
    PixelGrid screen(width, height);
    placeOnScreen(text, glyphs, width, height, pageHeight,
                  [&screen](const WorkbenchGlyph& glyph, int x, int y, int left, int top) {
                      if (glyph.pixels.at(x, y)) screen.set(left, top, true);
                  });
    return screen;
}

GreyScreen drawGreyScreen(const std::u32string& text, const std::vector<WorkbenchGlyph>& glyphs,
                          int width, int height, int pageHeight, int bpp) {
    GreyScreen screen{width, height, bpp, {}};
    screen.levels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    // The highest level of the depth: 15 for 4 bits, 255 for 8.
    const int top = (1 << bpp) - 1;
    placeOnScreen(
        text, glyphs, width, height, pageHeight,
        [&](const WorkbenchGlyph& glyph, int x, int y, int left, int row) {
            // A one-bit glyph is raised to the top level here, because levelAt would give 1 for
            // its lit pixels, nearly dark at 4 or 8 bits. Grey levels are taken unscaled, so the
            // glyphs should have the screen's bpp.
            const int level =
                glyph.levels.empty() ? (glyph.pixels.at(x, y) ? top : 0) : glyph.levelAt(x, y);
            screen.levels[static_cast<std::size_t>(row) * static_cast<std::size_t>(width) +
                          static_cast<std::size_t>(left)] = static_cast<std::uint8_t>(level);
        });
    return screen;
}

}  // namespace dotmold::workbench
