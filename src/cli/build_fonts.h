#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "project/project_build.h"

namespace dotmold {

// The fonts of a project's font format outputs (u8g2, LVGL C and binary, BDF,
// GFX), made as glyphs --format makes them from the output's font, size, bpp
// and name; its arrays outputs as glyphs writes arrays, in the output's cell,
// layout and style. A font file is found from the project's folder first; an output
// without a font takes the fonts glyphs takes. Outlines are fitted as
// `hinting` says when it is given, else as the output's hinting. Notes for
// standard error go to `warnings`. A failure says which key or character
// causes it, for the build to point at.
FontMaker projectFontMaker(const std::filesystem::path& projectDirectory,
                           std::optional<Hinting> hinting,
                           std::shared_ptr<std::vector<std::string>> warnings);

}  // namespace dotmold
