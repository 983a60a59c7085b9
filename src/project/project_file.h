#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/code_kind.h"
#include "core/expected.h"
#include "core/hinting.h"
#include "core/layout.h"
#include "core/text_encoding.h"
#include "engine/glyph_source.h"
#include "scan/source_scanner.h"

namespace dotmold {

// The project file, dotmold.toml, of a firmware: which sources to scan, and the
// subset fonts to build from the characters found in them.
//
//   [scan]
//   sources = ["src", "include/menu.h"]   # files and folders, from the project folder
//   encoding = "gbk"                      # utf-8 (default) or gbk
//   all_text = false                      # true: comments and all text too
//   ascii = true                          # false: the characters above ASCII alone
//
//   [[output]]                            # one table for each subset font
//   name = "menu_font"                    # C names: menu_font_find_glyph, ... (default dotmold)
//   font = "hzk16"                        # the font the glyphs come from (default: as glyphs)
//   size = "16x16"                        # glyph size, WxH or N (default 16x16)
//   layout = "row-msb"                    # bit layout, or: display = "SSD1306" (default row-msb)
//   codes = "gb2312"                      # gb2312 (default), gbk or unicode
//   halfwidth = "auto"                    # auto (default): narrow characters half-width; off
//   style = "c"                           # the C the tables are written as (c)
//   encoding = "utf-8"                    # of the C comments naming the characters: utf-8 or gbk
//   c_source = "font/menu_font.c"         # the files to write: any of c_source,
//   header = "font/menu_font.h"           #   header and image, at least one
//   image = "font/menu_font.bin"
//   budget = 9600                         # optional: most bytes of flash (codes + glyphs)
//   patch = "fixes.patch"                 # optional: pixel fixes (a patch file)
//   hinting = "auto"                      # outlines fitted: auto (default), native, light, none
//   extra = "０１２３４５６７８９"          # optional: characters wanted whatever the sources hold
//   overflow = "clip"                     # optional: cut off ink that leaves the cell (default
//                                         #   "fit": the build fails rather than cut a glyph)
//
//   [[output]]                            # a whole font for a display library
//   format = "u8g2"                       # subset (default: the tables above), gfx, u8g2,
//                                         #   lvgl, lvgl-bin or bdf
//   font = "wqy-zenhei.ttc"               # default: the font glyphs takes
//   size = 16                             # the em in pixels (or "16" or "16x16")
//   bpp = 4                               # lvgl, lvgl-bin, arrays: 1 (default), 2, 4 or 8 bits a pixel
//   lvgl = 8                              # lvgl: the LVGL version, 8 or 9 (default)
//   compress = "rle"                      # lvgl, lvgl-bin at bpp 2, 4, 8: none (default), rle
//                                         #   or rle-no-prefilter (LVGL's compressed bitmaps)
//   file = "fonts/menu_font.c"            # the one file it writes
//
//   [[output]]                            # glyph arrays, as dotmold-cli glyphs writes them
//   format = "arrays"                     # one array a character, named NAME_gm0, ...
//   style = "sdcc"                        # keil (default), sdcc, c, arduino, a51 or python
//   size = "16x16"                        # the cell, WxH (default 16x16)
//   layout = "pages-lsb"                  # or display = "SSD1306"; halfwidth, overflow,
//   file = "src/menu_glyphs.c"            #   hinting, patch, extra and budget as above
//
// A hinting = before the first table is every output's that gives none.
// Paths are relative to the folder holding the project file.
struct ProjectScan {
    std::vector<std::string> sources;
    std::vector<int> sourceLines;  // the line each entry of sources stands on
    int line = 0;                  // of [scan]; 0 when the file has none
    int encodingLine = 0;          // of its encoding; 0 when not given
    // Printable ASCII of the literals too; false for the characters above it alone.
    bool ascii = true;
    Encoding encoding = Encoding::Utf8;
    bool allText = false;
};

// What an output writes: a subset font (code table and glyph records, read
// through its lookup functions) or a whole font in a display library's format.
// Arrays: one array a character, placed in its cell, as `glyphs` writes them.
enum class OutputFormat { Subset, Arrays, Gfx, U8g2, Lvgl, LvglBinary, Bdf };

std::optional<OutputFormat> parseOutputFormat(std::string_view name);
std::string_view outputFormatName(OutputFormat format);

struct ProjectOutput {
    int line = 0;                                      // where its [[output]] table starts
    std::map<std::string, int, std::less<>> keyLines;  // the line of each key given
    OutputFormat format = OutputFormat::Subset;
    std::string name = "dotmold";
    // Empty for the default of glyphs: WenQuanYi Bitmap Song where it has the
    // size, else WenQuanYi Zen Hei.
    std::string font;
    CellSize size;
    Layout layout;
    std::string layoutText = "rows-msb";  // the canonical layout name
    CodeKind codes = CodeKind::Gb2312;
    // Narrow characters (ASCII among them) in half-width cells, their width
    // in the C source's width table.
    bool halfwidth = true;
    std::string style = "c";  // arrays: keil (default), sdcc, c, arduino, a51 or python
    Encoding commentEncoding = Encoding::Utf8;
    std::string cSource;
    std::string header;
    std::string image;
    std::optional<std::uint64_t> budget;
    std::string patch;
    std::string extra;  // UTF-8
    // The font formats: bits a pixel, the LVGL version, the one file written.
    // Their `font` is empty when the project names none (the font glyphs takes)
    // and `size` is the em, as wide as it is high.
    int bpp = 1;
    int lvgl = 9;
    std::string compress = "none";  // lvgl, lvgl-bin: none, rle or rle-no-prefilter
    std::string file;

    Hinting hinting = Hinting::Auto;  // its own, else the project's

    // Whether it writes one file, made by the build's FontMaker: the font
    // formats and the arrays.
    bool fontFormat() const { return format != OutputFormat::Subset; }
    Overflow overflow = Overflow::Fit;

    struct File {
        const char* key;  // "c_source", "header", "image" or "file"
        std::string path;
    };
    // The files it writes (c_source, header, image, file; those given).
    std::vector<File> files() const;
    // The line of a key, or of the [[output]] table when the key is not given.
    int lineOf(std::string_view key) const;
};

struct Project {
    std::filesystem::path directory;  // the folder holding the project file
    std::string fileName;             // as messages name it
    ProjectScan scan;
    std::vector<ProjectOutput> outputs;
};

inline constexpr const char* kProjectFileName = "dotmold.toml";

// Reads a project file's text; `fileName` names it in messages, which say
// "FILE:LINE:COLUMN: " what is wrong and what was expected there.
Expected<Project> parseProject(std::string_view text, const std::string& fileName);

// Reads the project file at `path`; its folder becomes the project's directory.
Expected<Project> readProjectFile(const std::filesystem::path& path);

}  // namespace dotmold
