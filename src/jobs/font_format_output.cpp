#include "jobs/font_format_output.h"

#include <algorithm>
#include <cctype>

#include "fonts/font_source.h"
#include "output/bdf_font.h"
#include "output/u8g2_font.h"

namespace dotmold {

namespace {

output::FontGlyph fontGlyphOf(char32_t code, const FaceGlyph& drawn) {
    output::FontGlyph glyph;
    glyph.code = code;
    glyph.width = drawn.ink.width();
    glyph.height = drawn.ink.height();
    glyph.left = glyph.height > 0 ? drawn.bearingX : 0;
    glyph.bottom = glyph.height > 0 ? drawn.bearingY - glyph.height : 0;
    glyph.advance = drawn.advance;
    glyph.advance16 = drawn.advance16;
    for (int y = 0; y < glyph.height; ++y) {
        for (int x = 0; x < glyph.width; ++x) glyph.levels.push_back(drawn.ink.at(x, y) ? 1 : 0);
    }
    return glyph;
}

// A grey glyph quantised to `bpp` bits (coverage >> (8 - bpp), as LVGL's
// converter does), its box trimmed to the pixels left with a level.
output::FontGlyph greyGlyphOf(char32_t code, const CoverageGlyph& drawn, int bpp) {
    int left = drawn.width, right = -1, top = drawn.height, bottom = -1;
    const auto level = [&](int x, int y) {
        return static_cast<std::uint8_t>(
            drawn.coverage[static_cast<std::size_t>(y * drawn.width + x)] >> (8 - bpp));
    };
    for (int y = 0; y < drawn.height; ++y) {
        for (int x = 0; x < drawn.width; ++x) {
            if (level(x, y) == 0) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    output::FontGlyph glyph;
    glyph.code = code;
    glyph.advance = drawn.advance;
    glyph.advance16 = drawn.advance16;
    if (right < 0) return glyph;
    glyph.width = right - left + 1;
    glyph.height = bottom - top + 1;
    glyph.left = drawn.bearingX + left;
    glyph.bottom = drawn.bearingY - top - glyph.height;
    for (int y = top; y <= bottom; ++y) {
        for (int x = left; x <= right; ++x) glyph.levels.push_back(level(x, y));
    }
    return glyph;
}

std::string cWord(std::string text) {
    std::string word;
    for (char c : text) {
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
    return {};
}

Expected<output::BitmapFont> renderBitmapFont(const FontFormatRequest& request,
                                              std::vector<std::string>& warnings) {
    Expected<SizedFace> opened = openSizedFace(request.font, request.pixelSize);
    if (!opened) return opened.status();
    const FaceMetrics metrics = opened->face.metrics();
    output::BitmapFont font;
    font.family = opened->face.familyName();
    font.pixelSize = request.pixelSize;
    font.ascent = metrics.ascent;
    font.descent = metrics.descent;
    font.bpp = request.bpp;
    std::vector<char32_t> codes = request.characters;
    std::sort(codes.begin(), codes.end());
    codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
    std::vector<std::string> missing;
    for (char32_t code : codes) {
        std::optional<output::FontGlyph> drawn;
        if (request.bpp == 1) {
            const std::optional<FaceGlyph> mono = opened->face.render(code, request.hinting);
            if (mono) drawn = fontGlyphOf(code, *mono);
        } else {
            const std::optional<CoverageGlyph> grey =
                opened->face.renderCoverage(code, request.hinting);
            if (grey) drawn = greyGlyphOf(code, *grey, request.bpp);
        }
        if (!drawn) {
            if (request.missing == MissingGlyphs::Error) {
                return Expected<output::BitmapFont>::failure(
                    opened->name + " has no glyph of " + characterLabel(code) +
                    "; choose another --font, or give --missing blank to leave it out");
            }
            missing.push_back(characterLabel(code));
            continue;
        }
        output::FontGlyph glyph = std::move(*drawn);
        if (glyph.height > 0) {
            font.ascent = std::max(font.ascent, glyph.top());
            font.descent = std::max(font.descent, -glyph.bottom);
        }
        font.glyphs.push_back(std::move(glyph));
    }
    if (!missing.empty()) {
        std::string line = opened->name + " has no glyph of";
        for (const std::string& label : missing) line += " " + label;
        warnings.push_back(line + "; left out of the font");
    }
    return font;
}

std::string defaultFontName(FontFormat format, const output::BitmapFont& font) {
    std::string family = cWord(font.family);
    if (family.empty()) family = "dotmold";
    const std::string size = std::to_string(font.pixelSize);
    return (format == FontFormat::U8g2 ? "u8g2_font_" : "lv_font_") + family + "_" + size;
}

Expected<std::string> writeFontFormat(const output::BitmapFont& font, FontFormat format,
                                      const FontFormatOptions& options) {
    const std::string name = options.name.empty() ? defaultFontName(format, font) : options.name;
    const std::string about =
        "dotmold " + std::string(fontFormatName(format)) +
        " font: " + (font.family.empty() ? std::string("glyphs") : font.family) + ", " +
        std::to_string(font.pixelSize) + " pixels, " + std::to_string(font.glyphs.size()) +
        " glyphs, " + std::to_string(font.bpp) + " bit" + (font.bpp > 1 ? "s" : "") + " a pixel";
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
                       {about, "for LVGL " + std::to_string(static_cast<int>(options.lvgl))}});
        case FontFormat::LvglBinary: {
            Expected<std::vector<std::uint8_t>> bytes = output::encodeLvglBinary(font);
            if (!bytes) return bytes.status();
            return std::string(bytes->begin(), bytes->end());
        }
        case FontFormat::Bdf:
            return output::renderBdfFont(font);
    }
    return Expected<std::string>::failure("unknown format");
}

}  // namespace dotmold
