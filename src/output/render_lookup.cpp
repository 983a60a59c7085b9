/*
 * Builds C text for a font whose glyphs firmware finds by character code, either as one
 * self-contained source or as a source with a matching header. The source writer puts out the
 * declarations or an include of the header, then the code table, the glyph records, a width table
 * where needed, the binary search and the string stepper. The tables share one order, so the index
 * found among the codes also picks the record and the width. Declarations and definitions take
 * their integer types from the same small helpers, and the header reuses the source's own
 * declaration writer, which keeps the two forms in step.
 */
#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "output/renderers.h"

namespace dotmold::output::detail {

namespace {

// Makes the macro stem from the font name: "menu_font" gives "MENU_FONT", and anything but a
// letter or digit becomes an underscore. The unsigned char loop variable matters, since isalnum
// and toupper are undefined for negative values.
std::string upper(const std::string& text) {
    std::string out;
    for (unsigned char c : text) {
        out += std::isalnum(c) ? static_cast<char>(std::toupper(c)) : '_';
    }
    return out;
}

// As printf's "0x%0*X" writes it, without printf: a subset's glyph records
// are thousands of these, and printf was a sixth of a small build's work.
std::string hex(std::uint32_t value, int digits) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    char reversed[16];
    int count = 0;
    // Runs at least once, so zero still yields a digit. Digits are gathered lowest first and read
    // back in reverse: hex(0x4E2D, 6) collects D, 2, E, 4, pads with two zeros and returns
    // 0x004E2D. A 32-bit value needs at most eight of the sixteen places.
    do {
        reversed[count++] = kDigits[value & 0xF];
        value >>= 4;
    } while (value != 0);
    while (count < digits && count < static_cast<int>(sizeof reversed)) reversed[count++] = '0';
    std::string text = "0x";
    while (count > 0) text += reversed[--count];
    return text;
}

const char* codeType(const LookupFont& font) {
    return font.codeBytes == 4 ? "uint32_t" : "uint16_t";
}

// The index type must hold the glyph count itself, not just the last index, because the search
// starts with high at the count and returns the count for a miss. So 65535 glyphs fit uint16_t and
// 65536 need uint32_t.
const char* indexType(const LookupFont& font) {
    return font.glyphs.size() > 0xFFFF ? "uint32_t" : "uint16_t";
}

// Decides both whether the width table is written and whether the width function reads it; the two
// uses must agree, or the generated code would name a table that does not exist.
bool widthsDiffer(const LookupFont& font) {
    return std::any_of(font.glyphs.begin(), font.glyphs.end(),
                       [&](const LookupGlyph& glyph) { return glyph.width != font.width; });
}

// Relies on no glyph being wider than the font: a width of 255 still fits uint8_t, 256 does not.
const char* widthType(const LookupFont& font) { return font.width > 0xFF ? "uint16_t" : "uint8_t"; }

// Keil C51 gets its own typedefs, where int is 16 bits and long 32. Their guard is shared by all
// fonts, so two generated files included together do not define the types twice.
void writeTypes(LineWriter& out) {
    for (const char* line :
         {"#if defined(__C51__) || defined(__CX51__)", "#ifndef DOTMOLD_UINT_TYPES",
          "#define DOTMOLD_UINT_TYPES", "typedef unsigned char uint8_t;",
          "typedef unsigned int uint16_t;", "typedef unsigned long uint32_t;", "#endif", "#else",
          "#include <stdint.h>", "#endif"}) {
        out.line(line);
    }
    out.line();
}

// The outer #ifndef lets a build define the macro itself beforehand. The macro stands between type
// and name in each table's definition, and expands to nothing on other compilers.
void writeRomMacro(LineWriter& out, const std::string& macro) {
    out.comment("Where the tables live: program memory on the 8051.");
    out.line("#ifndef " + macro + "_ROM");
    out.line("#if defined(__SDCC_mcs51) || defined(__SDCC_ds390)");
    out.line("#define " + macro + "_ROM __code");
    out.line("#elif defined(__C51__) || defined(__CX51__)");
    out.line("#define " + macro + "_ROM code");
    out.line("#else");
    out.line("#define " + macro + "_ROM");
    out.line("#endif");
    out.line("#endif");
    out.line();
}

// The lines that end the stepping function's comment.
std::vector<std::string> textDescription(const LookupFont& font) {
    // Both variants continue a comment that writeDeclarations has already opened, so each must
    // finish with the closing mark.
    if (font.text == LookupText::Utf8) {
        return {"   end of the string. Text: UTF-8, one code point a sequence (0xFFFD for a",
                "   byte that begins none). */"};
    }
    return {"   end of the string. Text: GB2312/GBK bytes, ASCII one byte, a byte from 0x81",
            "   to 0xFE and the byte after it one code, first byte high. */"};
}

void writeDeclarations(LineWriter& out, const LookupFont& font) {
    const std::string macro = upper(font.name);
    writeTypes(out);
    writeRomMacro(out, macro);
    out.line("#define " + macro + "_GLYPH_COUNT " + std::to_string(font.glyphs.size()));
    out.line("#define " + macro + "_GLYPH_WIDTH " + std::to_string(font.width));
    out.line("#define " + macro + "_GLYPH_HEIGHT " + std::to_string(font.height));
    // The count and this size are also the dimensions of the generated arrays, so these macros
    // have to come before the tables.
    out.line("#define " + macro + "_GLYPH_BYTES " + std::to_string(font.glyphBytes));
    out.line();
    out.line("/* The " + std::to_string(font.glyphBytes) + " bytes (layout " + font.layout +
             ") of the glyph of a code,");
    out.line("   or 0 when the font has none. Codes: " + font.codes + ". */");
    out.line("const uint8_t *" + font.name + "_find_glyph(" + codeType(font) + " code);");
    out.line();
    out.line("/* How many columns of its record the glyph of a code is drawn in, and so how");
    out.line("   far on the next glyph starts; 0 when the font has none. */");
    out.line("uint16_t " + font.name + "_glyph_width(" + codeType(font) + " code);");
    out.line();
    out.line("/* The code of the character *text points at, moving *text past it; 0 at the");
    for (const std::string& line : textDescription(font)) out.line(line);
    out.line(std::string(codeType(font)) + " " + font.name + "_next_code(const char **text);");
}

// Expects at least one glyph, and codes in ascending order, since the generated search halves this
// table.
void writeCodeTable(LineWriter& out, const LookupFont& font, const std::string& macro) {
    const int digits = font.codeBytes == 4 ? 6 : 4;
    out.line("static const " + std::string(codeType(font)) + " " + macro + "_ROM " + font.name +
             "_codes[" + macro + "_GLYPH_COUNT] = {");
    std::string line;
    for (std::size_t i = 0; i < font.glyphs.size(); ++i) {
        if (i % 8 == 0) {
            // A full line is written when the next one starts, and the last, full or not, after
            // the loop: ten codes give a line of eight and a line of two.
            if (i > 0) out.line(line);
            line = "   ";
        }
        line += " " + hex(font.glyphs[i].code, digits) + (i + 1 < font.glyphs.size() ? "," : "");
    }
    out.line(line);
    out.line("};");
    out.line();
}

// hex(byte, 2) appended in place: a glyph's bytes are most of the C text.
void appendByteHex(std::string& line, std::uint8_t byte) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    const char text[4] = {'0', 'x', kDigits[byte >> 4], kDigits[byte & 0xF]};
    // The array has no terminating zero, so the length is passed explicitly.
    line.append(text, sizeof text);
}

void writeGlyphRecords(LineWriter& out, const LookupFont& font, const std::string& macro) {
    out.line("static const uint8_t " + macro + "_ROM " + font.name + "_glyphs[" + macro +
             "_GLYPH_COUNT][" + macro + "_GLYPH_BYTES] = {");
    for (std::size_t i = 0; i < font.glyphs.size(); ++i) {
        const LookupGlyph& glyph = font.glyphs[i];
        out.line("    " + cComment(glyph.comment));
        std::string line = "    {";
        for (std::size_t b = 0; b < glyph.bytes.size(); ++b) {
            // At a break the comma ends the old line and the new one is indented to align under
            // the first byte. A record of 20 bytes becomes lines of 16 and 4.
            if (b > 0 && b % 16 == 0) {
                out.line(line + ",");
                line = "     ";
            } else if (b > 0) {
                line += ", ";
            }
            appendByteHex(line, glyph.bytes[b]);
        }
        out.line(line + "}" + (i + 1 < font.glyphs.size() ? "," : ""));
    }
    out.line("};");
    out.line();
}

void writeWidthTable(LineWriter& out, const LookupFont& font, const std::string& macro) {
    out.comment("The width of each glyph, in the order of the codes.");
    out.line("static const " + std::string(widthType(font)) + " " + macro + "_ROM " + font.name +
             "_widths[" + macro + "_GLYPH_COUNT] = {");
    std::string line;
    for (std::size_t i = 0; i < font.glyphs.size(); ++i) {
        if (i % 16 == 0) {
            if (i > 0) out.line(line);
            line = "   ";
        }
        line +=
            " " + std::to_string(font.glyphs[i].width) + (i + 1 < font.glyphs.size() ? "," : "");
    }
    out.line(line);
    out.line("};");
    out.line();
}

// The generated search keeps the candidates in the half-open range from low up to but excluding
// high, and each pass either returns or shrinks it.
void writeSearch(LineWriter& out, const LookupFont& font, const std::string& macro) {
    const std::string index = indexType(font);
    const std::string code = codeType(font);
    out.comment("The place of a code in " + font.name + "_codes, or " + macro +
                "_GLYPH_COUNT when the font has none.");
    out.line("static " + index + " " + font.name + "_index(" + code + " code)");
    out.line("{");
    out.line("    " + index + " low = 0;");
    out.line("    " + index + " high = " + macro + "_GLYPH_COUNT;");
    out.line("    while (low < high) {");
    // Adding half the distance avoids overflow in a 16-bit index: with low 40000 and high 60000
    // the plain sum would wrap, while this gives 50000.
    out.line("        " + index + " middle = (" + index + ")(low + (" + index +
             ")((high - low) / 2));");
    out.line("        " + code + " found = " + font.name + "_codes[middle];");
    out.line("        if (found == code) {");
    out.line("            return middle;");
    out.line("        }");
    out.line("        if (found < code) {");
    out.line("            low = (" + index + ")(middle + 1);");
    out.line("        } else {");
    out.line("            high = middle;");
    out.line("        }");
    out.line("    }");
    out.line("    return " + macro + "_GLYPH_COUNT;");
    out.line("}");
    out.line();
    out.line("const uint8_t *" + font.name + "_find_glyph(" + code + " code)");
    out.line("{");
    out.line("    " + index + " at = " + font.name + "_index(code);");
    out.line("    return at < " + macro + "_GLYPH_COUNT ? " + font.name + "_glyphs[at] : 0;");
    out.line("}");
    out.line();
    out.line("uint16_t " + font.name + "_glyph_width(" + code + " code)");
    out.line("{");
    out.line("    " + index + " at = " + font.name + "_index(code);");
    // With uniform widths the font's width macro is returned and no table takes up program memory.
    out.line("    return (uint16_t)(at < " + macro + "_GLYPH_COUNT ? " +
             (widthsDiffer(font) ? font.name + "_widths[at]" : macro + "_GLYPH_WIDTH") + " : 0);");
    out.line("}");
}

// A font without glyphs gets the same two functions with the same signatures, so callers still
// link; standard C has no zero-length arrays to search.
void writeEmptyLookup(LineWriter& out, const LookupFont& font) {
    const std::string code = codeType(font);
    out.line("const uint8_t *" + font.name + "_find_glyph(" + code + " code)");
    out.line("{");
    out.line("    (void)code;");
    out.line("    return 0;");
    out.line("}");
    out.line();
    out.line("uint16_t " + font.name + "_glyph_width(" + code + " code)");
    out.line("{");
    out.line("    (void)code;");
    out.line("    return 0;");
    out.line("}");
}

// At the terminator the generated function returns 0 without moving, so calling it again is
// harmless. Its return type is fixed at 16 bits, which matches the declaration only for fonts with
// two-byte codes.
void writeNextCp936(LineWriter& out, const LookupFont& font) {
    out.line("uint16_t " + font.name + "_next_code(const char **text)");
    out.line("{");
    out.line("    const unsigned char *at = (const unsigned char *)*text;");
    out.line("    uint16_t code = at[0];");
    out.line("    if (code == 0) {");
    out.line("        return 0;");
    out.line("    }");
    // Bytes 0xD6 0xD0 give 0xD6D0 and a step of two. A lead byte right before the terminator is
    // returned alone, so the step does not jump over the end of the string.
    out.line("    if (code >= 0x81 && code <= 0xFE && at[1] != 0) {");
    out.line("        *text += 2;");
    out.line("        return (uint16_t)((uint16_t)(code << 8) | at[1]);");
    out.line("    }");
    out.line("    *text += 1;");
    out.line("    return code;");
    out.line("}");
}

void writeNextUtf8(LineWriter& out, const LookupFont& font) {
    const std::string code = codeType(font);
    out.line(code + " " + font.name + "_next_code(const char **text)");
    out.line("{");
    out.line("    const unsigned char *at = (const unsigned char *)*text;");
    out.line("    uint32_t point = at[0];");
    out.line("    unsigned char more;");
    out.line("    unsigned char i;");
    out.line("    if (point < 0x80) {");
    out.line("        *text += point != 0 ? 1 : 0;");
    out.line("        return (" + code + ")point;");
    out.line("    }");
    // Bytes 0x80 to 0xC1 and those above 0xF4 cannot begin a valid sequence, so one byte is
    // skipped and the replacement code returned.
    out.line("    if (point < 0xC2 || point > 0xF4) {");
    out.line("        *text += 1;");
    out.line("        return 0xFFFD;");
    out.line("    }");
    out.line("    more = (unsigned char)(point >= 0xF0 ? 3 : (point >= 0xE0 ? 2 : 1));");
    // Strips the length bits from the first byte, leaving masks 0x1F, 0x0F or 0x07 for one, two or
    // three following bytes. For E4 B8 AD, 0xE4 leaves 4, then the loop makes 0x138 and 0x4E2D.
    out.line("    point &= (uint32_t)(0x3F >> more);");
    out.line("    for (i = 1; i <= more; ++i) {");
    // Stops on the byte that breaks the sequence without consuming it, so it is read afresh on the
    // next call. The terminating zero fails this test too, which keeps a cut-off sequence from
    // running past the end.
    out.line("        if ((at[i] & 0xC0) != 0x80) {");
    out.line("            *text += i;");
    out.line("            return 0xFFFD;");
    out.line("        }");
    out.line("        point = (point << 6) | (uint32_t)(at[i] & 0x3F);");
    out.line("    }");
    out.line("    *text += more + 1;");
    if (font.codeBytes == 4) {
        out.line("    return point;");
    } else {
        out.line("    " + cComment("A code point above U+FFFF has no 16-bit code."));
        out.line("    return (uint16_t)(point <= 0xFFFF ? point : 0xFFFD);");
    }
    out.line("}");
}

}  // namespace

// The model must hold a lookup font, as it is dereferenced unchecked. Names come from the font
// alone; the prefix option is not applied.
std::string renderLookupSource(const SourceModel& model, const RenderOptions& options) {
    const LookupFont& font = *model.lookup;
    const std::string macro = upper(font.name);
    LineWriter out(cComment, options.lineBreak);
    out.comments(model.comments);
    out.line();
    // With a header name given, the types, macros and prototypes come from that header, so it has
    // to be generated from the same font.
    if (options.headerInclude.empty()) {
        writeDeclarations(out, font);
    } else {
        out.line("#include \"" + options.headerInclude + "\"");
    }
    out.line();
    if (font.glyphs.empty()) {
        writeEmptyLookup(out, font);
    } else {
        writeCodeTable(out, font, macro);
        writeGlyphRecords(out, font, macro);
        if (widthsDiffer(font)) writeWidthTable(out, font, macro);
        writeSearch(out, font, macro);
    }
    out.line();
    if (font.text == LookupText::Utf8) {
        writeNextUtf8(out, font);
    } else {
        writeNextCp936(out, font);
    }
    return out.take();
}

std::string renderLookupHeader(const SourceModel& model, const RenderOptions& options) {
    const std::string guard = includeGuard(options.headerInclude);
    LineWriter out(cComment, options.lineBreak);
    out.line("#ifndef " + guard);
    out.line("#define " + guard);
    out.line();
    writeDeclarations(out, *model.lookup);
    out.line();
    out.line("#endif");
    return out.take();
}

}  // namespace dotmold::output::detail
