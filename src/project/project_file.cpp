/*
 * Turns the text of a project file into a Project, or into one failure message that begins with
 * the file, line and column at fault. Control runs from readProjectFile, which loads the text
 * within a size limit, to parseProject, which checks the raw text before toml++ parses it and then
 * hands the tree to Reader. Reader keeps names, file paths and hinting choices across the
 * [[output]] tables, so one Reader serves one file. In each table the keys are gathered first and
 * those that depend on the format are judged afterwards. The first fault ends the reading, and
 * nothing of a half-read project is returned.
 */
#include "project/project_file.h"

#include <toml++/toml.h>
#include <optional>
#include <set>
#include <utility>

#include "core/files.h"
#include "engine/displays.h"
#include "output/style.h"
#include "project/toml_text_check.h"
#include "subset/subset_c_source.h"

namespace dotmold {

namespace {

// Both lookups below search this table, so a format's spelling in the project file and in messages
// cannot drift apart. A format left out of it could not be parsed and would have an empty name.
constexpr std::pair<OutputFormat, std::string_view> kOutputFormats[] = {
    {OutputFormat::Subset, "subset"}, {OutputFormat::Arrays, "arrays"},
    {OutputFormat::Gfx, "gfx"},       {OutputFormat::U8g2, "u8g2"},
    {OutputFormat::Lvgl, "lvgl"},     {OutputFormat::LvglBinary, "lvgl-bin"},
    {OutputFormat::Bdf, "bdf"},
};

}  // namespace

// The match is exact and case-sensitive: "lvgl-bin" gives LvglBinary, while "LVGL" gives nothing
// and leaves the caller to word the failure.
std::optional<OutputFormat> parseOutputFormat(std::string_view name) {
    for (const auto& [format, text] : kOutputFormats) {
        if (text == name) return format;
    }
    return std::nullopt;
}

// The view points at a string literal in the table, so it stays valid for the whole run. A format
// without an entry gives an empty view.
std::string_view outputFormatName(OutputFormat format) {
    for (const auto& [each, text] : kOutputFormats) {
        if (each == format) return text;
    }
    return {};
}

// An empty path means the key was not given, which is why readPath refuses an empty string. The
// order is fixed here, whatever order the project file uses, and an empty result is how addOutput
// recognises an output that writes nothing.
std::vector<ProjectOutput::File> ProjectOutput::files() const {
    std::vector<File> out;
    if (!cSource.empty()) out.push_back({"c_source", cSource});
    if (!header.empty()) out.push_back({"header", header});
    if (!image.empty()) out.push_back({"image", image});
    if (!file.empty()) out.push_back({"file", file});
    return out;
}

// A key that was not written has no line of its own, so a message about its default points at the
// line of the output's table instead.
int ProjectOutput::lineOf(std::string_view key) const {
    const auto found = keyLines.find(key);
    return found == keyLines.end() ? line : found->second;
}

namespace {

// A failure at a place of the file.
class Problem {
  public:
    // Only a reference is kept, so the file name has to outlive this object and the Reader that
    // holds it.
    explicit Problem(const std::string& fileName) : fileName_(fileName) {}

    Status at(const toml::source_region& where, const std::string& what) const {
        return Status::failure(fileName_ + ":" + std::to_string(where.begin.line) + ":" +
                               std::to_string(where.begin.column) + ": " + what);
    }

  private:
    const std::string& fileName_;
};

std::string inQuotes(std::string_view key) { return "'" + std::string(key) + "'"; }

// Fills the Project it is given by reference, which should start without outputs: ownHinting_ is
// indexed in step with project_.outputs from zero. The sets of names and files span all outputs,
// since duplicates can only be seen across them.
class Reader {
  public:
    Reader(const std::string& fileName, Project& project) : problem_(fileName), project_(project) {}

    // Visits the root keys, dispatching tables to readScan and readOutput. The project's hinting
    // is put into the outputs only after the loop, so an output may be read before or after the
    // root's 'hinting' without changing the result.
    Status read(const toml::table& root) {
        for (auto&& [key, node] : root) {
            const std::string name(key.str());
            if (name == "scan") {
                const toml::table* table = node.as_table();
                if (!table) return problem_.at(node.source(), "'scan' should be a table: [scan]");
                project_.scan.line = static_cast<int>(table->source().begin.line);
                if (Status read = readScan(*table); !read.ok()) return read;
            } else if (name == "output") {
                const toml::array* array = node.as_array();
                // This check is what makes the dereference of as_table() below valid: past it,
                // each element is known to be a table. toml++ calls an empty array not
                // homogeneous, so output = [] is refused here as well.
                if (!array || !array->is_array_of_tables()) {
                    return problem_.at(node.source(),
                                       "'output' should be tables, each headed [[output]]");
                }
                for (const toml::node& element : *array) {
                    if (Status read = readOutput(*element.as_table()); !read.ok()) return read;
                }
            } else if (name == "hinting") {
                if (Status read = readHinting(node, projectHinting_); !read.ok()) return read;
            } else {
                // The place is that of the key, not of its value, because the key's spelling is
                // what the reader has to look at.
                return problem_.at(key.source(), "unknown key " + inQuotes(name) +
                                                     " (expected [scan], [[output]] or hinting)");
            }
        }
        // toml++ gives the keys in their order, not the file's: the project's
        // hinting is known only now.
        for (std::size_t i = 0; i < project_.outputs.size(); ++i) {
            // With hinting = "none" at the root, an output that says "light" keeps light and one
            // that says nothing gets none. The separate flag is needed because an output that asks
            // for the default by name would otherwise look like one that gave no hinting.
            if (!ownHinting_[i]) project_.outputs[i].hinting = projectHinting_;
        }
        return Status::success();
    }

  private:
    // A value of another type fails and leaves `out` as it was, so the field keeps its default.
    // The key is passed in only for the message.
    Status readString(const toml::node& node, std::string_view key, std::string& out) {
        const auto* value = node.as_string();
        if (!value) return problem_.at(node.source(), inQuotes(key) + " should be a string");
        out = value->get();
        return Status::success();
    }

    // Empty paths are refused because emptiness stands for "not given" elsewhere, in files() for
    // instance. Without this, c_source = "" would silently write nothing.
    Status readPath(const toml::node& node, std::string_view key, std::string& out) {
        if (Status read = readString(node, key, out); !read.ok()) return read;
        if (out.empty()) return problem_.at(node.source(), inQuotes(key) + " should name a file");
        return Status::success();
    }

    Status readEncoding(const toml::node& node, std::string_view key, Encoding& out) {
        std::string text;
        if (Status read = readString(node, key, text); !read.ok()) return read;
        const std::optional<Encoding> encoding = parseEncodingName(text);
        if (!encoding) {
            return problem_.at(
                node.source(),
                inQuotes(key) + " should be \"utf-8\" or \"gbk\", not " + inQuotes(text));
        }
        out = *encoding;
        return Status::success();
    }

    // Reads [scan] straight into the project. The keys are independent of each other, so each is
    // checked as it comes, and keys left out keep the values Project starts with.
    Status readScan(const toml::table& table) {
        for (auto&& [key, node] : table) {
            const std::string name(key.str());
            if (name == "sources") {
                const toml::array* array = node.as_array();
                if (!array) {
                    return problem_.at(node.source(),
                                       "'sources' should be a list of files and folders: "
                                       "sources = [\"src\"]");
                }
                for (const toml::node& element : *array) {
                    std::string path;
                    if (Status read = readPath(element, "sources", path); !read.ok()) return read;
                    // sources and sourceLines grow together, so an index into one is valid in the
                    // other. The line is the element's own: in a list spread over several lines, a
                    // message can point at the path it is about and not at the start of the list.
                    project_.scan.sources.push_back(path);
                    project_.scan.sourceLines.push_back(
                        static_cast<int>(element.source().begin.line));
                }
            } else if (name == "encoding") {
                if (Status read = readEncoding(node, name, project_.scan.encoding); !read.ok())
                    return read;
                project_.scan.encodingLine = static_cast<int>(node.source().begin.line);
            } else if (name == "all_text" || name == "ascii") {
                // Only TOML booleans pass; ascii = 1 or ascii = "true" is refused rather than
                // converted.
                const auto* value = node.as_boolean();
                if (!value)
                    return problem_.at(node.source(), inQuotes(name) + " should be true or false");
                (name == "ascii" ? project_.scan.ascii : project_.scan.allText) = value->get();
            } else {
                return problem_.at(
                    key.source(), "unknown key " + inQuotes(name) +
                                      " in [scan] (expected sources, encoding, all_text or ascii)");
            }
        }
        return Status::success();
    }

    // Works in two passes. The loop converts the keys that can be judged alone and remembers the
    // nodes of size, layout, display and style; the checks after it run once the format and all
    // plain values are known. That makes the outcome independent of the order in which toml++
    // yields the keys.
    Status readOutput(const toml::table& table) {
        ProjectOutput output;
        output.line = static_cast<int>(table.source().begin.line);
        // These point into the parsed tree, which parseProject keeps alive while the Reader runs.
        // Null means the key was not given.
        const toml::node* layout = nullptr;
        const toml::node* display = nullptr;
        const toml::node* size = nullptr;
        const toml::node* style = nullptr;
        // The keys given, for the checks that depend on the format.
        std::vector<std::pair<std::string, const toml::node*>> given;
        bool ownHinting = false;
        for (auto&& [key, node] : table) {
            const std::string name(key.str());
            given.emplace_back(name, &node);
            // Records where the key stands so that later stages can report a fault at it through
            // lineOf, long after the TOML tree is gone.
            output.keyLines[name] = static_cast<int>(key.source().begin.line);
            Status read = Status::success();
            if (name == "format") {
                read = readFormat(node, output);
            } else if (name == "bpp") {
                read = readBpp(node, output);
            } else if (name == "lvgl") {
                read = readLvglVersion(node, output);
            } else if (name == "compress") {
                read = readCompress(node, output);
            } else if (name == "file") {
                read = readPath(node, name, output.file);
            } else if (name == "name") {
                read = readString(node, name, output.name);
                if (read.ok()) read = checkCName(output.name, "'name'");
                if (!read.ok()) read = problem_.at(node.source(), read.message());
            } else if (name == "font") {
                read = readPath(node, name, output.font);
            } else if (name == "size") {
                size = &node;
            } else if (name == "layout") {
                layout = &node;
            } else if (name == "display") {
                display = &node;
            } else if (name == "codes") {
                read = readCodes(node, output);
            } else if (name == "halfwidth") {
                read = readHalfwidth(node, output);
            } else if (name == "style") {
                read = readString(node, name, output.style);
                style = &node;
            } else if (name == "encoding") {
                read = readEncoding(node, name, output.commentEncoding);
            } else if (name == "c_source") {
                read = readPath(node, name, output.cSource);
            } else if (name == "header") {
                read = readPath(node, name, output.header);
            } else if (name == "image") {
                read = readPath(node, name, output.image);
            } else if (name == "budget") {
                read = readBudget(node, output);
            } else if (name == "patch") {
                read = readPath(node, name, output.patch);
            } else if (name == "extra") {
                read = readString(node, name, output.extra);
            } else if (name == "hinting") {
                read = readHinting(node, output.hinting);
                ownHinting = true;
            } else if (name == "overflow") {
                read = readOverflow(node, output);
            } else {
                read = problem_.at(
                    key.source(), "unknown key " + inQuotes(name) +
                                      " in [[output]] (expected name, font, size, layout, display, "
                                      "codes, halfwidth, style, encoding, c_source, header, image, "
                                      "budget, patch, extra, format, file, bpp, lvgl, compress, "
                                      "hinting or overflow)");
            }
            // Each branch leaves its result in `read`, so this one test stops at the first bad key
            // before later checks can work on half-read values.
            if (!read.ok()) return read;
        }
        if (Status read = checkStyle(style, output); !read.ok()) return read;
        // In each branch the key check comes before the size is read, so a key that does not
        // belong to the format is reported as such. The size has two readers because a font format
        // takes a single em, while arrays and subsets take a width and a height.
        if (output.format == OutputFormat::Arrays) {
            if (Status read = checkArraysKeys(given, output); !read.ok()) return read;
            if (size) {
                if (Status read = readSize(*size, output); !read.ok()) return read;
            }
        } else if (output.fontFormat()) {
            if (Status read = checkFontFormatKeys(given, output); !read.ok()) return read;
            if (size) {
                if (Status read = readFontSize(*size, output); !read.ok()) return read;
            }
        } else {
            if (Status read = checkSubsetKeys(given, output); !read.ok()) return read;
            if (size) {
                if (Status read = readSize(*size, output); !read.ok()) return read;
            }
        }
        // Runs for every format, since it also fills layoutText. For a font format both nodes are
        // null by now, because checkFontFormatKeys has refused those keys.
        if (Status read = readLayout(table, layout, display, output); !read.ok()) return read;
        // Has to follow readLayout: it tests the layout that 'layout' or 'display' finally gave,
        // not the default the output started with.
        if (output.format == OutputFormat::Arrays) {
            if (Status read = checkGreyLayout(given, output); !read.ok()) return read;
        }
        Status added = addOutput(table, std::move(output));
        // The flag is added only when addOutput has stored the output. Adding it otherwise would
        // shift the flags against project_.outputs and give later outputs the wrong hinting.
        if (added.ok()) ownHinting_.push_back(ownHinting);
        return added;
    }

    Status readFormat(const toml::node& node, ProjectOutput& output) {
        std::string text;
        if (Status read = readString(node, "format", text); !read.ok()) return read;
        const std::optional<OutputFormat> format = parseOutputFormat(text);
        if (!format) {
            return problem_.at(node.source(),
                               "'format' should be \"subset\", \"arrays\", \"gfx\", \"u8g2\", "
                               "\"lvgl\", \"lvgl-bin\" or \"bdf\", not " +
                                   inQuotes(text));
        }
        output.format = *format;
        return Status::success();
    }

    Status readBpp(const toml::node& node, ProjectOutput& output) {
        const auto* value = node.as_integer();
        // Zero stands for a value that is not an integer. It lies outside the accepted set, so bpp
        // = "4", bpp = 4.0 and bpp = 3 all end in the same message.
        const std::int64_t bpp = value ? value->get() : 0;
        if (bpp != 1 && bpp != 2 && bpp != 4 && bpp != 8) {
            return problem_.at(node.source(), "'bpp' should be 1, 2, 4 or 8 (bits a pixel)");
        }
        output.bpp = static_cast<int>(bpp);
        return Status::success();
    }

    Status readLvglVersion(const toml::node& node, ProjectOutput& output) {
        const auto* value = node.as_integer();
        // The null test comes first because value->get() is used by the comparisons after it.
        if (!value || (value->get() != 8 && value->get() != 9)) {
            return problem_.at(node.source(), "'lvgl' should be 8 or 9 (the LVGL version)");
        }
        output.lvgl = static_cast<int>(value->get());
        return Status::success();
    }

    Status readCompress(const toml::node& node, ProjectOutput& output) {
        const auto* value = node.as_string();
        if (!value || (value->get() != "none" && value->get() != "rle" &&
                       value->get() != "rle-no-prefilter")) {
            return problem_.at(node.source(),
                               "'compress' should be \"none\", \"rle\" or \"rle-no-prefilter\" "
                               "(LVGL's compressed bitmaps)");
        }
        // The choice stays as text. Whether it suits the format and depth is left to
        // checkFontFormatKeys, since 'bpp' may not have been read yet.
        output.compress = value->get();
        return Status::success();
    }

    // A font format's em: 16, "16" or "16x16".
    Status readFontSize(const toml::node& node, ProjectOutput& output) {
        // Zero means no usable size so far, so all the bad forms meet in the one range test below.
        // "16x16" gives 16; "16x12" is not square and stays 0; the integer 300 is taken as it is
        // and fails the upper bound.
        std::int64_t pixels = 0;
        if (const auto* number = node.as_integer()) {
            pixels = number->get();
        } else if (const auto* text = node.as_string()) {
            const Expected<CellSize> size = parseCellSize(text->get());
            if (size && size->width == size->height) pixels = size->height;
        }
        if (pixels < 1 || pixels > 255) {
            return problem_.at(node.source(),
                               "'size' of " + aFontOf(output.format) +
                                   " should be its em in pixels, 1 to 255: size = 16");
        }
        // The range was tested on the 64-bit value, so the narrowing to int cannot change it. The
        // em is stored as a square cell, the same type that arrays and subsets use for their size.
        output.size = CellSize{static_cast<int>(pixels), static_cast<int>(pixels)};
        return Status::success();
    }

    // "a u8g2 font", "an lvgl font".
    static std::string aFontOf(OutputFormat format) {
        const bool vowel = format == OutputFormat::Lvgl || format == OutputFormat::LvglBinary;
        return (vowel ? "an " : "a ") + std::string(outputFormatName(format)) + " font";
    }

    // Refuses keys that a one-file font cannot honour, so that they are not silently ignored. It
    // looks only at keys that were written, which gives each message a place to point at, but
    // tests them against the values already read into `output`, so 'compress' can be judged by
    // 'bpp' wherever the two stand.
    Status checkFontFormatKeys(const std::vector<std::pair<std::string, const toml::node*>>& given,
                               ProjectOutput& output) {
        const std::string aFont = aFontOf(output.format);
        bool fontGiven = false;
        for (const auto& [key, node] : given) {
            fontGiven = fontGiven || key == "font";
            if (key == "c_source" || key == "header" || key == "image") {
                return problem_.at(node->source(), inQuotes(key) +
                                                       " belongs to format = \"subset\"; " + aFont +
                                                       " is one file: file = \"" +
                                                       exampleFile(output.format) + "\"");
            }
            if (key == "layout" || key == "display" || key == "codes" || key == "style" ||
                key == "encoding" || key == "halfwidth") {
                return problem_.at(node->source(),
                                   inQuotes(key) + " belongs to format = \"subset\"; " + aFont +
                                       " is laid out and looked up as its library does");
            }
            // bpp = 1 is accepted for the 1-bit formats, as it only states what they are; a deeper
            // value is refused unless the format is one of the two LVGL ones.
            if (key == "bpp" && output.bpp > 1 && output.format != OutputFormat::Lvgl &&
                output.format != OutputFormat::LvglBinary) {
                return problem_.at(node->source(),
                                   "'bpp' = " + std::to_string(output.bpp) + ": " + aFont +
                                       " is 1 bit a pixel (grey levels need format = "
                                       "\"lvgl\" or \"lvgl-bin\")");
            }
            // Outside the LVGL formats even compress = "none" is refused: the key itself does not
            // belong there, so its value is not looked at.
            if (key == "compress" && output.format != OutputFormat::Lvgl &&
                output.format != OutputFormat::LvglBinary) {
                return problem_.at(node->source(),
                                   "'compress' belongs to format = \"lvgl\" or \"lvgl-bin\" "
                                   "(LVGL's compressed bitmaps)");
            }
            if (key == "compress" && output.compress != "none" && output.bpp == 1) {
                return problem_.at(node->source(),
                                   "'compress' = " + inQuotes(output.compress) +
                                       ": LVGL compresses 2, 4 or 8 bits a pixel, not 1: give "
                                       "bpp = 4, or compress = \"none\"");
            }
            // Narrower than the test above: "rle" with bpp = 8 fails for format = "lvgl" with lvgl
            // = 9 but passes with lvgl = 8. The lvgl-bin format is not held to it, as it takes no
            // 'lvgl' key.
            if (key == "compress" && output.compress != "none" && output.bpp == 8 &&
                output.format == OutputFormat::Lvgl && output.lvgl == 9) {
                return problem_.at(node->source(),
                                   "'compress' = " + inQuotes(output.compress) +
                                       ": LVGL 9 decompresses 2 and 4 bits a pixel, not 8: give "
                                       "bpp = 4, lvgl = 8, or compress = \"none\"");
            }
            if (key == "lvgl" && output.format != OutputFormat::Lvgl) {
                return problem_.at(node->source(),
                                   "'lvgl' belongs to format = \"lvgl\" (the C font's LVGL "
                                   "version)");
            }
        }
        // An empty font asks for the default font of glyphs, so whatever ProjectOutput starts with
        // is cleared when no 'font' was written. A subset skips this step and keeps its starting
        // value.
        if (!fontGiven) output.font.clear();
        return Status::success();
    }

    // A subset's tables are C; arrays take the styles glyphs writes (keil
    // when none is given); the font formats have none.
    Status checkStyle(const toml::node* style, ProjectOutput& output) {
        if (output.format == OutputFormat::Arrays) {
            if (!style) {
                // Without the key, output.style still holds the value ProjectOutput starts with,
                // so the arrays' own default is written over it by name and later code can read
                // the field without knowing whether it was given.
                output.style = std::string(output::styleName(output::kDefaultStyle));
                return Status::success();
            }
            if (!output::parseStyle(output.style)) {
                return problem_.at(style->source(), "'style' of arrays should be " +
                                                        std::string(output::styleNames()) +
                                                        ", not " + inQuotes(output.style));
            }
            return Status::success();
        }
        // A font format is let through here because checkFontFormatKeys refuses its 'style' next,
        // with a message that explains why the key has no place there.
        if (style && output.style != "c" && !output.fontFormat()) {
            return problem_.at(style->source(),
                               "'style' should be \"c\": the subset tables are portable C "
                               "that SDCC, Keil C51 and gcc compile as they are");
        }
        return Status::success();
    }

    // The counterpart of checkFontFormatKeys for arrays. 'layout', 'display', 'halfwidth' and
    // 'style' pass, since arrays are written in a chosen layout and style; the fit between grey
    // levels and layout is left to checkGreyLayout, as the layout has not been read yet.
    Status checkArraysKeys(const std::vector<std::pair<std::string, const toml::node*>>& given,
                           ProjectOutput& output) {
        bool fontGiven = false;
        for (const auto& [key, node] : given) {
            fontGiven = fontGiven || key == "font";
            if (key == "c_source" || key == "header" || key == "image") {
                return problem_.at(node->source(),
                                   inQuotes(key) +
                                       " belongs to format = \"subset\"; arrays are one file: "
                                       "file = \"" +
                                       exampleFile(output.format) + "\"");
            }
            if (key == "codes" || key == "encoding") {
                return problem_.at(node->source(),
                                   inQuotes(key) +
                                       " belongs to format = \"subset\"; arrays hold no code "
                                       "table: each array's heading names its character, in "
                                       "UTF-8");
            }
            if (key == "lvgl" || key == "compress") {
                return problem_.at(node->source(),
                                   inQuotes(key) +
                                       " belongs to format = \"lvgl\" or \"lvgl-bin\"; arrays "
                                       "are written in their layout, or in grey levels with bpp");
            }
            // A patch and grey levels exclude each other: 'patch' with bpp = 4 fails, while with
            // bpp = 1 it passes.
            if (key == "patch" && output.bpp > 1) {
                return problem_.at(node->source(),
                                   "'patch' fixes pixels lit or clear: it takes arrays of bpp = "
                                   "1, not " +
                                       std::to_string(output.bpp));
            }
        }
        if (!fontGiven) output.font.clear();
        return Status::success();
    }

    // Grey arrays are packed row by row, whatever layout or display says.
    Status checkGreyLayout(const std::vector<std::pair<std::string, const toml::node*>>& given,
                           const ProjectOutput& output) {
        // The loop serves to find the node of 'bpp', so the message can point at it. The layout
        // quoted is layoutText, the resolved name, so an output that gave only 'display' still
        // learns which layout stood in the way.
        for (const auto& [key, node] : given) {
            if (key == "bpp" && output.bpp > 1 && !packsGreyRows(output.layout)) {
                return problem_.at(node->source(),
                                   "'bpp' = " + std::to_string(output.bpp) +
                                       ": grey arrays are packed row by row, several pixels a "
                                       "byte: layout = \"rows-msb\" (the default) or "
                                       "\"rows-lsb\", not \"" +
                                       output.layoutText + "\"");
            }
        }
        return Status::success();
    }

    // Rows from the top, 8-bit, upright: the layouts grey levels are packed in.
    static bool packsGreyRows(const Layout& layout) {
        // Bit order is deliberately absent from the test, so "rows-msb" and "rows-lsb" both pass.
        // Words wider than 8 bits, inverted polarity, rotation or mirroring each rule the layout
        // out.
        return layout.scan == Scan::Rows && layout.wordBits == 8 &&
               layout.polarity == Polarity::LitIsOne && layout.rotation == Rotation::None &&
               !layout.mirror;
    }

    Status checkSubsetKeys(const std::vector<std::pair<std::string, const toml::node*>>& given,
                           const ProjectOutput& output) {
        (void)output;
        // The presence of the key is enough to fail, so bpp = 1 is refused too, although a subset
        // is 1 bit a pixel anyway.
        for (const auto& [key, node] : given) {
            if (key == "file") {
                return problem_.at(node->source(),
                                   "'file' belongs to the font formats (format = \"u8g2\", ...); "
                                   "a subset font writes c_source, header or image");
            }
            if (key == "bpp" || key == "lvgl" || key == "compress") {
                return problem_.at(node->source(),
                                   inQuotes(key) +
                                       " belongs to format = \"lvgl\" or \"lvgl-bin\"; a subset "
                                       "font is 1 bit a pixel in its layout");
            }
        }
        return Status::success();
    }

    // Supplies a plausible path for messages that ask for 'file', with an extension that fits the
    // format. The default case serves the formats written as C source, such as u8g2 and lvgl.
    static std::string exampleFile(OutputFormat format) {
        switch (format) {
            case OutputFormat::Arrays:
                return "src/menu_glyphs.c";
            case OutputFormat::Gfx:
                return "fonts/menu_font.h";
            case OutputFormat::LvglBinary:
                return "fonts/menu_font.bin";
            case OutputFormat::Bdf:
                return "fonts/menu_font.bdf";
            default:
                return "fonts/menu_font.c";
        }
    }

    Status readSize(const toml::node& node, ProjectOutput& output) {
        // A bare number is caught before readString so that the message can show the corrected
        // line: size = 16 is answered with size = "16x16". Font formats accept the bare number, in
        // readFontSize.
        if (const auto* number = node.as_integer()) {
            const std::string side = std::to_string(number->get());
            return problem_.at(node.source(),
                               "'size' should be a string of width and height: "
                               "size = \"" +
                                   side + "x" + side + "\"");
        }
        std::string text;
        if (Status read = readString(node, "size", text); !read.ok()) return read;
        const Expected<CellSize> size = parseCellSize(text);
        if (!size) return problem_.at(node.source(), "'size': " + size.message());
        output.size = *size;
        return Status::success();
    }

    // Serves both the root key and the key of an output. The caller passes the place to fill, and
    // for an output it also notes that the value is its own.
    Status readHinting(const toml::node& node, Hinting& out) {
        std::string text;
        if (Status read = readString(node, "hinting", text); !read.ok()) return read;
        const std::optional<Hinting> hinting = parseHinting(text);
        if (!hinting) {
            return problem_.at(node.source(),
                               "'hinting' should be \"auto\", \"native\", \"light\" or "
                               "\"none\", not " +
                                   inQuotes(text));
        }
        out = *hinting;
        return Status::success();
    }

    Status readCodes(const toml::node& node, ProjectOutput& output) {
        std::string text;
        if (Status read = readString(node, "codes", text); !read.ok()) return read;
        const std::optional<CodeKind> kind = parseCodeKind(text);
        if (!kind) {
            return problem_.at(node.source(),
                               "'codes' should be \"gb2312\", \"gbk\" or "
                               "\"unicode\", not " +
                                   inQuotes(text));
        }
        output.codes = *kind;
        return Status::success();
    }

    Status readOverflow(const toml::node& node, ProjectOutput& output) {
        std::string text;
        if (Status read = readString(node, "overflow", text); !read.ok()) return read;
        const std::optional<Overflow> overflow = parseOverflow(text);
        if (!overflow) {
            return problem_.at(node.source(),
                               "'overflow' should be \"fit\" (nothing cut off) or \"clip\" "
                               "(ink outside the cell cut off), not " +
                                   inQuotes(text));
        }
        output.overflow = *overflow;
        return Status::success();
    }

    Status readHalfwidth(const toml::node& node, ProjectOutput& output) {
        std::string text;
        if (Status read = readString(node, "halfwidth", text); !read.ok()) return read;
        if (text != "auto" && text != "off") {
            return problem_.at(node.source(),
                               "'halfwidth' should be \"auto\" (narrow characters "
                               "such as ASCII half as wide) or \"off\", not " +
                                   inQuotes(text));
        }
        // The text was limited to two words above, so this comparison loses nothing: "auto" gives
        // true and the only other value, "off", gives false.
        output.halfwidth = text == "auto";
        return Status::success();
    }

    Status readBudget(const toml::node& node, ProjectOutput& output) {
        const auto* value = node.as_integer();
        // The sign is tested before the cast to unsigned below; a budget of -1 would otherwise
        // become an enormous one that no output could exceed.
        if (!value || value->get() <= 0) {
            return problem_.at(node.source(), "'budget' should be a number of bytes above 0");
        }
        output.budget = static_cast<std::uint64_t>(value->get());
        return Status::success();
    }

    Status readLayout(const toml::table& table, const toml::node* layout, const toml::node* display,
                      ProjectOutput& output) {
        // Both keys set the same field, so giving both would make one silently win. The message
        // points at 'display'.
        if (layout && display) {
            return problem_.at(display->source(),
                               "give either 'layout' or 'display' in one [[output]], not both");
        }
        if (layout) {
            std::string text;
            if (Status read = readString(*layout, "layout", text); !read.ok()) return read;
            const Expected<Layout> parsed = parseLayout(text);
            if (!parsed) return problem_.at(layout->source(), "'layout': " + parsed.message());
            output.layout = *parsed;
        } else if (display) {
            std::string text;
            if (Status read = readString(*display, "display", text); !read.ok()) return read;
            const Expected<DisplayPreset> preset = findDisplay(text);
            if (!preset) return problem_.at(display->source(), "'display': " + preset.message());
            output.layout = preset->layout;
        }
        // The name is derived from the layout that was settled on, whether it came from 'layout',
        // from a display preset or from the default. Messages can therefore quote it without
        // asking which key was used.
        output.layoutText = layoutName(output.layout);
        (void)table;
        return Status::success();
    }

    // The last gate before an output joins the project: it has to write at least one file, under a
    // name and paths no earlier output has taken. It owns its copy of the output and moves it into
    // the project only when all checks are done, as they still read from it.
    Status addOutput(const toml::table& table, ProjectOutput output) {
        if (output.files().empty()) {
            return problem_.at(table.source(),
                               output.fontFormat()
                                   ? "this [[output]] writes no file (give file = \"" +
                                         exampleFile(output.format) + "\")"
                                   : "this [[output]] writes no file (give c_source, header or "
                                     "image)");
        }
        // insert both tests and records the name. Outputs that leave out 'name' share the same
        // starting value, so two of them collide here and at least one has to be named.
        if (!names_.insert(output.name).second) {
            return problem_.at(table.source(), "a second [[output]] named " +
                                                   inQuotes(output.name) +
                                                   " (give each a name of its own)");
        }
        for (const ProjectOutput::File& file : output.files()) {
            // Paths are compared in normal form, so "src/../fonts/a.c" and "fonts/a.c" count as
            // one file. This is done on the text alone: the disk is not consulted and symbolic
            // links are not followed. Two keys of the same output naming one file are caught as
            // well.
            const std::string key = std::filesystem::path(file.path).lexically_normal().string();
            if (!files_.insert(key).second) {
                return problem_.at(
                    table.source(),
                    inQuotes(file.path) + " is written twice (each file by one output)");
            }
        }
        project_.outputs.push_back(std::move(output));
        return Status::success();
    }

    Problem problem_;
    // What outputs without hinting of their own receive when the root has no 'hinting' key.
    Hinting projectHinting_ = Hinting::Auto;
    std::vector<bool> ownHinting_;  // by output: whether it gave its hinting
    Project& project_;
    std::set<std::string> names_;
    // Holds the normalised paths, not the spelling in the project file; messages quote the
    // original spelling.
    std::set<std::string> files_;
};

// How deep tables, arrays and dotted keys nest at most, as the text shows it
// before it is parsed: toml++ descends (and frees) recursively, and a header of
// 40,000 dotted keys used up the stack.
constexpr int kMostNesting = 128;

// Walks the text as TOML's lexer would, skipping strings and comments, and
// counts at each place the dots of the table header and of the key, and the
// brackets and braces open there.
class NestingCheck {
  public:
    // Keeps a view, so the text has to outlive the object. One object serves one call of tooDeep:
    // that resets the index but not the line, the column or the counts.
    explicit NestingCheck(std::string_view text) : text_(text) {}

    // The line and column where the nesting first passes the bound, if it does.
    std::optional<std::pair<int, int>> tooDeep() {
        // Stepping through advance() keeps the line and column in step with the index. Skipped
        // strings and comments go through it too, so their newlines are counted.
        for (i_ = 0; i_ < text_.size(); advance()) {
            const char c = text_[i_];
            // The skip stops on the comment's last character, so the next step of the loop meets
            // the newline itself and can end the current key there.
            if (c == '#') {
                skipTo('\n');
            } else if (c == '"' || c == '\'') {
                skipString(c);
            } else if (c == '[' || c == '{') {
                // A bracket opens a table header only as the first thing on a line with nothing
                // else open. In "x = [1]" the key has already cleared lineStart_, and a nested
                // array on a line of its own finds open_ above zero.
                if (c == '[' && open_ == 0 && lineStart_) inHeader_ = true;
                ++open_;
            } else if (c == ']' || c == '}') {
                // The guard keeps a stray closing bracket from driving the count below zero, which
                // would hide real nesting after it. The stray bracket itself is left for toml++ to
                // report.
                if (open_ > 0) --open_;
                // The header [[a.b]] opens two brackets, so it is finished only when both are
                // closed. Its dots then move to headerDots_ and weigh on every key below it until
                // the next header: after [a.b.c], headerDots_ is 2.
                if (inHeader_ && open_ == 0) {
                    headerDots_ = dots_;
                    dots_ = 0;
                    inHeader_ = false;
                }
            } else if (c == '.') {
                // Dots in numbers such as 1.5 are counted as well. That adds one at most for each
                // number, and the next comma, or the newline outside brackets, clears it.
                ++dots_;
            } else if (c == ',' || c == '=') {
                dots_ = 0;
            } else if (c == '\n' && open_ == 0) {
                // Inside brackets a newline ends nothing, so the count is dropped only when none
                // are open.
                dots_ = 0;
            }
            // After a skipped string, `c` is still its opening quote. So this also clears the flag
            // that newlines inside a multi-line string have set, and a bracket following the
            // closing quotes is not taken for a header.
            if (c != ' ' && c != '\t' && c != '\r' && c != '\n') lineStart_ = false;
            // While a header is being read, the previous one no longer applies, so its dots are
            // left out. Under [a.b.c], the second key part of "x.y" is at 2 + 1 + 0 = 3. A header
            // with 100 dots followed by 29 open brackets reaches 129 and is refused; 128 still
            // passes.
            const int depth = (inHeader_ ? 0 : headerDots_) + dots_ + open_;
            if (depth > kMostNesting) return std::pair{line_, column_};
        }
        return std::nullopt;
    }

  private:
    void advance() {
        // A newline belongs to the line it ends, so the line changes only on stepping past it. The
        // bounds test is needed because skipString may step several times near the end of the
        // text. Columns count bytes, so a character of three UTF-8 bytes moves the column by
        // three.
        if (i_ < text_.size() && text_[i_] == '\n') {
            ++line_;
            column_ = 1;
            lineStart_ = true;
        } else {
            ++column_;
        }
        ++i_;
    }

    // Leaves i_ on `end` (or at the end of the text).
    void skipTo(char end) {
        while (i_ + 1 < text_.size() && text_[i_ + 1] != end) advance();
    }

    // From the opening quote to the closing one; basic strings have escapes.
    void skipString(char quote) {
        // An empty string "" is not mistaken for a multi-line one, as the third character would
        // have to be a quote too. substr shortens itself near the end of the text, so the
        // comparison then simply fails.
        const bool multiLine = text_.substr(i_, 3) == std::string(3, quote);
        if (multiLine) {
            advance();
            advance();
        }
        while (i_ + 1 < text_.size()) {
            advance();
            const char c = text_[i_];
            // Stepping onto the escaped character makes the loop pass it unseen, so \" does not
            // end a basic string. In a literal string a backslash is ordinary text, and 'C:\' ends
            // at its last quote.
            if (c == '\\' && quote == '"') {
                advance();
            } else if (c == '\n' && !multiLine) {
                // A one-line string that is not closed stops at the end of its line, so a missing
                // quote does not hide the nesting of the rest of the file.
                return;
            } else if (c == quote && (!multiLine || text_.substr(i_, 3) == std::string(3, quote))) {
                if (multiLine) {
                    advance();
                    advance();
                }
                return;
            }
        }
    }

    std::string_view text_;
    std::size_t i_ = 0;
    int line_ = 1;
    int column_ = 1;
    // Brackets and braces open at this place, those of a header included.
    int open_ = 0;
    // Dots of the header or key being read; they move to headerDots_ when a header closes.
    int dots_ = 0;
    int headerDots_ = 0;
    bool inHeader_ = false;
    bool lineStart_ = true;
};

}  // namespace

// Runs the checks in order of what they protect: size, nesting and text faults are settled on the
// raw bytes, and only then is the tree built and read. The result has no directory yet, since text
// alone does not say where it came from; readProjectFile adds it.
Expected<Project> parseProject(std::string_view text, const std::string& fileName) {
    Project project;
    project.fileName = fileName;
    // Comes first so that the passes below work on a bounded amount of text. A text of exactly the
    // limit is accepted.
    if (text.size() > kProjectFileLimit.bytes) {
        return Expected<Project>::failure(fileName + ": the file is larger than " +
                                          describeLimit(kProjectFileLimit));
    }
    // Has to precede toml::parse: running out of stack is not an exception, so the catch below
    // could not turn it into a message.
    if (const auto where = NestingCheck(text).tooDeep()) {
        return Expected<Project>::failure(
            fileName + ":" + std::to_string(where->first) + ":" + std::to_string(where->second) +
            ": tables, arrays and dotted keys nest more than " + std::to_string(kMostNesting) +
            " levels deep here (a project file needs a few: write the keys flatter)");
    }
    if (const std::optional<TomlTextFault> fault = findTomlTextFault(text)) {
        return Expected<Project>::failure(fileName + ":" + std::to_string(fault->line) + ":" +
                                          std::to_string(fault->column) + ": " + fault->what);
    }
    // Declared outside the try block because Reader walks it afterwards and keeps pointers into it
    // while reading each output.
    toml::table root;
    try {
        root = toml::parse(text, fileName);
    } catch (const toml::parse_error& error) {
        const toml::source_position where = error.source().begin;
        return Expected<Project>::failure(fileName + ":" + std::to_string(where.line) + ":" +
                                          std::to_string(where.column) + ": " +
                                          std::string(error.description()));
    }
    if (Status read = Reader(fileName, project).read(root); !read.ok()) return read;
    // A missing [scan] is not an error at this point, but a project without outputs has nothing to
    // build.
    if (project.outputs.empty()) {
        return Expected<Project>::failure(fileName +
                                          ": no [[output]] table (each subset font to build "
                                          "needs one, with the files it writes)");
    }
    return project;
}

// The path as given becomes the file name in messages, so they show what the user typed and not
// the absolute path.
Expected<Project> readProjectFile(const std::filesystem::path& path) {
    std::error_code missing;
    // The error_code overload does not throw; a path that cannot be examined counts as absent and
    // gets the same advice. A file that exists but cannot be read gets the message of
    // readFileWithin instead.
    if (!std::filesystem::exists(path, missing)) {
        return Expected<Project>::failure("cannot read the project file " + path.string() +
                                          " (run in the folder holding dotmold.toml, or give "
                                          "--project FILE)");
    }
    // The limit is applied while loading, so an oversized file is stopped here already.
    // parseProject repeats the test for callers that bring their own text.
    const Expected<std::string> text = readFileWithin(path.string(), kProjectFileLimit);
    if (!text) return text.status();
    Expected<Project> project = parseProject(*text, path.string());
    if (!project) return project;
    std::error_code error;
    // The path is made absolute before its parent is taken: the parent of a bare "dotmold.toml"
    // would be empty, while /work/app/dotmold.toml gives /work/app.
    project->directory = std::filesystem::absolute(path, error).parent_path();
    return project;
}

}  // namespace dotmold
