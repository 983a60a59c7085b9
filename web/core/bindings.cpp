// The page's entry into the core: dotmold-cli's commands run in the module,
// on files the page has placed in the module's file system.
//
//   const core = await createDotmoldCore();
//   core.FS.writeFile("/fonts/a.ttf", bytes);
//   const result = core.run(["glyphs", "--font", "/fonts/a.ttf", "中"], "");
//   // result.status: 0, 1 or 2; result.out: Uint8Array; result.err: Uint8Array
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <sstream>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "cli/command_registry.h"
#include "cli/decode_command.h"
#include "cli/glyphs_command.h"
#include "cli/image_command.h"
#include "cli/scan_command.h"
#include "cli/show_command.h"
#include "core/hinting.h"
#include "core/layout.h"
#include "engine/displays.h"
#include "engine/grey_levels.h"
#include "inspect/grey_decoding.h"
#include "jobs/glyphs_job.h"
#include "page_pictures.h"
#include "patch/patch_file.h"
#include "picture/picture_header.h"
#include "picture/picture_limits.h"

namespace dotmold {

namespace {

// The directory the page keeps the application's font data files in.
constexpr const char* kApplicationDirectory = "/app";

const CommandRegistry& pageCommands() {
    static const CommandRegistry registry({
        commandEntry<ShowCommand, Links::HeavyLibraries>(),
        commandEntry<DecodeCommand, Links::HeavyLibraries>(),
        commandEntry<GlyphsCommand, Links::HeavyLibraries>(),
        commandEntry<ScanCommand, Links::HeavyLibraries>(),
        commandEntry<ImageCommand, Links::Pictures>(),
    });
    return registry;
}

emscripten::val bytesOf(const std::string& text) {
    const emscripten::val view = emscripten::val(emscripten::typed_memory_view(
        text.size(), reinterpret_cast<const unsigned char*>(text.data())));
    return emscripten::val::global("Uint8Array").new_(view);  // a copy the page keeps
}

emscripten::val run(const emscripten::val& arguments, const std::string& input) {
    const std::vector<std::string> words = emscripten::vecFromJSArray<std::string>(arguments);
    std::istringstream in(input);
    std::ostringstream out;
    std::ostringstream err;
    const DirectoryDefault directory = [] {
        return Expected<std::filesystem::path>(std::filesystem::path(kApplicationDirectory));
    };
    const int status = runCli(words, CliEnvironment{pageCommands(), in, out, err, directory, {}});
    emscripten::val result = emscripten::val::object();
    result.set("status", status);
    result.set("out", bytesOf(out.str()));
    result.set("err", bytesOf(err.str()));
    return result;
}

emscripten::val failure(const std::string& message) {
    emscripten::val result = emscripten::val::object();
    result.set("ok", false);
    result.set("message", message);
    return result;
}

emscripten::val gridBits(const PixelGrid& grid) {
    std::string bits(static_cast<std::size_t>(grid.width()) * grid.height(), '\0');
    for (int y = 0; y < grid.height(); ++y)
        for (int x = 0; x < grid.width(); ++x)
            bits[static_cast<std::size_t>(y) * grid.width() + x] = grid.at(x, y) ? 1 : 0;
    return bytesOf(bits);
}

Expected<PatchSet> patchesOf(const emscripten::val& settings) {
    if (!settings.hasOwnProperty("patch")) return PatchSet();
    const std::string text = settings["patch"].as<std::string>();
    if (text.empty()) return PatchSet();  // no fixes yet
    return parsePatch(text, "patch file");
}

template <typename Number>
emscripten::val typedArrayOf(const char* type, const std::vector<Number>& values) {
    const emscripten::val view =
        emscripten::val(emscripten::typed_memory_view(values.size(), values.data()));
    return emscripten::val::global(type).new_(view);  // a copy the page keeps
}

// The placed glyphs of the settings (font, width, height, text, proportional,
// offsetX, offsetY, missing "blank", patch: a patch file's text; overflow
// "clip", as the glyphs command takes it for --format gfx, else "fit"; bpp:
// 1, or 2, 4 or 8 for grey levels, as glyphs --bpp), placed by the glyphs
// command's rules (half-width cells for narrow characters, ink fitted into
// the cell), as a few flat arrays rather than an object a glyph (thousands of
// those cost more to make and to post than the glyphs cost to draw): {ok,
// bpp, characters, widths, heights, missing: one entry a glyph; pixels: a
// byte a pixel, 0 or 1 (in grey its level, 0 to 2^bpp - 1), row by row,
// glyph after glyph; bytes: the glyphs' records in `layout` (in grey packed
// row by row as the arrays are), one after another; warnings}. `progress` is
// called with the characters done and their count.
emscripten::val glyphs(const emscripten::val& settings, const emscripten::val& progress) {
    GlyphsJob job;
    job.font = settings["font"].as<std::string>();
    job.placement.cell = {settings["width"].as<int>(), settings["height"].as<int>()};
    job.placement.proportional = settings["proportional"].as<bool>();
    job.placement.halfwidth = HalfWidth::Auto;
    job.placement.overflow =
        settings.hasOwnProperty("overflow") && settings["overflow"].as<std::string>() == "clip"
            ? Overflow::Clip
            : Overflow::Fit;
    if (settings.hasOwnProperty("hinting")) {
        const std::string name = settings["hinting"].as<std::string>();
        const std::optional<Hinting> hinting = parseHinting(name);
        if (!hinting) return failure("--hinting '" + name + "': use " + kHintingChoices);
        job.hinting = *hinting;
    }
    if (settings.hasOwnProperty("bpp")) job.writing.bpp = settings["bpp"].as<int>();
    job.placement.offsetX = settings["offsetX"].as<int>();
    job.placement.offsetY = settings["offsetY"].as<int>();
    job.missing = settings["missing"].as<std::string>() == "blank" ? MissingGlyphs::Blank
                                                                   : MissingGlyphs::Error;
    job.text = settings["text"].as<std::string>();
    Expected<Layout> layout = parseLayout(settings["layout"].as<std::string>());
    if (!layout) return failure(layout.message());
    job.layout = *layout;
    Expected<PatchSet> patches = patchesOf(settings);
    if (!patches) return failure(patches.message());
    if (patches->size() > 0) job.patches = &*patches;  // grey glyphs take none
    JobCallbacks callbacks;
    if (!progress.isUndefined() && !progress.isNull()) {
        callbacks.progress = [&progress](int done, int total) { progress(done, total); };
    }
    Expected<GlyphsOutput> run = runGlyphsJob(job, callbacks);
    if (!run) return failure(run.message());
    const GlyphArrays& arrays = run->arrays;
    std::vector<std::uint32_t> characters;
    std::vector<std::uint16_t> widths;
    std::vector<std::uint16_t> heights;
    std::vector<std::uint8_t> missing;
    std::vector<std::uint8_t> pixels;
    std::vector<std::uint8_t> records;
    for (std::size_t k = 0; k < arrays.glyphs.size(); ++k) {
        const PlacedGlyph& glyph = arrays.glyphs[k];
        const PixelGrid& grid = glyph.pixels;
        characters.push_back(static_cast<std::uint32_t>(glyph.character));
        widths.push_back(static_cast<std::uint16_t>(grid.width()));
        heights.push_back(static_cast<std::uint16_t>(grid.height()));
        missing.push_back(glyph.missing ? 1 : 0);
        if (arrays.grey) {
            const std::vector<std::uint8_t>& levels = arrays.levels.at(k);
            pixels.insert(pixels.end(), levels.begin(), levels.end());
            const std::vector<std::uint8_t> bytes =
                packGreyRows(levels, grid.width(), grid.height(), *arrays.grey);
            records.insert(records.end(), bytes.begin(), bytes.end());
            continue;
        }
        for (int y = 0; y < grid.height(); ++y)
            for (int x = 0; x < grid.width(); ++x) pixels.push_back(grid.at(x, y) ? 1 : 0);
        const std::vector<std::uint8_t> bytes = encodeGlyph(grid, job.layout);
        records.insert(records.end(), bytes.begin(), bytes.end());
    }
    emscripten::val warnings = emscripten::val::array();
    for (const std::string& warning : run->warnings) warnings.call<void>("push", warning);
    emscripten::val result = emscripten::val::object();
    result.set("ok", true);
    result.set("bpp", arrays.grey ? arrays.grey->bpp : 1);
    result.set("characters", typedArrayOf("Uint32Array", characters));
    result.set("widths", typedArrayOf("Uint16Array", widths));
    result.set("heights", typedArrayOf("Uint16Array", heights));
    result.set("missing", typedArrayOf("Uint8Array", missing));
    result.set("pixels", typedArrayOf("Uint8Array", pixels));
    result.set("bytes", typedArrayOf("Uint8Array", records));
    result.set("warnings", warnings);
    return result;
}

// The patch file's text with one glyph's fix put in (pixels: 0 or 1 a byte,
// row by row) or, when `pixels` is null, taken out.
emscripten::val putFix(const emscripten::val& settings) {
    Expected<PatchSet> patches = patchesOf(settings);
    if (!patches) return failure(patches.message());
    const PatchKey key{settings["font"].as<std::string>(), settings["width"].as<int>(),
                       settings["height"].as<int>(),
                       static_cast<char32_t>(settings["character"].as<unsigned>())};
    const emscripten::val pixels = settings["pixels"];
    if (pixels.isNull()) {
        patches->erase(key);
    } else {
        const std::vector<std::uint8_t> bits =
            emscripten::convertJSArrayToNumberVector<std::uint8_t>(pixels);
        if (bits.size() != static_cast<std::size_t>(key.width) * key.height)
            return failure("the fix is not the cell's size");
        PixelGrid grid(key.width, key.height);
        for (int y = 0; y < key.height; ++y)
            for (int x = 0; x < key.width; ++x)
                grid.set(x, y, bits[static_cast<std::size_t>(y) * key.width + x] != 0);
        patches->put(key, std::move(grid));
    }
    emscripten::val result = emscripten::val::object();
    result.set("ok", true);
    result.set("patch", formatPatch(*patches));
    result.set("count", static_cast<unsigned>(patches->size()));
    return result;
}

// A layout string's parts, for the preview's byte boundaries.
emscripten::val layoutInfo(const std::string& text) {
    Expected<Layout> layout = parseLayout(text);
    if (!layout) return failure(layout.message());
    emscripten::val result = emscripten::val::object();
    result.set("ok", true);
    result.set("name", layoutName(*layout));
    result.set("scan", static_cast<int>(layout->scan));
    result.set("wordBits", layout->wordBits);
    return result;
}

// The display presets glyphs --display takes: {name, layout, pageHeight, why,
// bpp}, the one-bit ones, then the grey ones (bpp 4), whose layout is the row
// order of their packing.
emscripten::val displays() {
    emscripten::val list = emscripten::val::array();
    for (const DisplayPreset& preset : displayPresets()) {
        emscripten::val each = emscripten::val::object();
        each.set("name", std::string(preset.name));
        each.set("layout", layoutName(preset.layout));
        each.set("pageHeight", preset.pageHeight);
        each.set("why", std::string(preset.why));
        each.set("bpp", 1);
        list.call<void>("push", each);
    }
    for (const GreyDisplay& display : greyDisplays()) {
        emscripten::val each = emscripten::val::object();
        each.set("name", std::string(display.name));
        each.set("layout", std::string(display.packing.lowFirst ? "rows-lsb" : "rows-msb"));
        each.set("pageHeight", 1);
        each.set("why", std::string(display.note));
        each.set("bpp", display.packing.bpp);
        list.call<void>("push", each);
    }
    return list;
}

std::vector<std::uint8_t> bytesFrom(const emscripten::val& array) {
    return emscripten::convertJSArrayToNumberVector<std::uint8_t>(array);
}

// What a picture file's header declares, checked against the bounds before
// the browser decodes it: {ok, format, width, height} or {ok: false, message}.
emscripten::val pictureHeader(const emscripten::val& bytes, const std::string& name) {
    const std::vector<std::uint8_t> data = bytesFrom(bytes);
    const Expected<PictureHeader> header = readPictureHeader(data, name);
    if (!header) return failure(header.message());
    emscripten::val result = emscripten::val::object();
    result.set("ok", true);
    result.set("format", header->format);
    result.set("width", header->width);
    result.set("height", header->height);
    return result;
}

// The browser's decoded pixels (ImageData: R, G, B, A a pixel, row by row)
// handed over under the picture file's name, for the image command.
emscripten::val placeDecodedPicture(const std::string& path, int width, int height,
                                    const emscripten::val& rgba) {
    const std::vector<std::uint8_t> bytes = bytesFrom(rgba);
    if (width <= 0 || height <= 0 || static_cast<long long>(width) * height > kMaxPicturePixels ||
        bytes.size() != static_cast<std::size_t>(width) * height * 4)
        return failure(path + ": the decoded picture is not the size its header declares");
    RgbaPicture picture{width, height, {}};
    picture.pixels.resize(static_cast<std::size_t>(width) * height);
    for (std::size_t i = 0; i < picture.pixels.size(); ++i)
        picture.pixels[i] =
            makeArgb(bytes[4 * i], bytes[4 * i + 1], bytes[4 * i + 2], bytes[4 * i + 3]);
    placePagePicture(path, std::move(picture));
    emscripten::val result = emscripten::val::object();
    result.set("ok", true);
    return result;
}

// The pixels of width x height that `bytes` hold in the layout (0 or 1 a
// byte, row by row), as the display would show them; with bpp 2, 4 or 8 the
// grey levels (0 to 2^bpp - 1 a byte) of bytes packed row by row as the
// layout, rows-msb or rows-lsb, says.
emscripten::val decodePixels(const emscripten::val& bytes, int width, int height,
                             const std::string& layoutText, int bpp) {
    Expected<Layout> layout = parseLayout(layoutText);
    if (!layout) return failure(layout.message());
    const std::vector<std::uint8_t> data = bytesFrom(bytes);
    emscripten::val result = emscripten::val::object();
    if (bpp > 1) {
        const Expected<GreyRowPacking> packing = greyArraysPacking(*layout, bpp);
        if (!packing) return failure(packing.message());
        const Expected<GreyPixels> grey =
            unpackGrey(data, width, height, GreyPackingWord{packing->bpp, packing->lowFirst});
        if (!grey) return failure(grey.message());
        const int top = (1 << bpp) - 1;
        std::string levels(grey->ink.size(), '\0');
        for (std::size_t i = 0; i < levels.size(); ++i)
            levels[i] = static_cast<char>(grey->ink[i] * top / 255);  // ink is level * 255 / top
        result.set("ok", true);
        result.set("pixels", bytesOf(levels));
        return result;
    }
    Expected<PixelGrid> grid = decodeBitmap(data, width, height, *layout);
    if (!grid) return failure(grid.message());
    result.set("ok", true);
    result.set("pixels", gridBits(*grid));
    return result;
}

}  // namespace

}  // namespace dotmold

EMSCRIPTEN_BINDINGS(dotmold_core) {
    emscripten::function("run", &dotmold::run);
    emscripten::function("glyphs", &dotmold::glyphs);
    emscripten::function("putFix", &dotmold::putFix);
    emscripten::function("layoutInfo", &dotmold::layoutInfo);
    emscripten::function("displays", &dotmold::displays);
    emscripten::function("pictureHeader", &dotmold::pictureHeader);
    emscripten::function("placePicture", &dotmold::placeDecodedPicture);
    emscripten::function("decodePixels", &dotmold::decodePixels);
}
