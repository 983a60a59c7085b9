#include "subset/subset_c_source.h"

#include <cctype>
#include <cstdio>
#include <sstream>

#include "core/character_code.h"

namespace dotmold {

namespace {

std::string upper(const std::string& text) {
    std::string out;
    for (unsigned char c : text) {
        out += std::isalnum(c) ? static_cast<char>(std::toupper(c)) : '_';
    }
    return out;
}

std::string hex(std::uint32_t value, int digits) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "0x%0*X", digits, static_cast<unsigned>(value));
    return buffer;
}

const char* codeType(const SubsetFont& font) {
    return font.codeBytes() == 4 ? "uint32_t" : "uint16_t";
}

const char* indexType(const SubsetFont& font) {
    return font.glyphs.size() > 0xFFFF ? "uint32_t" : "uint16_t";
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
    if (character.empty() || character.find('*') != std::string::npos ||
        character.find('/') != std::string::npos) {
        return "";
    }
    const std::string described = describeCharacter(character);
    return described.starts_with("U+") || described.starts_with("字节") ? "" : character + " ";
}

}  // namespace

Status checkCName(const std::string& name, const std::string& from) {
    bool valid = !name.empty() && !std::isdigit(static_cast<unsigned char>(name[0]));
    for (unsigned char c : name) valid = valid && (std::isalnum(c) || c == '_') && c < 0x80;
    if (valid) return Status::success();
    return Status::failure(from + " '" + name +
                           "' is not a C name (use letters, digits and '_', not a digit first)");
}

std::vector<std::uint32_t> codesInCSource(std::string_view text, const std::string& name) {
    std::vector<std::uint32_t> codes;
    const std::size_t table = text.find(" " + name + "_codes[");
    if (table == std::string_view::npos) return codes;
    const std::size_t open = text.find('{', table);
    const std::size_t close = text.find('}', open);
    if (open == std::string_view::npos || close == std::string_view::npos) return codes;
    std::size_t i = open + 1;
    while (i < close) {
        const std::size_t start = text.find("0x", i);
        if (start == std::string_view::npos || start >= close) break;
        std::uint32_t value = 0;
        std::size_t j = start + 2;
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

std::string includeGuardFor(const std::string& headerFileName) { return upper(headerFileName); }

std::string subsetCDeclarations(const SubsetFont& font, const std::string& name,
                                const std::string& includeGuard) {
    const std::string macro = upper(name);
    std::ostringstream out;
    if (!includeGuard.empty()) {
        out << "#ifndef " << includeGuard << "\n#define " << includeGuard << "\n\n";
    }
    out << "#if defined(__C51__) || defined(__CX51__)\n"
           "#ifndef DOTMOLD_UINT_TYPES\n"
           "#define DOTMOLD_UINT_TYPES\n"
           "typedef unsigned char uint8_t;\n"
           "typedef unsigned int uint16_t;\n"
           "typedef unsigned long uint32_t;\n"
           "#endif\n"
           "#else\n"
           "#include <stdint.h>\n"
           "#endif\n\n"
        << "/* Where the tables live: program memory on the 8051. */\n"
        << "#ifndef " << macro << "_ROM\n"
        << "#if defined(__SDCC_mcs51) || defined(__SDCC_ds390)\n"
        << "#define " << macro << "_ROM __code\n"
        << "#elif defined(__C51__) || defined(__CX51__)\n"
        << "#define " << macro << "_ROM code\n"
        << "#else\n"
        << "#define " << macro << "_ROM\n"
        << "#endif\n"
        << "#endif\n\n"
        << "#define " << macro << "_GLYPH_COUNT " << font.glyphs.size() << "\n"
        << "#define " << macro << "_GLYPH_WIDTH " << font.width << "\n"
        << "#define " << macro << "_GLYPH_HEIGHT " << font.height << "\n"
        << "#define " << macro << "_GLYPH_BYTES " << font.bytesPerGlyph << "\n\n"
        << "/* The " << font.bytesPerGlyph << " bytes (layout " << font.layout
        << ") of the glyph of a code,\n   or 0 when the font has none. Codes: "
        << describeCodes(font.codes) << ". */\n"
        << "const uint8_t *" << name << "_find_glyph(" << codeType(font) << " code);\n";
    if (!includeGuard.empty()) out << "\n#endif\n";
    return out.str();
}

std::string subsetCSource(const SubsetFont& font, const std::string& name,
                          const std::string& header) {
    const std::string macro = upper(name);
    const int codeDigits = font.codeBytes() == 4 ? 6 : 4;
    std::ostringstream out;
    out << "/* A subset font written by dotmold: " << font.glyphs.size() << " glyphs of "
        << font.width << "x" << font.height << " pixels, " << font.bytesPerGlyph
        << " bytes each, layout " << font.layout << ", " << codeKindName(font.codes)
        << " codes. */\n\n";
    if (header.empty()) {
        out << subsetCDeclarations(font, name, "") << "\n";
    } else {
        out << "#include \"" << header << "\"\n\n";
    }
    if (font.glyphs.empty()) {
        out << "const uint8_t *" << name << "_find_glyph(" << codeType(font) << " code)\n"
            << "{\n    (void)code;\n    return 0;\n}\n";
        return out.str();
    }
    out << "static const " << codeType(font) << " " << macro << "_ROM " << name << "_codes["
        << macro << "_GLYPH_COUNT] = {";
    for (std::size_t i = 0; i < font.glyphs.size(); ++i) {
        out << (i % 8 == 0 ? "\n    " : " ") << hex(font.glyphs[i].code, codeDigits)
            << (i + 1 < font.glyphs.size() ? "," : "");
    }
    out << "\n};\n\n";
    out << "static const uint8_t " << macro << "_ROM " << name << "_glyphs[" << macro
        << "_GLYPH_COUNT][" << macro << "_GLYPH_BYTES] = {\n";
    for (std::size_t i = 0; i < font.glyphs.size(); ++i) {
        const SubsetGlyph& glyph = font.glyphs[i];
        out << "    /* " << commentCharacter(glyph.character) << hex(glyph.code, codeDigits)
            << " */\n    {";
        for (std::size_t b = 0; b < glyph.bytes.size(); ++b) {
            if (b > 0) out << (b % 16 == 0 ? ",\n     " : ", ");
            out << hex(glyph.bytes[b], 2);
        }
        out << "}" << (i + 1 < font.glyphs.size() ? "," : "") << "\n";
    }
    out << "};\n\n";
    const char* index = indexType(font);
    out << "const uint8_t *" << name << "_find_glyph(" << codeType(font) << " code)\n"
        << "{\n"
        << "    " << index << " low = 0;\n"
        << "    " << index << " high = " << macro << "_GLYPH_COUNT;\n"
        << "    while (low < high) {\n"
        << "        " << index << " middle = (" << index << ")(low + (" << index
        << ")((high - low) / 2));\n"
        << "        " << codeType(font) << " found = " << name << "_codes[middle];\n"
        << "        if (found == code) {\n"
        << "            return " << name << "_glyphs[middle];\n"
        << "        }\n"
        << "        if (found < code) {\n"
        << "            low = (" << index << ")(middle + 1);\n"
        << "        } else {\n"
        << "            high = middle;\n"
        << "        }\n"
        << "    }\n"
        << "    return 0;\n"
        << "}\n";
    return out.str();
}

}  // namespace dotmold
