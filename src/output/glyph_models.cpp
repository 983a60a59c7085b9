/*
 * Turns placed glyphs into a SourceModel: one byte array a character, with its comment, keil
 * heading and optional art, and number tables where widths can differ. glyphArraysModel drives it,
 * encoding each glyph by the engine layout or, when arrays.grey is set, by the grey packing. The
 * two describe functions put the same layout or packing into words for the model's opening
 * comment. The helpers before them keep no state and return text or byte rows.
 */
#include "output/glyph_models.h"

#include <optional>

#include "core/text_encoding.h"

namespace dotmold::output {

namespace {

// The scan order as a phrase for describeEngineLayout. Pages and groups are as many pixels deep as
// a word has bits, so 8-bit words read "in pages of 8 rows"; the other two scans leave the word
// size to the caller.
std::string scanWords(const Layout& layout) {
    const std::string word = std::to_string(layout.wordBits);
    switch (layout.scan) {
        case Scan::Rows:
            return "row by row from the top, each row left to right";
        case Scan::Columns:
            return "column by column from the left, each column top to bottom";
        case Scan::Pages:
            return "in pages of " + word +
                   " rows from the top, one word a column of the page, left to right";
        case Scan::Groups:
            return "in groups of " + word +
                   " columns from the left, one word a row of the group, top to bottom";
    }
    // Reached only by a value outside the enumerators, which adds no words.
    return {};
}

// Each phrase brings its own leading "; ", so the caller can append the result as it is, and no
// rotation adds nothing.
std::string rotationWords(Rotation rotation) {
    switch (rotation) {
        case Rotation::None:
            return {};
        case Rotation::Quarter:
            return "; the glyph turned 90 degrees clockwise first";
        case Rotation::Half:
            return "; the glyph turned 180 degrees first";
        case Rotation::ThreeQuarters:
            return "; the glyph turned 270 degrees clockwise first";
    }
    return {};
}

// `codes`: the character's codeNames, made once for the comment and the
// heading.
std::string characterNames(char32_t character, const std::string& codes) {
    // A control character would break up the comment line, so it is named by its codes alone.
    const bool printable = character >= 0x20 && character != 0x7F;
    return printable ? utf8Of(character) + "  " + codes : codes;
}

// The character as the keil heading shows it: itself, or nothing for a
// control character or a comment's end.
std::string headingCharacter(char32_t character) {
    if (character < 0x20 || character == 0x7F || character == U'*' || character == U'/') {
        return "";
    }
    return utf8Of(character);
}

// "文字:  中  --U+4E2D  GBK D6D0  12x12  rows-msb"; `layout` names the layout or
// the grey packing.
std::string keilHeading(const PlacedGlyph& glyph, const std::string& codes,
                        const std::string& layout) {
    // A proportional or half-width glyph is named by its own size.
    const std::string size =
        std::to_string(glyph.pixels.width()) + "x" + std::to_string(glyph.pixels.height());
    return "文字:  " + headingCharacter(glyph.character) + "  --" + codes + "  " + size + "  " +
           layout + (glyph.missing ? "  (no glyph in the font: blank)" : "");
}

// Splits the bytes into rows of 16, the last one shorter when they don't divide evenly: 24 bytes
// give rows of 16 and 8. No bytes give no rows.
std::vector<ByteRow> rowsOf16(const std::vector<std::uint8_t>& bytes) {
    std::vector<ByteRow> rows;
    for (std::size_t at = 0; at < bytes.size(); at += 16) {
        const std::size_t end = std::min(at + 16, bytes.size());
        rows.push_back({std::vector<std::uint8_t>(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                                                  bytes.begin() + static_cast<std::ptrdiff_t>(end)),
                        {}});
    }
    return rows;
}

}  // namespace

std::string describeEngineLayout(const Layout& layout) {
    std::string text = layoutName(layout);
    // Only some layouts have a glyph order; its name follows in brackets when there is one.
    if (const std::optional<GlyphOrder> order = glyphOrderOf(layout)) {
        text += " (" + std::string(glyphOrderName(*order)) + ")";
    }
    text += ": " + scanWords(layout) + "; " + std::to_string(layout.wordBits) + "-bit words";
    // Byte order means something only when a word spans several bytes, so 8-bit layouts don't
    // mention it.
    if (layout.wordBits > 8) {
        text += layout.byteOrder == ByteOrder::Big ? ", high byte first" : ", low byte first";
    }
    text += ", the first pixel of a word its ";
    text += layout.bitOrder == BitOrder::MsbFirst ? "most" : "least";
    text += " significant bit";
    // Lit as 1 and no mirroring go unsaid; only departures from them are spelled out.
    if (layout.polarity == Polarity::LitIsZero) text += "; a lit pixel is 0";
    if (layout.mirror) text += "; the glyph mirrored left to right first";
    return text + rotationWords(layout.rotation);
}

// The number of levels follows from the bits: 4 bits a pixel give 1 << 4 = 16.
std::string describeGreyPacking(const GreyRowPacking& packing) {
    return packing.name() + ": " + std::to_string(packing.bpp) + " bits a pixel, " +
           std::to_string(1 << packing.bpp) + " levels, 0 unlit; row by row from the top, " +
           "each row left to right and ending on a whole byte, the first pixel of a byte in its " +
           (packing.lowFirst ? "low" : "high") + " bits";
}

SourceModel glyphArraysModel(const GlyphArrays& arrays) {
    SourceModel model;
    // Half-width cells beside whole ones: each glyph's width is in gm_width.
    int halfWidth = 0;
    // Keeps the width of the last glyph that differs from the cell, which stands for all narrow
    // ones in the comment below; 0 means every glyph fills the cell's width.
    for (const PlacedGlyph& glyph : arrays.glyphs) {
        if (glyph.pixels.width() != arrays.cell.width) halfWidth = glyph.pixels.width();
    }
    // Proportional glyphs differ from the cell as a matter of course, so they don't count as
    // mixed. With a 16x16 cell and an 8-wide glyph the comment adds "(8x16 for narrow
    // characters)".
    const bool mixed = !arrays.proportional && halfWidth > 0;
    model.comments.push_back(
        std::string("dotmold glyphs, ") + (arrays.proportional ? "proportional in " : "") +
        cellSizeName(arrays.cell) + " cells" +
        (mixed ? " (" + std::to_string(halfWidth) + "x" + std::to_string(arrays.cell.height) +
                     " for narrow characters)"
               : "") +
        ", " +
        (arrays.grey ? describeGreyPacking(*arrays.grey) : describeEngineLayout(arrays.layout)));
    // Both tables are filled for every glyph, in the order of the arrays, and join the model only
    // at the end if they are needed.
    NumberTable widths{"gm_width", {"gm_width: each glyph's width in pixels"}, {}};
    NumberTable offsets{
        "gm_offset",
        {"gm_offset: where each glyph's bytes would start, were the arrays laid end to end"},
        {}};
    // Running total of the bytes of the glyphs before the current one.
    std::size_t offset = 0;
    const std::string layout = arrays.grey ? arrays.grey->name() : layoutName(arrays.layout);
    for (std::size_t k = 0; k < arrays.glyphs.size(); ++k) {
        const PlacedGlyph& glyph = arrays.glyphs[k];
        // In grey, levels runs parallel to glyphs, so index k must exist in both; at() throws if
        // levels is shorter. Without grey, the bits come from the glyph's pixels.
        const std::vector<std::uint8_t> bytes =
            arrays.grey ? packGreyRows(arrays.levels.at(k), glyph.pixels.width(),
                                       glyph.pixels.height(), *arrays.grey)
                        : encodeGlyph(glyph.pixels, arrays.layout);
        const std::string codes = codeNames(glyph.character);
        ByteArray array;
        array.name = "gm" + std::to_string(k);
        array.comments.push_back(array.name + ": " + characterNames(glyph.character, codes) + "  " +
                                 std::to_string(glyph.pixels.width()) + "x" +
                                 std::to_string(glyph.pixels.height()) +
                                 (glyph.missing ? "  (no glyph in the font: blank)" : ""));
        if (arrays.art) {
            // Art is drawn from the same source as the bytes: levels in grey, pixels otherwise.
            array.art = arrays.grey ? greyArtRows(arrays.levels.at(k), glyph.pixels.width(),
                                                  glyph.pixels.height(), arrays.grey->bpp)
                                    : artRows(glyph.pixels);
        }
        array.keil.headings.push_back(keilHeading(glyph, codes, layout));
        array.rows = rowsOf16(bytes);
        model.arrays.push_back(std::move(array));
        widths.values.push_back(static_cast<std::uint32_t>(glyph.pixels.width()));
        // Stored before this glyph's size is added, so it is the glyph's own start: arrays of 24,
        // 24 and 12 bytes get offsets 0, 24 and 48.
        offsets.values.push_back(static_cast<std::uint32_t>(offset));
        offset += bytes.size();
    }
    // When every glyph is as wide as the cell, the opening comment already gives the size, and
    // both tables are dropped.
    if (arrays.proportional || mixed) {
        model.numbers.push_back(std::move(widths));
        model.numbers.push_back(std::move(offsets));
    }
    return model;
}

}  // namespace dotmold::output
