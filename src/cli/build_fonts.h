#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/expected.h"
#include "engine/glyph_source.h"
#include "project/project_build.h"

namespace dotmold {

// The font a project file names, the one way every output opens it: "hzk16"
// is the Hzk16 font file of the application directory `directory` (16x16
// only), with the 8x16 ASCII font file there for ASCII; a font file is found from the project's folder first; anything else
// is a font name for fontconfig, and an empty name the default font of glyphs.
Expected<std::unique_ptr<GlyphSource>> openProjectFont(
    const std::string& font, CellSize size, Hinting hinting, const std::filesystem::path& directory,
    const std::filesystem::path& projectDirectory);

// The fonts of a project's font format outputs (u8g2, LVGL C and binary, BDF,
// GFX), made as glyphs --format makes them from the output's font, size, bpp
// and name; its arrays outputs as glyphs writes arrays, in the output's cell,
// layout and style. Each opens its font by openProjectFont, "hzk16" from the
// application directory `directory`. Outlines are fitted as
// `hinting` says when it is given, else as the output's hinting. Notes for
// standard error go to `warnings`. A failure says which key or character
// causes it, for the build to point at.
FontMaker projectFontMaker(const std::filesystem::path& directory,
                           const std::filesystem::path& projectDirectory,
                           std::optional<Hinting> hinting,
                           std::shared_ptr<std::vector<std::string>> warnings);

}  // namespace dotmold
