#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "core/expected.h"
#include "inspect/glyph_decoding.h"
#include "inspect/viewed_glyph.h"

namespace dotmold {

// The glyphs of a subset flash image (subset/subset_image.h), read in the size
// and layout its header gives, so the request's order and size do not apply.
// A --char selection finds a glyph by the character's code in the image's code
// kind; --index counts glyphs in code order. `where` names the image in messages.
Expected<std::vector<ViewedGlyph>> decodeSubsetImageGlyphs(std::span<const std::uint8_t> image,
                                                           const std::string& where,
                                                           const DecodeRequest& request);

}  // namespace dotmold
