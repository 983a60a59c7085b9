#pragma once

// A whole character set as one image: every slot of GB2312 (94 x 94) or GBK
// (126 x 190) in slot order (see engine/charsets.h), each glyph
// bytesPerGlyph(cell, layout) bytes; slots without a character, and
// characters the font lacks, are blank glyphs.
//
//   CharsetImageJob job{.font = "WenQuanYi Zen Hei", .placement = {CellSize{24, 24}},
//                       .layout = Layout{}, .charset = Charset::Gbk};
//   Expected<CharsetImage> image = renderCharsetImage(job);
//   writeFileAtomically(path, image->bytes);
//
// Rendering runs on `threads` threads (0: one a core, or one for a bitmap
// font, whose copies share a lock), each with a copy of
// the font source: a face of its own over the font's one mapping for an
// outline font, the one face under a lock for a bitmap font, the one image
// for an HZK image. The image is the same for any number of threads.
// With Overflow::Fit in the placement, an image whose ink would be cut is
// placed again as one run of all its characters (engine/glyph_source.h: the
// baseline moved, glyphs moved on their own, or the font drawn smaller), and
// fails naming the characters where nothing lets it fit. That placing reuses
// the glyphs already drawn at the cell's size; only a smaller size is drawn
// again (on the same threads). A glyph its source says surely fits the cell
// (GlyphSource::inkSurelyFits) is drawn at the cell's size only once no other
// glyph is found too large for it: a set that must be drawn smaller is not
// drawn whole at the cell's size first.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/expected.h"
#include "core/hinting.h"
#include "core/layout.h"
#include "engine/charsets.h"
#include "engine/glyph_source.h"

namespace dotmold {

struct CharsetImageJob {
    std::string font;  // a --font choice; empty for the default fonts
    Hinting hinting = Hinting::Auto;
    Placement placement;
    Layout layout;
    Charset charset = Charset::Gb2312;
    unsigned threads = 0;
    // Called now and then from the calling thread with the glyphs drawn so far
    // (of the characters of the set).
    std::function<void(std::size_t done, std::size_t total)> progress;
};

struct CharsetImage {
    std::vector<std::uint8_t> bytes;
    std::size_t glyphBytes = 0;
    std::size_t slots = 0;       // glyphs in the image
    std::size_t characters = 0;  // slots that hold a character
    std::size_t missing = 0;     // of those, the ones the font has no glyph for
    std::size_t clipped = 0;     // glyphs whose ink was cut off at the cell's edge
    std::string source;          // how messages name the font
    int em = 0;                  // the em the font was drawn with (the cell's height unless fitted)
    std::vector<std::string> warnings;  // how it was fitted, one line each
};

Expected<CharsetImage> renderCharsetImage(const CharsetImageJob& job);

// The character of every slot of a set (index = slot), or nothing where the
// slot's code is no character of the set.
Expected<std::vector<std::optional<char32_t>>> charsetCharacters(Charset charset);

}  // namespace dotmold
