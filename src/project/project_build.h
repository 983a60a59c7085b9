#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/expected.h"
#include "core/files.h"
#include "core/glyph_orders.h"
#include "project/project_file.h"
#include "scan/source_scanner.h"
#include "subset/subset_font.h"

namespace dotmold {

// Where the pixels come from.
struct GlyphProvider {
    // The glyphs of an output's characters in a font, as the project file names
    // it (empty: the default font of glyphs), placed by `placement`
    // (engine/glyph_source.h: the output's size, overflow and halfwidth) as
    // placeText places them, with MissingGlyphs::Blank, the outlines fitted as
    // `hinting` says: a glyph the font lacks is marked missing, and the cut ones
    // are listed in the run's `cut`. A failure is the font's own (it cannot be
    // found, read or drawn at that size), and says so.
    std::function<Expected<GlyphRun>(const std::string& font, const Placement& placement,
                                     Hinting hinting, const std::vector<char32_t>& characters)>
        glyphs;
    // An installed font that has a character, for the message about a font that
    // lacks it; may be empty.
    std::function<std::optional<std::string>(char32_t character)> fontWith;
};

// Why a font maker made no file, and what causes it, so that the message
// points at that: a key of the output (at the key's line), a character the
// font lacks (at its first use), or ink that no size lets fit the cell (at
// 'size').
struct FontMakerFailure {
    std::string message;  // the maker's words; for `lacking` and `cut`, unused
    // The output's key whose value causes it ("font", "size", "patch",
    // "extra"); empty: the output's table as a whole.
    std::string key;
    std::optional<char32_t> character;  // a character that causes it, pointed at where used
    bool lacking = false;               // `character` is one the font lacks
    std::vector<char32_t> cut;          // the characters whose ink does not fit the cell
    std::string source;                 // the font, as messages name it (lacking, cut)
};

// The bytes of a font maker's file, or why there are none.
using MadeFont = std::variant<std::string, FontMakerFailure>;

// The one file of a font format output (u8g2, LVGL, BDF, GFX) or of arrays: the bytes of
// its file, for these characters (ascending, each once), drawn from the
// output's font at its size and bpp. Fails naming what causes it.
using FontMaker =
    std::function<MadeFont(const ProjectOutput& output, const std::vector<char32_t>& characters)>;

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
    const char* key = "";  // the key naming it: "c_source", "header", "image" or "file"
};

struct BuiltOutput {
    ProjectOutput output;
    SubsetFont font;  // format = "subset"
    // The font formats: the glyphs the file holds and the bytes the font takes
    // on the device (fontDeviceBytes).
    std::size_t fontGlyphs = 0;
    std::uint64_t fontBytes = 0;
    std::vector<BuiltFile> files;

    std::uint64_t totalBytes() const;
    std::size_t glyphCount() const;
};

struct Build {
    std::string projectFile;                 // as messages name it
    std::vector<FoundCharacter> characters;  // what the sources use
    std::vector<BuiltOutput> outputs;
};

// Every output in memory: each holds every character the sources use and its
// `extra` characters, with its patch applied; a glyph narrower than the output
// (half-width) stands in the left columns of its record, with its width. Fails,
// writing nothing, naming the output, the character and where it is used, and
// the key and line of the project file that the failure comes from: a code or
// glyph that is missing, or the characters whose ink would be cut off (unless
// the output says overflow = "clip").
// Font format outputs are made by `fonts`; a project with one fails without it.
Expected<Build> buildProject(const Project& project, std::vector<FoundCharacter> characters,
                             const GlyphProvider& glyphs, const FontMaker& fonts = {});

// What a font format's file holds, read back by dotmold's own decoders: its
// codes (Unicode) and the bytes the font takes where it is used: u8g2 the
// font's array; LVGL C the bitmap, the glyph descriptions and the character
// maps; GFX the bitmap and the glyph table (8 bytes a glyph, as 32-bit
// compilers lay GFXglyph out); lvgl-bin and BDF the file; arrays the bytes of
// the arrays (their characters named by each array's heading). Fails when the bytes
// are not such a font.
struct FontFileFacts {
    std::set<std::uint32_t> codes;
    std::uint64_t deviceBytes = 0;
};
Expected<FontFileFacts> readFontFile(OutputFormat format, std::string_view bytes);

// One line an output whose bytes exceed its budget, with the figures, at the
// line of its 'budget'.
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
