#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/expected.h"
#include "core/files.h"
#include "core/glyph_orders.h"
#include "project/project_file.h"
#include "scan/source_scanner.h"
#include "subset/subset_font.h"

namespace dotmold {

// Where the pixels come from: one character (UTF-8) of a font, as the project
// file names it, at a cell size. Fails with a message naming what is missing.
using GlyphProvider = std::function<Expected<PixelGrid>(const std::string& font, CellSize size,
                                                        const std::string& character)>;

// The distinct characters the project's sources use, in the order first seen
// (files in the order collectSourceFiles gives).
Expected<std::vector<FoundCharacter>> scanProject(const Project& project);

// Refuses an output path that is absolute or, once symbolic links are followed,
// lies outside the project's folder, unless `allowOutside`.
Status checkOutputPaths(const Project& project, bool allowOutside);

struct BuiltFile {
    std::string shown;           // as the project file gives it
    std::filesystem::path path;  // where it is written
    Bytes bytes;
};

struct BuiltOutput {
    ProjectOutput output;
    SubsetFont font;
    std::vector<BuiltFile> files;
};

struct Build {
    std::vector<FoundCharacter> characters;  // what the sources use
    std::vector<BuiltOutput> outputs;
};

// Every output in memory: each holds every character the sources use and its
// `extra` characters, with its patch applied. Fails, writing nothing, naming the
// output and the character whose code or glyph is missing.
Expected<Build> buildProject(const Project& project, std::vector<FoundCharacter> characters,
                             const GlyphProvider& glyphs);

// One line an output whose bytes exceed its budget, with the figures.
std::vector<std::string> budgetProblems(const Build& build);

// One line an output: characters, bytes a glyph, total bytes, budget left.
std::string buildSummary(const Build& build);

// Writes every file (folders created as needed), each atomically.
Status writeBuild(const Build& build);

struct BuildCheck {
    std::vector<std::string> missing;  // files as the project file names them
    std::vector<std::string> stale;
    std::vector<FoundCharacter> uncovered;  // used, but in no output as it stands on disk
    bool upToDate() const { return missing.empty() && stale.empty() && uncovered.empty(); }
};

// Compares the files on disk with what the build would write. A character is
// covered when an output's image or C source on disk holds its code.
BuildCheck checkBuild(const Build& build);

}  // namespace dotmold
