#pragma once

// Glyph sources by --font choice: installed fonts by fontconfig name, font
// files through FreeType (TTF, OTF, TTC, PCF, BDF), HZK images and
// strike files (engine/strike_file.h).
//
// Usage:
//   Expected<std::unique_ptr<GlyphSource>> source = openGlyphSource("WenQuanYi Zen Hei", {24, 24});
//   if (!source) return source.status();    // names the font and what to do
//   (*source)->ink(U'中');                   // see glyph_source.h for the placement rules
//
// FreeType and fontconfig live behind this header, in dotmold_fonts.

#include <memory>
#include <string>

#include "core/expected.h"
#include "engine/glyph_source.h"
#include "fontdata/font_locator.h"
#include "fontdata/freetype_face.h"

namespace dotmold {

// With no --font: WenQuanYi Bitmap Song where it has a strike of the cell's
// height (12, 13, 15 and 16 pixels), else WenQuanYi Zen Hei.
inline constexpr const char* kDefaultBitmapFont = "WenQuanYi Bitmap Song";
inline constexpr const char* kDefaultScalableFont = "WenQuanYi Zen Hei";

// The source a choice names, drawing glyphs for cells of `cell` (an empty
// choice: the defaults above). A font is drawn with an em of cell.height
// pixels: a bitmap font needs a strike of exactly that size (the message
// lists the sizes it has, and is drawn as it is); a scalable one is rendered
// at it, monochrome, fitted to the pixels as `hinting` says. Fails naming the
// font when it is not installed, cannot be read or has no Unicode character
// map.
Expected<std::unique_ptr<GlyphSource>> openGlyphSource(const std::string& font, CellSize cell,
                                                       Hinting hinting = Hinting::Auto);

// The FreeType face of a choice that names no HZK image, sized to an em of
// `pixels` by the same rules and defaults, for outputs that draw from the
// face itself; `name` is how messages name it ("font FILE").
struct SizedFace {
    FreeTypeFace face;
    FontLocation location;
    std::string name;
};
Expected<SizedFace> openSizedFace(const std::string& font, int pixels);

}  // namespace dotmold
