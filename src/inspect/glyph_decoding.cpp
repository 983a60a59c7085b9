/*
 * Turns C source text or the raw bytes of a font image into viewed glyphs, each with a title,
 * pixels and a label. Source text is brought to UTF-8, given to a reader chosen by what the text
 * holds, and its glyphs are then picked by number or label. An image is cut into records of equal
 * length, and a pick is a record number that becomes a byte offset. Both kinds come in a form with
 * fixed glyph sizes and a form for any cell and layout, where a value in the request outranks what
 * a heading names. The first failure ends the call, so no partial list is returned.
 */
#include "inspect/glyph_decoding.h"

#include "inspect/grey_decoding.h"

#include <algorithm>
#include <cctype>

#include "core/character_code.h"
#include "core/chinese_glyph.h"
#include "core/counted.h"
#include "core/text_encoding.h"
#include "engine/glyph_source.h"
#include "inspect/c_source_reader.h"
#include "inspect/font_format_decoding.h"
#include "inspect/gfx_decoding.h"
#include "inspect/styled_source.h"

namespace dotmold {

namespace {

using Glyphs = Expected<std::vector<ViewedGlyph>>;

std::string lowercase(std::string text) {
    // The lambda takes unsigned char because std::tolower is undefined for negative values other
    // than EOF, which a plain char can hold for bytes above 0x7F in a file name.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::string readAs(GlyphSize size, GlyphOrder order) {
    return std::string(glyphSizeName(size)) + " read as " + std::string(glyphOrderName(order));
}

// The leading space belongs to the result, so a title without a label closes up with no gap.
std::string quoted(const std::string& label) { return label.empty() ? "" : " '" + label + "'"; }

std::string outOfRange(long index, const std::string& where, const std::string& holds) {
    return "--index " + std::to_string(index) + " is out of range: " + where + " holds " + holds;
}

// ---- C source -------------------------------------------------------------

Expected<std::string> sourceText(std::string_view data, const std::string& where) {
    // Text that is valid UTF-8 is never tried as GBK. Plain ASCII reads the same in both, so it
    // passes through here unchanged.
    const std::optional<std::size_t> invalid = firstInvalidUtf8(data);
    if (!invalid) return std::string(data);
    Conversion converted = cp936ToUtf8(data);
    // The message gives the first byte that broke the UTF-8 check, not the place where the GBK
    // conversion stopped.
    if (converted.failedAt) {
        return Expected<std::string>::failure(where + " is neither UTF-8 nor GBK text (byte " +
                                              std::to_string(*invalid) +
                                              "); to read an image file give --binary");
    }
    return std::move(converted.text);
}

// Picks glyphs in the order of the selections, repeating a glyph that is asked for twice. The
// result points into `glyphs`, so that vector must outlive it and must not grow or be reordered
// meanwhile.
Expected<std::vector<const SourceGlyph*>> selectSourceGlyphs(
    const std::vector<SourceGlyph>& glyphs, const std::vector<GlyphSelection>& selections,
    const std::string& where) {
    using Chosen = Expected<std::vector<const SourceGlyph*>>;
    std::vector<const SourceGlyph*> chosen;
    if (selections.empty()) {
        for (const SourceGlyph& glyph : glyphs) chosen.push_back(&glyph);
        return chosen;
    }
    for (const GlyphSelection& selection : selections) {
        if (selection.index) {
            // The cast makes a negative index huge, so the same test refuses it.
            if (static_cast<std::size_t>(*selection.index) >= glyphs.size()) {
                return Chosen::failure(outOfRange(*selection.index, where,
                                                  counted(glyphs.size(), "glyph") + " (0 to " +
                                                      std::to_string(glyphs.size() - 1) + ")"));
            }
            chosen.push_back(&glyphs[static_cast<std::size_t>(*selection.index)]);
            continue;
        }
        for (const std::string& character : splitCharacters(selection.characters)) {
            // The length before the search tells whether this character matched at all. Every
            // glyph with the label is taken, so a source holding the same character in two arrays
            // yields both: 3 chosen become 5.
            const std::size_t before = chosen.size();
            for (const SourceGlyph& glyph : glyphs) {
                if (glyph.label == character) chosen.push_back(&glyph);
            }
            if (chosen.size() == before) {
                return Chosen::failure("--char: " + where + " holds no glyph of " +
                                       describeCharacter(character));
            }
        }
    }
    return chosen;
}

// ---- images ---------------------------------------------------------------

GlyphSize guessImageSize(const DecodeRequest& request, const std::string& fileName,
                         std::size_t bytes) {
    // A size in the request ends the guessing; after it the file name is tried, and the byte count
    // only when the name says nothing.
    if (request.size) return *request.size;
    const std::string name = lowercase(fileName);
    if (name.find("8x12") != std::string::npos) return GlyphSize::Size8x12;
    if (name.find("8x16") != std::string::npos || name.find("my_asc") != std::string::npos) {
        return GlyphSize::Size8x16;
    }
    // With 16 bytes to an 8x16 glyph, 1,536 bytes are 96 glyphs, as many as the codes 0x20 to
    // 0x7F, and 1,232 bytes are 77. The match is exact, so a 16x16 image of 1,536 bytes needs its
    // size given in the request.
    if (bytes == 1'536 || bytes == 1'232) return GlyphSize::Size8x16;
    return GlyphSize::Size16x16;
}

std::string glyphCount(std::size_t count, const GlyphDimensions& dimensions) {
    return counted(count, "glyph") + " of " + std::to_string(dimensions.recordBytes) + " bytes";
}

// The glyph a character has in an image, by the address rule of the status lines.
Expected<std::size_t> imageIndexOf(const std::string& character, GlyphSize size, std::size_t count,
                                   const std::string& where) {
    using Index = Expected<std::size_t>;
    const std::optional<CharacterCode> code = characterCode(character);
    if (!code) {
        return Index::failure("--char: " + describeCharacter(character) +
                              " has no code in code page 936");
    }
    // Signed, so that a negative number from the address rule can still be seen by the range check
    // at the end.
    long index;
    if (size == GlyphSize::Size16x16) {
        // A double-byte code outside GB2312 has no zone and position for the address rule, so it
        // is refused before an index is computed. For D6D0 the zone is 54 and the position 48,
        // which gives 94*53+47 = 5029.
        if (code->isDoubleByte() && !code->hasGb2312Bytes()) {
            return Index::failure("--char: " + notGb2312Text(character, *code));
        }
        index = hzk16GlyphIndex(code->value);
    } else {
        const std::optional<int> ascii = asciiFontGlyph(*code);
        if (!ascii) {
            return Index::failure("--char: " + describeCharacter(character) +
                                  " has no glyph in an ASCII image, which holds the codes 0x20 "
                                  "to 0x7F");
        }
        // The code less 0x20: 'A' is 0x41, so it is glyph 33.
        index = *ascii;
    }
    // The index follows from the character alone, so a short image can lack it. The count in the
    // message is at least 1 because decodeImageGlyphs refuses an image smaller than one record,
    // which keeps count - 1 from wrapping.
    if (index < 0 || static_cast<std::size_t>(index) >= count) {
        return Index::failure("--char: the glyph of " + describeCharacter(character) + " (number " +
                              std::to_string(index) + ") lies outside " + where + ", which holds " +
                              glyphCount(count, glyphDimensions(size)) + " (0 to " +
                              std::to_string(count - 1) + ")");
    }
    return static_cast<std::size_t>(index);
}

// One record to show. The label is the character it was found by, and stays empty for a pick by
// number or for the whole image; the title then shows no label and the viewed glyph is labelled
// with its number.
struct ImagePick {
    std::size_t index;
    std::string label;
};

Expected<std::vector<ImagePick>> selectImageGlyphs(const DecodeRequest& request, GlyphSize size,
                                                   std::size_t bytes, const std::string& where) {
    using Picks = Expected<std::vector<ImagePick>>;
    const GlyphDimensions dimensions = glyphDimensions(size);
    // Rounds down, so a cut-off record at the end is not counted and cannot be selected.
    const std::size_t count = bytes / dimensions.recordBytes;
    std::vector<ImagePick> picks;
    if (request.selections.empty()) {
        // Left-over bytes stop the call only when the whole image is wanted; a selection can still
        // read the whole records before them. With 16-byte records, 100 bytes are 6 glyphs with 4
        // bytes left over.
        if (bytes % dimensions.recordBytes != 0) {
            return Picks::failure(where + " holds " + counted(bytes, "byte") +
                                  ", which do not fill whole " + std::string(glyphSizeName(size)) +
                                  " glyphs of " + std::to_string(dimensions.recordBytes) +
                                  " bytes (" + std::to_string(bytes % dimensions.recordBytes) +
                                  " left over)");
        }
        for (std::size_t i = 0; i < count; ++i) picks.push_back({i, {}});
        return picks;
    }
    for (const GlyphSelection& selection : request.selections) {
        if (selection.index) {
            // A negative index becomes huge in the cast and is refused here too.
            if (static_cast<std::size_t>(*selection.index) >= count) {
                return Picks::failure(
                    outOfRange(*selection.index, where,
                               glyphCount(count, dimensions) +
                                   (count ? " (0 to " + std::to_string(count - 1) + ")" : "")));
            }
            picks.push_back({static_cast<std::size_t>(*selection.index), {}});
            continue;
        }
        for (const std::string& character : splitCharacters(selection.characters)) {
            Expected<std::size_t> index = imageIndexOf(character, size, count, where);
            // Passes the failure on as it is, since imageIndexOf has already named the character
            // and the source.
            if (!index) return index.status();
            picks.push_back({*index, character});
        }
    }
    return picks;
}

// ---- any size and layout -------------------------------------------------

struct HeadingFacts {
    // Each field stays empty when the heading has no such word, which lets the caller tell a named
    // value from a default.
    std::optional<CellSize> cell;
    std::optional<Layout> layout;
    std::optional<GreyPackingWord> grey;
};

// Reads a word such as "128x64": digits on both sides of exactly one 'x'. Any other word gives
// nothing, the empty one included, so factsOfHeading can try every word of a heading here.
std::optional<CellSize> sizeWord(const std::string& word) {
    const std::size_t cross = word.find('x');
    // The length limit leaves room for "256x256" and holds each number to five digits, so
    // std::stoi below can neither overflow nor throw.
    if (cross == std::string::npos || cross == 0 || cross + 1 == word.size() ||
        word.find_first_not_of("0123456789x") != std::string::npos ||
        word.find('x', cross + 1) != std::string::npos || word.size() > 7) {
        return std::nullopt;
    }
    const int width = std::stoi(word.substr(0, cross));
    const int height = std::stoi(word.substr(cross + 1));
    // Zero and sides beyond the limit count as no size at all, so "0x12" or "300x10" leaves the
    // heading's size unset.
    if (width < 1 || height < 1 || width > kMaxDecodedSide || height > kMaxDecodedSide) {
        return std::nullopt;
    }
    return CellSize{width, height};
}

// The size and layout a glyphs heading names after its code point, as in
// "文字:  中  --U+4E2D  GBK D6D0  12x12  rows-msb  --".
// How the image command's headings begin, inside their comment (see
// picture/picture_arrays.h): "/*--  picture:  logo.png  --128x64  pages-lsb  --*/".
constexpr std::string_view kPictureHeading = "--  picture:  ";

// Where the size and layout words of a heading begin: at the code point of a
// glyph's heading, after the file name of a picture's.
std::optional<std::size_t> factsStart(const std::string& heading) {
    // The character itself stands before the code point and is left out of the reading. This form
    // is looked for first and wins over a picture heading.
    const std::size_t glyph = heading.find("--U+");
    if (glyph != std::string::npos) return glyph;
    const std::size_t picture = heading.find(kPictureHeading);
    if (picture == std::string::npos) return std::nullopt;
    // The file name ends at the next two spaces and two dashes. Skipping it keeps a size within
    // the name, as in "a 16x16 b.png", from being taken for the picture's size.
    const std::size_t nameEnd = heading.find("  --", picture + kPictureHeading.size());
    if (nameEnd == std::string::npos) return std::nullopt;
    // Steps over the four characters of the separator, so the first word is "128x64" and not
    // "--128x64", which sizeWord would refuse.
    return nameEnd + 4;
}

// Splits the rest of the heading at spaces and sorts each word by what it parses as, so the words
// may come in any order. Unknown words such as "frame" or "of" are ignored, and a later word of
// the same kind replaces an earlier one.
HeadingFacts factsOfHeading(const std::string& heading) {
    HeadingFacts facts;
    const std::optional<std::size_t> factsAt = factsStart(heading);
    if (!factsAt) return facts;
    const std::size_t start = *factsAt;
    std::string word;
    // Runs one step past the end so that a last word with no space after it is still handled. Two
    // spaces in a row produce an empty word, which falls through without effect.
    for (std::size_t i = start; i <= heading.size(); ++i) {
        if (i < heading.size() && heading[i] != ' ') {
            word += heading[i];
            continue;
        }
        if (const std::optional<CellSize> cell = sizeWord(word)) {
            facts.cell = cell;
        } else if (word.find('-') == std::string::npos) {
            // Neither a packing nor a layout: each of their names holds a '-'
            // (grey4-msb, pages-lsb, row-msb), and reading one that fails
            // builds its message.
        } else if (const std::optional<GreyPackingWord> grey = parseGreyPacking(word)) {
            facts.grey = grey;
        } else if (Expected<Layout> layout = parseLayout(word)) {
            facts.layout = *layout;
        }
        word.clear();
    }
    return facts;
}

std::string readAsLayout(CellSize cell, const Layout& layout) {
    return cellSizeName(cell) + " read as " + layoutName(layout);
}

// A grey picture's array, its levels drawn as ink.
Expected<ViewedGlyph> viewGrey(std::span<const std::uint8_t> bytes, CellSize cell,
                               const GreyPackingWord& packing, const std::string& heading,
                               const std::string& label, const std::string& place) {
    // The unpacked result has two parts, the pixels and the ink levels, and both are moved into
    // the viewed glyph. `place` goes only into the failure message, `heading` only into the title.
    Expected<GreyPixels> grey = unpackGrey(bytes, cell.width, cell.height, packing);
    if (!grey) return Expected<ViewedGlyph>::failure(place + ": " + grey.message());
    // Names the packing in the same form as a heading does: 4 bits with the high ones first is
    // shown as "read as grey4-msb".
    return ViewedGlyph{heading + "  " + cellSizeName(cell) + " read as grey" +
                           std::to_string(packing.bpp) + (packing.lowFirst ? "-lsb" : "-msb"),
                       std::move(grey->pixels), label, std::move(grey->ink)};
}

// The counterpart of selectImageGlyphs for any cell. `record` is the length of one glyph in bytes,
// and `count` must be bytes / record, because the picks are trusted as offsets later on.
Expected<std::vector<ImagePick>> selectAnyImageGlyphs(const AnyLayoutRequest& request,
                                                      std::size_t count, std::size_t bytes,
                                                      std::size_t record,
                                                      const std::string& where) {
    using Picks = Expected<std::vector<ImagePick>>;
    const std::string holds = counted(count, "glyph") + " of " + std::to_string(record) + " bytes";
    std::vector<ImagePick> picks;
    if (request.selections.empty()) {
        // Zero has no remainder, so without the first test an empty image would come back as a
        // successful but empty list.
        if (bytes == 0 || bytes % record != 0) {
            return Picks::failure(where + " holds " + counted(bytes, "byte") +
                                  ", which do not fill whole glyphs of " + std::to_string(record) +
                                  " bytes");
        }
        for (std::size_t i = 0; i < count; ++i) picks.push_back({i, {}});
        return picks;
    }
    for (const GlyphSelection& selection : request.selections) {
        if (selection.index) {
            if (static_cast<std::size_t>(*selection.index) >= count) {
                return Picks::failure(outOfRange(*selection.index, where, holds));
            }
            picks.push_back({static_cast<std::size_t>(*selection.index), {}});
            continue;
        }
        for (const std::string& character : splitCharacters(selection.characters)) {
            const Expected<std::vector<char32_t>> point = codePoints(character);
            // Only a character of exactly one code point can have a slot. A sequence of several,
            // or text that fails to decode, ends in the same "has no code" message as a character
            // outside the charset.
            const std::optional<std::size_t> slot =
                point && point->size() == 1 ? slotOfCharacter(request.charset, point->front())
                                            : std::nullopt;
            if (!slot) {
                return Picks::failure("--char: " + describeCharacter(character) + " has no " +
                                      std::string(charsetName(request.charset)) + " code");
            }
            // The slot depends on the charset alone and not on this image, so it is checked
            // against the records really there before it becomes an offset.
            if (*slot >= count) {
                return Picks::failure("--char: the glyph of " + describeCharacter(character) +
                                      " (number " + std::to_string(*slot) + ") lies outside " +
                                      where + ", which holds " + holds);
            }
            picks.push_back({*slot, character});
        }
    }
    return picks;
}

// ---- the other styles ----------------------------------------------------

// Glyphs of styled source, each at the size and layout its comments name
// unless the request gives them.
Glyphs decodeStyledGlyphs(std::string_view text, const std::string& where,
                          const std::vector<GlyphSelection>& selections,
                          const std::optional<Layout>& layout, const std::optional<CellSize>& cell,
                          const std::optional<GreyPackingWord>& greyAsked) {
    const Expected<std::vector<StyledGlyph>> styled = readStyledGlyphs(text);
    if (!styled) return Glyphs::failure(where + ": " + styled.message());
    if (styled->empty()) return Glyphs::failure(where + " holds no glyphs");
    // One entry for each styled glyph, in the same order, so that selectSourceGlyphs can do the
    // picking. It compares labels only; the bytes stay empty and the size given here is not read.
    std::vector<SourceGlyph> named;
    for (const StyledGlyph& glyph : *styled) {
        named.push_back({glyph.name, glyph.label, glyph.line, {}, GlyphSize::Size16x16, {}});
    }
    const Expected<std::vector<const SourceGlyph*>> chosen =
        selectSourceGlyphs(named, selections, where);
    if (!chosen) return chosen.status();
    std::vector<ViewedGlyph> viewed;
    for (const SourceGlyph* pick : *chosen) {
        // The distance of the pick from the start of `named` is also the index into `styled`. This
        // holds only while the two lists match entry for entry and `named` is not changed after
        // the selection.
        const StyledGlyph& glyph = (*styled)[static_cast<std::size_t>(pick - named.data())];
        const CellSize size = cell.value_or(glyph.cell);
        const Layout read = layout.value_or(glyph.layout);
        const std::string place =
            where + ": line " + std::to_string(glyph.line) + ": " + glyph.name;
        // Grey in the request comes first. A layout in the request then means one bit a pixel and
        // sets aside the grey its comments name; only with neither given does the glyph's own
        // packing count.
        const std::optional<GreyPackingWord> packing =
            greyAsked ? greyAsked : (layout ? std::nullopt : glyph.grey);
        if (packing) {
            Expected<ViewedGlyph> grey =
                viewGrey(glyph.bytes, size, *packing,
                         glyph.name + quoted(glyph.label) + "  line " + std::to_string(glyph.line),
                         glyph.label, place);
            if (!grey) return grey.status();
            viewed.push_back(std::move(*grey));
            continue;
        }
        Expected<PixelGrid> pixels = decodeBitmap(glyph.bytes, size.width, size.height, read);
        if (!pixels) return Glyphs::failure(place + ": " + pixels.message());
        // A name that already holds a quote mark is taken to show its character, so the label is
        // not printed a second time.
        const bool nameShowsLabel = glyph.name.find('\'') != std::string::npos;
        viewed.push_back({glyph.name + (nameShowsLabel ? "" : quoted(glyph.label)) + "  line " +
                              std::to_string(glyph.line) + "  " + readAsLayout(size, read),
                          std::move(*pixels), glyph.label});
    }
    return viewed;
}

}  // namespace

// A glyph heading needs both its opening and its code point, though the two are searched for
// separately and may stand in different comments. A picture heading is enough alone.
bool holdsGlyphsHeadings(std::string_view text) {
    return (text.find("/*--  ") != std::string_view::npos &&
            text.find("  --U+") != std::string_view::npos) ||
           text.find(kPictureHeading) != std::string_view::npos;
}

// Reads arrays of any length, so the byte count cannot tell the size: it has to come from the
// request or from the heading of each array. Two arrays of one source may therefore differ in size
// and layout.
Glyphs decodeSourceGlyphsAnyLayout(std::string_view data, const std::string& where,
                                   const AnyLayoutRequest& request) {
    const Expected<std::string> text = sourceText(data, where);
    if (!text) return text.status();
    // Styled source has its own reader and is tested first; the request's layout, size and grey
    // packing go along and outrank what the comments name.
    if (holdsStyledSource(*text)) {
        return decodeStyledGlyphs(*text, where, request.selections, request.layout, request.cell,
                                  request.grey);
    }
    const Expected<std::vector<SourceGlyph>> glyphs =
        readCSource(*text, SourceRules{.anyArrayLength = true});
    if (!glyphs) return Glyphs::failure(where + ": " + glyphs.message());
    if (glyphs->empty()) return Glyphs::failure(where + " holds no glyphs (no gm array)");
    const Expected<std::vector<const SourceGlyph*>> chosen =
        selectSourceGlyphs(*glyphs, request.selections, where);
    if (!chosen) return chosen.status();
    std::vector<ViewedGlyph> viewed;
    for (const SourceGlyph* glyph : *chosen) {
        const std::string place =
            where + ": line " + std::to_string(glyph->line) + ": " + glyph->name;
        const HeadingFacts facts = factsOfHeading(glyph->heading);
        const std::optional<CellSize> cell = request.cell ? request.cell : facts.cell;
        // There is no default size here, unlike for an image, so one chosen array without a size
        // fails the call. Arrays that are not chosen are not checked.
        if (!cell) return Glyphs::failure(place + " does not say its size; give --size WxH");
        // The same ranking as in decodeStyledGlyphs: grey in the request, then a layout in the
        // request, which turns grey off, then the packing of the heading.
        const std::optional<GreyPackingWord> packing =
            request.grey ? request.grey : (request.layout ? std::nullopt : facts.grey);
        if (packing) {
            Expected<ViewedGlyph> grey = viewGrey(
                glyph->bytes, *cell, *packing,
                glyph->name + quoted(glyph->label) + "  line " + std::to_string(glyph->line),
                glyph->label, place);
            if (!grey) return grey.status();
            viewed.push_back(std::move(*grey));
            continue;
        }
        // The request, then the heading, then the default layout. Reached only for arrays of one
        // bit a pixel.
        const Layout layout = request.layout.value_or(facts.layout.value_or(Layout{}));
        Expected<PixelGrid> pixels = decodeBitmap(glyph->bytes, cell->width, cell->height, layout);
        if (!pixels) return Glyphs::failure(place + ": " + pixels.message());
        viewed.push_back({glyph->name + quoted(glyph->label) + "  line " +
                              std::to_string(glyph->line) + "  " + readAsLayout(*cell, layout),
                          std::move(*pixels), glyph->label});
    }
    return viewed;
}

// An image carries no headings, so one cell and one layout or packing hold for all its records,
// with defaults where the request is silent.
Glyphs decodeImageGlyphsAnyLayout(std::span<const std::uint8_t> image, const std::string& where,
                                  const AnyLayoutRequest& request) {
    const CellSize cell = request.cell.value_or(CellSize{});
    const Layout layout = request.layout.value_or(Layout{});
    // The record length sets both the glyph count and every offset. A 16x16 cell at 4 bits a pixel
    // has rows of 8 bytes and so records of 128. It must not be 0, since the image size is divided
    // by it below.
    const std::size_t record = request.grey
                                   ? greyPictureBytes(cell.width, cell.height, *request.grey)
                                   : bytesPerGlyph(cell.width, cell.height, layout);
    const Expected<std::vector<ImagePick>> picks =
        selectAnyImageGlyphs(request, image.size() / record, image.size(), record, where);
    if (!picks) return picks.status();
    std::vector<ViewedGlyph> viewed;
    for (const ImagePick& pick : *picks) {
        // The selection let through only indexes below the count, so offset + record stays within
        // the image. With records of 24 bytes, glyph 3 starts at byte 72.
        const std::size_t offset = pick.index * record;
        // Without a character the record number serves as the label, while the title keeps its
        // quoted part for a real character only.
        const std::string label = pick.label.empty() ? std::to_string(pick.index) : pick.label;
        if (request.grey) {
            Expected<ViewedGlyph> grey =
                viewGrey(image.subspan(offset, record), cell, *request.grey,
                         "glyph " + std::to_string(pick.index) + quoted(pick.label) + "  byte " +
                             std::to_string(offset),
                         label, where);
            if (!grey) return grey.status();
            viewed.push_back(std::move(*grey));
            continue;
        }
        Expected<PixelGrid> pixels =
            decodeBitmap(image.subspan(offset, record), cell.width, cell.height, layout);
        if (!pixels) return Glyphs::failure(where + ": " + pixels.message());
        viewed.push_back({"glyph " + std::to_string(pick.index) + quoted(pick.label) + "  byte " +
                              std::to_string(offset) + "  " + readAsLayout(cell, layout),
                          std::move(*pixels),
                          pick.label.empty() ? std::to_string(pick.index) : pick.label});
    }
    return viewed;
}

// The kinds of source are tried in a fixed order and the first that fits takes the whole text: GFX
// font, other font formats, styled source, then plain arrays. Moving a test changes how a text
// that fits two of them is read.
Glyphs decodeSourceGlyphs(std::string_view data, const std::string& where,
                          const DecodeRequest& request) {
    const Expected<std::string> text = sourceText(data, where);
    if (!text) return text.status();
    if (holdsGfxFont(*text)) return decodeGfxGlyphs(*text, where, request);
    // Only the selections are handed on, so the size and order of the request have no effect on
    // these formats.
    if (fontFormatOfText(*text)) return decodeFontFormatText(*text, where, request.selections);
    if (holdsStyledSource(*text)) {
        // With no layout, size or packing given, each styled glyph is read as its own comments
        // say; the order and size in the request are not used here either.
        return decodeStyledGlyphs(*text, where, request.selections, std::nullopt, std::nullopt,
                                  std::nullopt);
    }
    const Expected<std::vector<SourceGlyph>> glyphs = readCSource(*text);
    if (!glyphs) return Glyphs::failure(where + ": " + glyphs.message());
    if (glyphs->empty()) {
        return Glyphs::failure(where +
                               " holds no glyphs (no gm array, GB_16 table or ASC_MSK table)");
    }
    const Expected<std::vector<const SourceGlyph*>> chosen =
        selectSourceGlyphs(*glyphs, request.selections, where);
    if (!chosen) return chosen.status();
    std::vector<ViewedGlyph> viewed;
    for (const SourceGlyph* glyph : *chosen) {
        // A size in the request holds for every chosen glyph, while without one each keeps the
        // size the reader gave it.
        const GlyphSize size = request.size.value_or(glyph->size);
        const GlyphDimensions dimensions = glyphDimensions(size);
        // The fit must be exact, as glyphOfRecord is given the bytes as one whole record. A
        // 32-byte 16x16 glyph asked for as 8x16 fails, since that size takes 16 bytes. Only chosen
        // glyphs are tested.
        if (glyph->bytes.size() != dimensions.recordBytes) {
            return Glyphs::failure(where + ": line " + std::to_string(glyph->line) + ": " +
                                   glyph->name + " holds " + counted(glyph->bytes.size(), "byte") +
                                   ", which do not fill one " + std::string(glyphSizeName(size)) +
                                   " glyph (" + std::to_string(dimensions.recordBytes) + " bytes)");
        }
        const bool nameShowsLabel = glyph->name.find('\'') != std::string::npos;
        viewed.push_back({glyph->name + (nameShowsLabel ? "" : quoted(glyph->label)) + "  line " +
                              std::to_string(glyph->line) + "  " + readAs(size, request.order),
                          glyphOfRecord(glyph->bytes, size, request.order), glyph->label});
    }
    return viewed;
}

// Settles the size first, because the record length, the address rule for --char and the offsets
// all follow from it.
Glyphs decodeImageGlyphs(std::span<const std::uint8_t> image, const std::string& where,
                         const std::string& fileName, const DecodeRequest& request) {
    const GlyphSize size = guessImageSize(request, fileName, image.size());
    const GlyphDimensions dimensions = glyphDimensions(size);
    // Guarantees at least one whole record for the selection below, whose messages give the last
    // glyph number as count - 1.
    if (image.size() < dimensions.recordBytes) {
        return Glyphs::failure(where + " holds " + counted(image.size(), "byte") +
                               ", less than one " + std::string(glyphSizeName(size)) + " glyph (" +
                               std::to_string(dimensions.recordBytes) + " bytes)");
    }
    const Expected<std::vector<ImagePick>> picks =
        selectImageGlyphs(request, size, image.size(), where);
    if (!picks) return picks.status();
    std::vector<ViewedGlyph> viewed;
    for (const ImagePick& pick : *picks) {
        // Each index is below the number of whole records, so the slice taken here lies within the
        // image. In an 8x16 image glyph 33 starts at byte 528.
        const std::size_t offset = pick.index * dimensions.recordBytes;
        viewed.push_back(
            {"glyph " + std::to_string(pick.index) + quoted(pick.label) + "  byte " +
                 std::to_string(offset) + "  " + readAs(size, request.order),
             glyphOfRecord(image.subspan(offset, dimensions.recordBytes), size, request.order),
             pick.label.empty() ? std::to_string(pick.index) : pick.label});
    }
    return viewed;
}

}  // namespace dotmold
