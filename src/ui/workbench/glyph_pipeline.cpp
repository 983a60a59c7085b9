#include "ui/workbench/glyph_pipeline.h"

#include <algorithm>
#include <set>

#include "core/byte_literal.h"
#include "core/character_code.h"
#include "core/chinese_glyph.h"
#include "core/files.h"

namespace dotmold::workbench {

namespace {

// Until the engine's glyph sources land: the Hzk16 font file, 16x16 only.
std::string utf8Of(char32_t c) {
    std::string out;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

Expected<PixelGrid> hzk16Glyph(const std::string& file, char32_t character, bool& missing) {
    PixelGrid grid(16, 16);
    const std::optional<CharacterCode> code = characterCode(utf8Of(character));
    missing = true;
    if (!code || !code->isDoubleByte()) return grid;
    const int index = hzk16GlyphIndex(code->value);
    if (index < 0 || index >= kHzk16GlyphCount) return grid;
    std::uint8_t record[32];
    if (Status read =
            readFileRange(file, kHzk16Size, static_cast<std::size_t>(index) * 32, 32, record);
        !read.ok()) {
        return read;
    }
    missing = false;
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) grid.set(x, y, (record[2 * y + x / 8] >> (7 - x % 8)) & 1);
    }
    return grid;
}

std::string arrayText(const TextRequest& request, const WorkbenchGlyph& glyph, int number) {
    std::string text = "UBYTE code " + request.name + "gm" + std::to_string(number) + "[]={ \r\n";
    text += "/*--  文字:  " + glyph.utf8 + "  --" + layoutName(request.layout) + "  " +
            cellSizeName(request.size) + "  --*/\r\n";
    for (std::size_t i = 0; i < glyph.bytes.size(); ++i) {
        text += paddedLiteral(glyph.bytes[i]);
        const bool last = i + 1 == glyph.bytes.size();
        text += last ? "};\r\n" : (i % 16 == 15 ? ",\r\n" : ",");
    }
    return text;
}

}  // namespace

std::vector<char32_t> distinctCharacters(const std::u32string& text) {
    std::vector<char32_t> characters;
    std::set<char32_t> seen;
    for (char32_t c : text) {
        if (c == U'\n' || c == U'\r') continue;
        if (seen.insert(c).second) characters.push_back(c);
    }
    return characters;
}

PatchKey patchKey(const TextRequest& request, char32_t character) {
    return PatchKey{request.font, request.size.width, request.size.height, character};
}

Expected<TextResult> renderText(const TextRequest& request, const PatchSet& patches,
                                const Progress& progress) {
    std::u32string text;
    for (std::size_t i = 0; i < request.text.size();) {
        const auto lead = static_cast<unsigned char>(request.text[i]);
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        char32_t value = length == 1 ? lead : lead & (0xFF >> (length + 1));
        for (std::size_t k = 1; k < length && i + k < request.text.size(); ++k) {
            value = (value << 6) | (static_cast<unsigned char>(request.text[i + k]) & 0x3F);
        }
        text += value;
        i += length;
    }
    if (request.size.width != 16 || request.size.height != 16) {
        return Expected<TextResult>::failure("the Hzk16 font file holds 16x16 glyphs only");
    }
    const std::vector<char32_t> characters = distinctCharacters(text);
    TextResult result;
    int done = 0;
    for (char32_t character : characters) {
        WorkbenchGlyph glyph;
        glyph.character = character;
        glyph.utf8 = utf8Of(character);
        Expected<PixelGrid> pixels = hzk16Glyph(request.font, character, glyph.missing);
        if (!pixels) return pixels.status();
        glyph.pixels = std::move(pixels.value());
        glyph.patched = applyPatch(patches, request.font, character, glyph.pixels);
        result.glyphs.push_back(std::move(glyph));
        if (progress && !progress(++done, static_cast<int>(characters.size()))) {
            return Expected<TextResult>::failure(kCancelled);
        }
    }
    encodeGlyphs(request, result);
    return result;
}

void encodeGlyphs(const TextRequest& request, TextResult& result) {
    result.source.clear();
    result.image.clear();
    int number = 0;
    for (WorkbenchGlyph& glyph : result.glyphs) {
        glyph.bytes = encodeGlyph(glyph.pixels, request.layout);
        result.image.insert(result.image.end(), glyph.bytes.begin(), glyph.bytes.end());
        result.source += arrayText(request, glyph, number++);
    }
}

ByteMap byteMapOf(int width, int height, const Layout& layout) {
    ByteMap map;
    map.width = width;
    map.height = height;
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    map.byteOf.assign(count, -1);
    map.bitOf.assign(count, -1);
    const PixelGrid blank(width, height);
    const std::vector<std::uint8_t> base = encodeGlyph(blank, layout);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            PixelGrid one = blank;
            one.set(x, y, true);
            const std::vector<std::uint8_t> bytes = encodeGlyph(one, layout);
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
    for (const WorkbenchGlyph& glyph : glyphs)
        lineHeight = std::max(lineHeight, glyph.pixels.height());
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
