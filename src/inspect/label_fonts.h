#pragma once

#include <filesystem>
#include <string_view>
#include <vector>

#include "core/files.h"
#include "core/glyph_orders.h"

namespace dotmold {

// The fonts that spell the labels beneath the glyphs of a picture: the font
// files themselves, Chinese characters from the Hzk16 font file, ASCII from
// the 8x16 ASCII font file. A file that is missing leaves its characters out
// of the label.
class LabelFonts {
  public:
    explicit LabelFonts(const std::filesystem::path& directory);
    // The glyphs of the first eight characters of `text` that the fonts hold.
    std::vector<PixelGrid> spell(std::string_view text) const;

  private:
    Bytes hzk16_;
    Bytes ascii16_;
};

}  // namespace dotmold
