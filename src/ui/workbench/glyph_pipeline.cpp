#include "ui/workbench/glyph_pipeline.h"

#include <algorithm>

#include "fonts/font_source.h"
#include "engine/glyph_arrays.h"
#include "engine/glyph_source.h"
#include "jobs/glyphs_job.h"
#include "output/glyph_models.h"
#include "patch/apply_patches.h"

namespace dotmold::workbench {

namespace {

// Characters rendered between two progress reports.
constexpr std::size_t kBatch = 32;

Placement placementOf(const TextRequest& request) {
    Placement placement;
    placement.cell = request.size;
    placement.proportional = request.proportional;
    return placement;
}

PlacedGlyph placed(const WorkbenchGlyph& glyph) {
    PlacedGlyph out{glyph.character, glyph.pixels};
    out.missing = glyph.missing;
    out.clipped = glyph.clipped;
    return out;
}

}  // namespace

PatchKey patchKey(const TextRequest& request, char32_t character) {
    return PatchKey{request.font, request.size.width, request.size.height, character};
}

Expected<TextResult> renderText(const TextRequest& request, const PatchSet& patches,
                                const Progress& progress) {
    Expected<std::vector<char32_t>> points = codePoints(request.text);
    if (!points) return points.status();
    const std::vector<char32_t> characters = distinctCharacters(*points);
    TextResult result;
    if (characters.empty()) return result;
    Expected<std::unique_ptr<GlyphSource>> source = openGlyphSource(request.font, request.size);
    if (!source) return source.status();
    const Placement placement = placementOf(request);
    for (std::size_t first = 0; first < characters.size(); first += kBatch) {
        const std::vector<char32_t> batch(
            characters.begin() + static_cast<std::ptrdiff_t>(first),
            characters.begin() +
                static_cast<std::ptrdiff_t>(std::min(first + kBatch, characters.size())));
        Expected<GlyphRun> run =
            dotmold::renderText(**source, batch, placement, MissingGlyphs::Blank);
        if (!run) return run.status();
        applyPatches(patches, request.font, placement, run->glyphs);
        for (PlacedGlyph& glyph : run->glyphs) {
            WorkbenchGlyph shown;
            shown.character = glyph.character;
            shown.utf8 = utf8Of(glyph.character);
            shown.patched = patches.find(patchKey(request, glyph.character)) != nullptr;
            shown.missing = glyph.missing;
            shown.clipped = glyph.clipped;
            shown.pixels = std::move(glyph.pixels);
            result.glyphs.push_back(std::move(shown));
        }
        result.warnings.insert(result.warnings.end(), run->warnings.begin(), run->warnings.end());
        const int done = static_cast<int>(result.glyphs.size());
        if (progress && !progress(done, static_cast<int>(characters.size()))) {
            return Expected<TextResult>::failure(kCancelled);
        }
    }
    if (Status encoded = encodeGlyphs(request, result); !encoded.ok()) return encoded;
    addByteMaps(result, request.layout);
    return result;
}

void addByteMaps(TextResult& result, const Layout& layout) {
    for (const WorkbenchGlyph& glyph : result.glyphs) {
        const int width = glyph.pixels.width();
        const int height = glyph.pixels.height();
        if (!byteMapFor(result.byteMaps, width, height)) {
            result.byteMaps.push_back(byteMapOf(width, height, layout));
        }
    }
}

const ByteMap* byteMapFor(const std::vector<ByteMap>& maps, int width, int height) {
    for (const ByteMap& map : maps) {
        if (map.width == width && map.height == height) return &map;
    }
    return nullptr;
}

Status encodeGlyphs(const TextRequest& request, TextResult& result) {
    result.image.clear();
    result.header.clear();
    GlyphArrays arrays{{}, request.layout, request.size, false, request.proportional};
    for (WorkbenchGlyph& glyph : result.glyphs) {
        glyph.bytes = encodeGlyph(glyph.pixels, request.layout);
        result.image.insert(result.image.end(), glyph.bytes.begin(), glyph.bytes.end());
        arrays.glyphs.push_back(placed(glyph));
    }
    if (result.glyphs.empty()) {
        result.source.clear();
        return Status::success();
    }
    if (request.style == output::Style::Keil) {
        result.source = writeGlyphArrays(arrays);
        return Status::success();
    }
    output::RenderOptions options;
    options.prefix = request.name;
    const output::SourceModel model = output::glyphArraysModel(arrays);
    Expected<std::string> source = output::renderSource(model, request.style, options);
    if (!source) return source.status();
    result.source = std::move(*source);
    if (output::styleHasHeader(request.style)) {
        options.headerInclude = "glyphs.h";
        Expected<std::string> header = output::renderHeader(model, request.style, options);
        if (!header) return header.status();
        result.header = std::move(*header);
    }
    return Status::success();
}

ByteMap byteMapOf(int width, int height, const Layout& layout) {
    ByteMap map;
    map.width = width;
    map.height = height;
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    map.byteOf.assign(count, -1);
    map.bitOf.assign(count, -1);
    const PixelGrid blank(width, height);
    const std::vector<std::uint8_t> base = encodeBitmap(blank, layout);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            PixelGrid one = blank;
            one.set(x, y, true);
            const std::vector<std::uint8_t> bytes = encodeBitmap(one, layout);
            for (std::size_t i = 0; i < bytes.size(); ++i) {
                const std::uint8_t changed = bytes[i] ^ base[i];
                if (changed == 0) continue;
                const std::size_t at = static_cast<std::size_t>(y * width + x);
                map.byteOf[at] = static_cast<int>(i);
                for (int bit = 0; bit < 8; ++bit) {
                    if (changed == (1u << bit)) map.bitOf[at] = bit;
                }
                break;
            }
        }
    }
    return map;
}

PixelGrid drawScreen(const std::u32string& text, const std::vector<WorkbenchGlyph>& glyphs,
                     int width, int height, int pageHeight) {
    PixelGrid screen(width, height);
    const auto glyphOf = [&glyphs](char32_t c) -> const WorkbenchGlyph* {
        for (const WorkbenchGlyph& glyph : glyphs) {
            if (glyph.character == c) return &glyph;
        }
        return nullptr;
    };
    int lineHeight = 1;
    for (const WorkbenchGlyph& glyph : glyphs) {
        lineHeight = std::max(lineHeight, glyph.pixels.height());
    }
    const int page = std::max(pageHeight, 1);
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
        if (!glyph) continue;
        const int advance = glyph->pixels.width();
        if (left > 0 && left + advance > width) {
            left = 0;
            top += lineHeight;
        }
        if (top >= height) break;
        for (int y = 0; y < glyph->pixels.height() && top + y < height; ++y) {
            for (int x = 0; x < advance && left + x < width; ++x) {
                if (glyph->pixels.at(x, y)) screen.set(left + x, top + y, true);
            }
        }
        left += advance;
    }
    return screen;
}

}  // namespace dotmold::workbench
