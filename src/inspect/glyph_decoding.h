#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/expected.h"
#include "core/glyph_orders.h"
#include "core/layout.h"
#include "engine/charsets.h"
#include "inspect/grey_decoding.h"
#include "inspect/viewed_glyph.h"

namespace dotmold {

// Some glyphs of a source: glyph `index` (counted from 0), or the glyphs of
// the characters of `characters`.
struct GlyphSelection {
    std::optional<long> index;
    std::string characters;
};

// How to read glyph bytes back into pixels.
struct DecodeRequest {
    GlyphOrder order = GlyphOrder::RowMsb;
    std::optional<GlyphSize> size;           // nothing: what the source says or its name suggests
    std::vector<GlyphSelection> selections;  // in the order given; none: every glyph
};

// The glyphs of C source as dotmold writes it (UTF-8, or GBK when it is not
// UTF-8), read in the request's order. `where` names the source in messages.
// A failure says what stops it: text that is neither UTF-8 nor GBK, text the
// C source reader cannot read, no glyphs, a selection it does not hold, or a
// glyph whose bytes do not fill the size asked for.
Expected<std::vector<ViewedGlyph>> decodeSourceGlyphs(std::string_view text,
                                                      const std::string& where,
                                                      const DecodeRequest& request);

// The glyphs of an image of glyph records. Without a size in the request it
// is guessed from `fileName` ("8x12", "8x16", "my_asc") and the byte count,
// else 16x16. A --char selection finds a glyph by the address rule of the
// status lines: (94*(zone-1)+(position-1)) in a 16x16 image, code - 0x20 in an
// ASCII one.
Expected<std::vector<ViewedGlyph>> decodeImageGlyphs(std::span<const std::uint8_t> image,
                                                     const std::string& where,
                                                     const std::string& fileName,
                                                     const DecodeRequest& request);

// Any size and layout, as the glyphs command writes them.
struct AnyLayoutRequest {
    std::optional<Layout> layout;  // nothing: what each array's heading names, else row-msb
    std::optional<CellSize> cell;  // nothing: what each heading names (an image: 16x16)
    // Grey levels packed row by row (decode --bpp 2, 4 or 8): every array and
    // every image record read so, whatever a heading names; records are
    // then rowBytes x height bytes. Nothing: one bit a pixel in `layout`
    // (an array whose heading names a grey packing is read in it).
    std::optional<GreyPackingWord> grey;
    Charset charset = Charset::Gb2312;  // the slot order --char finds glyphs by in an image
    std::vector<GlyphSelection> selections;
};

// The largest side decode reads in any layout: the glyph engine's 64, and
// whole pictures of the image command up to 256 (a 128x64 or 256x64 display).
inline constexpr int kMaxDecodedSide = 256;

// Whether C source carries the glyphs command's headings
// ("/*--  文字:  中  --U+4E2D  GBK D6D0  12x12  rows-msb  --*/") or the image
// command's ("/*--  picture:  logo.png  --frame 1 of 4 at 0,0  16x16  pages-lsb  --*/").
bool holdsGlyphsHeadings(std::string_view text);

// The gm arrays of C source, of any length, each at the size and layout the
// request gives or else its heading names. Fails as decodeSourceGlyphs does,
// and for an array whose size is given nowhere or whose bytes do not fill it.
Expected<std::vector<ViewedGlyph>> decodeSourceGlyphsAnyLayout(std::string_view text,
                                                               const std::string& where,
                                                               const AnyLayoutRequest& request);

// The glyphs of an image of records of bytesPerGlyph(cell, layout) bytes (in
// grey, the packing's bytes for the cell); a --char selection finds glyph
// slot * record by the request's charset.
Expected<std::vector<ViewedGlyph>> decodeImageGlyphsAnyLayout(std::span<const std::uint8_t> image,
                                                              const std::string& where,
                                                              const AnyLayoutRequest& request);

}  // namespace dotmold
