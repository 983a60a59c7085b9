/*
 * Writes a subset font as a C header and a C source, and reads the codes back out of such a
 * source. Both writers go the same way: subsetModel describes the font, lookupFont fills in its
 * glyph table, and the output renderer turns the model into text. As each call builds its model
 * afresh from font and name, a header and source match when both calls get the same two arguments.
 * codesInCSource relies on the table being called name_codes and on its codes being written in
 * hex.
 */
#include "subset/subset_c_source.h"

#include <cctype>
#include <cstdio>
#include <sstream>

#include "core/character_code.h"
#include "output/style.h"

namespace dotmold {

namespace {

// digits is a minimum: hex(0x41, 4) gives "0x0041", and a longer value is written in full.
std::string hex(std::uint32_t value, int digits) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "0x%0*X", digits, static_cast<unsigned>(value));
    return buffer;
}

std::string describeCodes(CodeKind kind) {
    switch (kind) {
        case CodeKind::Gb2312:
            return "GB2312 codes, first byte high (0xD6D0 for the character zhong)";
        case CodeKind::Gbk:
            return "GBK codes, first byte high (0xD6D0 for the character zhong)";
        case CodeKind::Unicode:
            return "Unicode code points (0x4E2D for the character zhong)";
    }
    return "";
}

// A character in a comment: kept unless it could end the comment or is a control.
std::string commentCharacter(const std::string& character) {
    // Dropping both characters means no glyph text can form a comment end; the glyph is then
    // labelled by its code alone.
    if (character.empty() || character.find('*') != std::string::npos ||
        character.find('/') != std::string::npos) {
        return "";
    }
    const std::string described = describeCharacter(character);
    // The choice hangs on how describeCharacter words its result, so a change to those two
    // prefixes there has to be made here too.
    return described.starts_with("U+") || described.starts_with("字节") ? "" : character + " ";
}

output::LookupFont lookupFont(const SubsetFont& font, const std::string& name) {
    output::LookupFont lookup;
    lookup.name = name;
    lookup.codeBytes = font.codeBytes();
    lookup.text =
        font.codes == CodeKind::Unicode ? output::LookupText::Utf8 : output::LookupText::Cp936;
    lookup.width = font.width;
    lookup.height = font.height;
    lookup.glyphBytes = font.bytesPerGlyph;
    lookup.layout = font.layout;
    lookup.codes = describeCodes(font.codes);
    // Four-byte codes get six digits, enough for the highest code point, 0x10FFFF; the others get
    // four. So 0x4E2D is labelled 0x004E2D in a four-byte table, and 0xD6D0 stays as it is in a
    // two-byte one.
    const int digits = lookup.codeBytes == 4 ? 6 : 4;
    for (const SubsetGlyph& glyph : font.glyphs) {
        lookup.glyphs.push_back(output::LookupGlyph{
            glyph.code, commentCharacter(glyph.character) + hex(glyph.code, digits),
            std::vector<std::uint8_t>(glyph.bytes.begin(), glyph.bytes.end()),
            font.widthOf(glyph)});
    }
    return lookup;
}

output::SourceModel subsetModel(const SubsetFont& font, const std::string& name) {
    output::SourceModel model;
    model.comments.push_back(
        "A subset font written by dotmold: " + std::to_string(font.glyphs.size()) + " glyphs of " +
        std::to_string(font.width) + "x" + std::to_string(font.height) + " pixels, " +
        std::to_string(font.bytesPerGlyph) + " bytes each, layout " + font.layout + ", " +
        std::string(codeKindName(font.codes)) + " codes.");
    model.lookup = lookupFont(font, name);
    return model;
}

std::string rendered(const Expected<std::string>& text) {
    // The model is a lookup font in the c style, which always renders.
    return text ? *text : std::string();
}

}  // namespace

Status checkCName(const std::string& name, const std::string& from) {
    // The empty test comes first because name[0] is read after it. "2font" fails here, "font-a" in
    // the loop below.
    bool valid = !name.empty() && !std::isdigit(static_cast<unsigned char>(name[0]));
    // The unsigned type keeps isalnum defined for bytes above 0x7F, and the last test rejects
    // those a locale would count as letters.
    for (unsigned char c : name) valid = valid && (std::isalnum(c) || c == '_') && c < 0x80;
    if (valid) return Status::success();
    return Status::failure(from + " '" + name +
                           "' is not a C name (use letters, digits and '_', not a digit first)");
}

// An empty result means that the table was not found, that its braces are incomplete, or that it
// holds no codes.
std::vector<std::uint32_t> codesInCSource(std::string_view text, const std::string& name) {
    std::vector<std::uint32_t> codes;
    // The leading space makes the name match as a whole: "font" does not find "myfont_codes[".
    const std::size_t table = text.find(" " + name + "_codes[");
    if (table == std::string_view::npos) return codes;
    const std::size_t open = text.find('{', table);
    // If no '{' was found the search starts at npos and finds nothing either, so one check below
    // covers both.
    const std::size_t close = text.find('}', open);
    if (open == std::string_view::npos || close == std::string_view::npos) return codes;
    std::size_t i = open + 1;
    while (i < close) {
        const std::size_t start = text.find("0x", i);
        if (start == std::string_view::npos || start >= close) break;
        std::uint32_t value = 0;
        std::size_t j = start + 2;
        // At most eight digits are read, which is what 32 bits hold. For "0xD6D0," the loop stops
        // at the comma with 0xD6D0, and the next search goes on from there.
        for (; j < close && std::isxdigit(static_cast<unsigned char>(text[j])) && j < start + 10;
             ++j) {
            const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(text[j])));
            value = value * 16 + static_cast<std::uint32_t>(c <= '9' ? c - '0' : c - 'a' + 10);
        }
        codes.push_back(value);
        i = j;
    }
    return codes;
}

std::string subsetCHeader(const SubsetFont& font, const std::string& name,
                          const std::string& headerName) {
    output::RenderOptions options;
    options.headerInclude = headerName;
    // The line break is fixed, so the text is the same on every platform.
    options.lineBreak = "\n";
    return rendered(output::renderHeader(subsetModel(font, name), output::Style::C, options));
}

std::string subsetCSource(const SubsetFont& font, const std::string& name,
                          const std::string& header) {
    output::RenderOptions options;
    options.headerInclude = header;
    options.lineBreak = "\n";
    return rendered(output::renderSource(subsetModel(font, name), output::Style::C, options));
}

}  // namespace dotmold
