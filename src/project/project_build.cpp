/*
 * Turns a read project into finished output files held in memory, then writes them, compares them
 * with the disk or reports their sizes. The characters scanProject finds go into buildProject,
 * where each output adds its own extra ones and takes one of two paths: a table of equal glyph
 * records encoded here, or a font from the caller's FontMaker that is read back to learn what it
 * holds. The resulting Build is only read by the functions that write, check and sum up. Failures
 * begin with the project file's line or the character's place. Neither building nor writing checks
 * where paths lead, so checkOutputPaths has to run before writeBuild.
 */
#include "project/project_build.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <set>
#include <span>

#include "core/character_code.h"
#include "core/counted.h"
#include "core/files.h"
#include "core/layout.h"
#include "core/text_encoding.h"
#include "inspect/c_source_reader.h"
#include "inspect/styled_source.h"
#include "output/bdf_font.h"
#include "output/gfx_font.h"
#include "output/lvgl_font.h"
#include "output/u8g2_font.h"
#include "patch/patch_file.h"
#include "scan/source_files.h"
#include "subset/subset_c_source.h"
#include "subset/subset_image.h"

namespace dotmold {

namespace {

std::string at(const Project& project, int line) {
    return project.fileName + ":" + std::to_string(line) + ": ";
}

std::string outputName(const ProjectOutput& output) { return "output '" + output.name + "'"; }

// "u8g2 font", "arrays", as the summary and the budget name what was made.
std::string formatShown(OutputFormat format) {
    if (format == OutputFormat::Arrays) return "arrays";
    return std::string(outputFormatName(format)) + " font";
}

// An output as it stands on disk; nothing when it is missing, unreadable or
// larger than any output is.
std::optional<std::string> readIfThere(const std::filesystem::path& path) {
    Expected<std::string> text = readFileWithin(path.string(), kGlyphBytesLimit);
    // The reason is dropped here, so checkBuild lists an unreadable or oversized file as missing,
    // just like an absent one.
    if (!text) return std::nullopt;
    return std::move(*text);
}

// A text's bytes, copied whole (a range of chars would be copied one by one).
Bytes bytesOf(std::string_view text) {
    const auto* first = reinterpret_cast<const std::uint8_t*>(text.data());
    return Bytes(first, first + text.size());
}

bool sameBytes(const std::string& onDisk, const Bytes& built) {
    // Comparing the sizes first bounds the memcmp. Two empty contents are equal without calling
    // it, since data() of an empty vector may be null, which memcmp does not allow even for zero
    // bytes.
    return onDisk.size() == built.size() &&
           (built.empty() || std::memcmp(onDisk.data(), built.data(), built.size()) == 0);
}

// "dotmold.toml:7: ", the line of a key of an output (of its table when not given).
std::string atKey(const Project& project, const ProjectOutput& output, std::string_view key) {
    return at(project, output.lineOf(key));
}

// The characters of an output: those used, then its extra ones, each seen at
// the line of 'extra'.
std::vector<FoundCharacter> wantedBy(const Project& project, const ProjectOutput& output,
                                     const std::vector<FoundCharacter>& used) {
    std::vector<FoundCharacter> wanted = used;
    std::set<char32_t> seen;
    // Starting from the used characters keeps an extra one from being added twice: with A and B
    // used and "BCC" as extra, just one C is appended.
    for (const FoundCharacter& c : used) seen.insert(c.codePoint);
    for (const std::string& text : splitCharacters(output.extra)) {
        const std::optional<char32_t> point = singleCodePoint(text);
        // A piece that is not a single code point is passed over without a message, and insert
        // reports false in second for a character already seen.
        if (!point || !seen.insert(*point).second) continue;
        // The project file's name as the place is what usedAt later recognises an extra character
        // by, so the two must stay in step.
        wanted.push_back(
            FoundCharacter{text, *point, {project.fileName, output.lineOf("extra"), 1}});
    }
    return wanted;
}

// Where a character comes from, as a message begins: its first use in a source,
// or 'extra' in the project file.
std::string usedAt(const Project& project, const FoundCharacter& character) {
    const bool extra = character.firstSeen.file == project.fileName;
    return describeLocation(character.firstSeen) + ": " + describeCharacter(character.text) +
           (extra ? " of 'extra'" : "");
}

// The codes that would hold a character, as the project file would say them.
std::string codesThatWould(CodeKind codes) {
    // GBK extends GB2312, so starting from GB2312 there are two wider sets to name, and otherwise
    // just Unicode.
    return codes == CodeKind::Gb2312 ? "codes = \"gbk\" or \"unicode\"" : "codes = \"unicode\"";
}

std::string codeMessage(const Project& project, const ProjectOutput& output,
                        const FoundCharacter& character) {
    // When 'codes' is not in the project file, atKey falls back to the table's line, and ", the
    // default" tells the reader why no such key stands there.
    return usedAt(project, character) + " has no " + std::string(codeKindName(output.codes)) +
           " code, so " + outputName(output) + " cannot hold it (" +
           atKey(project, output, "codes") + "codes = \"" +
           std::string(codeKindName(output.codes)) + "\"" +
           (output.keyLines.count("codes") > 0 ? "" : ", the default") + "; " +
           codesThatWould(output.codes) + " would)";
}

std::string lacksMessage(const Project& project, const ProjectOutput& output,
                         const FoundCharacter& character, const GlyphProvider& glyphs,
                         const std::string& source, bool hasCode) {
    std::string text = usedAt(project, character) + ": " + outputName(output) + ": " + source +
                       " (" + atKey(project, output, "font") +
                       (output.font.empty() ? "no 'font', the default" : "font") + ") lacks it";
    // fontWith is optional; without it the message ends the same way as when the search finds no
    // font.
    const std::optional<std::string> other =
        glyphs.fontWith ? glyphs.fontWith(character.codePoint) : std::nullopt;
    if (!other) return text + ", and no installed font has it (take it out, or install one)";
    text += "; an installed font that has it: font = \"" + *other + "\"";
    // With no code either, another font alone would only lead to the next failure, so both changes
    // are named in one message.
    if (!hasCode) text += ", with " + codesThatWould(output.codes);
    return text;
}

// An output's font as a message names it: its key and value, or the default.
std::string fontShown(const ProjectOutput& output) {
    return output.font.empty() ? "the default font" : "font = \"" + output.font + "\"";
}

// A failure of the output's font (it cannot be found, read or drawn at the
// size), at the 'font' key, or at the table when the default font fails.
std::string fontMessage(const Project& project, const ProjectOutput& output,
                        const std::string& message) {
    return atKey(project, output, "font") + outputName(output) + ": " + fontShown(output) + ": " +
           message;
}

// A key of the output with its line, or how to give it when it is not given:
// the text a message names it with.
std::string keyWhere(const Project& project, const ProjectOutput& output, std::string_view key,
                     const std::string& given, const std::string& otherwise) {
    if (output.keyLines.count(key) == 0) return otherwise;
    return "(" + atKey(project, output, key) + given + ")";
}

// Ink that no size lets fit the output's cell, at the 'size' key (the
// table's line when the size is the default), naming the other keys that
// would let it fit and where they are.
std::string cutMessage(const Project& project, const ProjectOutput& output,
                       const std::vector<char32_t>& cut, const std::string& source) {
    const std::string cell = cellSizeName(output.size);
    const bool sized = output.keyLines.count("size") > 0;
    return atKey(project, output, "size") + outputName(output) + ": size = \"" + cell + "\"" +
           (sized ? "" : ", the default") + ": the ink of " + characterList(cut) +
           " does not fit the " + cell + " cell in " + source +
           "; give a larger size, another font " +
           keyWhere(project, output, "font", fontShown(output),
                    "(font = \"...\" in the output; the default font now)") +
           ", or overflow = \"clip\" " +
           keyWhere(project, output, "overflow", "overflow = \"fit\"", "in the output") +
           " to cut it off";
}

// A glyph narrower than the record in its left columns: the record's own size.
PixelGrid inRecord(const PixelGrid& glyph, CellSize size) {
    if (glyph.width() == size.width && glyph.height() == size.height) return glyph;
    PixelGrid record(size.width, size.height);
    // Both loops stop at the smaller of the two sizes, so neither grid is read or set outside its
    // bounds. An 8x16 glyph in a 16x16 record sets columns 0 to 7 and leaves columns 8 to 15 as
    // the new grid has them.
    for (int y = 0; y < glyph.height() && y < size.height; ++y) {
        for (int x = 0; x < glyph.width() && x < size.width; ++x) record.set(x, y, glyph.at(x, y));
    }
    return record;
}

// Makes the table of equal records in two passes over the characters. The first refuses a
// character that has neither glyph nor fix, or no code; the second encodes, and may therefore use
// each code without a test. The codes, the points and the glyphs of the run are all indexed like
// 'wanted', so the provider has to return one glyph for each point, in the order asked.
Expected<SubsetFont> buildFont(const Project& project, const ProjectOutput& output,
                               const std::vector<FoundCharacter>& wanted,
                               const GlyphProvider& glyphs) {
    PatchSet patches;
    if (!output.patch.empty()) {
        // The patch path counts from the project's folder, not from the working directory; an
        // absolute path stands as it is, because joining paths drops the left side then.
        Expected<PatchSet> read = readPatchFile((project.directory / output.patch).string());
        if (!read) {
            return Expected<SubsetFont>::failure(atKey(project, output, "patch") +
                                                 outputName(output) + ": " + read.message());
        }
        patches = std::move(*read);
    }
    SubsetFont font;
    font.codes = output.codes;
    font.width = output.size.width;
    font.height = output.size.height;
    // Half-width glyphs are padded to the full cell further down, so one record size holds for the
    // whole font.
    font.bytesPerGlyph = bytesPerGlyph(font.width, font.height, output.layout);
    font.layout = output.layoutText;
    std::vector<std::optional<std::uint32_t>> codes;
    std::vector<char32_t> points;
    for (const FoundCharacter& character : wanted) {
        // A character without a code is kept as an empty entry rather than refused at once, so
        // that a glyph lacking as well can be reported in the same message.
        codes.push_back(characterCodeIn(character.text, output.codes));
        points.push_back(character.codePoint);
    }
    Placement placement{output.size};
    placement.overflow = output.overflow;
    placement.halfwidth = output.halfwidth ? HalfWidth::Auto : HalfWidth::Off;
    Expected<GlyphRun> run = glyphs.glyphs(output.font, placement, output.hinting, points);
    if (!run) return Expected<SubsetFont>::failure(fontMessage(project, output, run.message()));
    for (std::size_t k = 0; k < wanted.size(); ++k) {
        // A fix draws a glyph the font lacks.
        const PatchKey fix{output.font, output.size.width, output.size.height, wanted[k].codePoint};
        // The glyph is tested before the code because lacksMessage can name both troubles, while
        // codeMessage knows only about the code. A missing glyph with a fix for this font, size
        // and character goes on to the code test.
        if (run->glyphs[k].missing && !patches.find(fix)) {
            return Expected<SubsetFont>::failure(lacksMessage(project, output, wanted[k], glyphs,
                                                              run->source, codes[k].has_value()));
        }
        if (!codes[k])
            return Expected<SubsetFont>::failure(codeMessage(project, output, wanted[k]));
    }
    // Only Overflow::Fit makes cut ink a failure; with another setting the glyphs are taken as the
    // run gives them. Coming after the loop, this is reported only once no character lacks a glyph
    // or a code.
    if (output.overflow == Overflow::Fit && !run->cut.empty()) {
        return Expected<SubsetFont>::failure(cutMessage(project, output, run->cut, run->source));
    }
    for (std::size_t k = 0; k < wanted.size(); ++k) {
        // Taken before padding, since the record made from the glyph has the cell's width and
        // would no longer show how narrow the glyph was.
        const int width = run->glyphs[k].pixels.width();
        // Padding comes before the patch, so a fix is applied to a grid of the cell's size, the
        // same size its key was looked up with above.
        PixelGrid record = inRecord(run->glyphs[k].pixels, output.size);
        applyPatch(patches, output.font, wanted[k].codePoint, record);
        // A stored width of 0 means the full cell: in a font 16 wide, a glyph 8 wide is stored
        // with 8 and one 16 wide with 0.
        font.glyphs.push_back(SubsetGlyph{*codes[k], wanted[k].text,
                                          encodeGlyph(record, output.layout),
                                          width < font.width ? width : 0});
    }
    // The glyphs stand in order of first use with the extra ones last, so they are sorted here,
    // before the font is checked and any file is made from it.
    sortByCode(font);
    if (Status checked = checkSubsetFont(font); !checked.ok()) {
        return Expected<SubsetFont>::failure(at(project, output.line) + outputName(output) + ": " +
                                             checked.message());
    }
    return font;
}

// The C text in the output's encoding; a character GBK lacks fails at
// 'encoding' (the table's line when GBK is the default).
Expected<Bytes> cText(const Project& project, const ProjectOutput& output,
                      const std::string& text) {
    // The generated text is UTF-8 already, so this encoding needs no conversion and cannot fail.
    if (output.commentEncoding == Encoding::Utf8) return bytesOf(text);
    const Conversion converted = utf8ToCp936(text);
    if (converted.failedAt) {
        // failedAt is a byte offset, and four bytes are the longest a UTF-8 character gets. The
        // cut piece thus holds the whole failing character and perhaps the start of what follows,
        // such as a three-byte character and an 'A', and front() takes the first alone.
        return Expected<Bytes>::failure(
            atKey(project, output, "encoding") + outputName(output) + ": " +
            describeCharacter(splitCharacters(text.substr(*converted.failedAt, 4)).front()) +
            " has no GBK form for the comments (use encoding = \"utf-8\")");
    }
    return bytesOf(converted.text);
}

// Makes a file for each of 'c_source', 'header' and 'image' that the output names, in that order.
// codesOnDisk later meets the files in the same order, so changing it here changes which file is
// asked first for the codes there.
Expected<std::vector<BuiltFile>> outputFiles(const Project& project, const ProjectOutput& output,
                                             const SubsetFont& font) {
    std::vector<BuiltFile> files;
    // 'shown' stays as the project file spells it, because codesOnDisk tells the image from the C
    // source by comparing it, and the key lets a later failure in writing point at its line.
    const auto add = [&](const char* key, const std::string& shown, Bytes bytes) {
        files.push_back(BuiltFile{shown, project.directory / shown, std::move(bytes), key});
    };
    if (!output.cSource.empty()) {
        // The include has to lead from the C source's folder to the header: src/menu.c and
        // inc/menu.h give "../inc/menu.h". generic_string writes forward slashes on Windows too.
        // Without a header the text is empty.
        const std::string include =
            output.header.empty()
                ? ""
                : std::filesystem::path(output.header)
                      .lexically_relative(std::filesystem::path(output.cSource).parent_path())
                      .generic_string();
        Expected<Bytes> text = cText(project, output, subsetCSource(font, output.name, include));
        if (!text) return text.status();
        add("c_source", output.cSource, std::move(*text));
    }
    if (!output.header.empty()) {
        const std::string headerName = std::filesystem::path(output.header).filename().string();
        Expected<Bytes> text = cText(project, output, subsetCHeader(font, output.name, headerName));
        if (!text) return text.status();
        add("header", output.header, std::move(*text));
    }
    if (!output.image.empty()) add("image", output.image, subsetImage(font));
    return files;
}

// The distinct code points of the characters, ascending.
std::vector<char32_t> codePointsOf(const std::vector<FoundCharacter>& characters) {
    std::set<char32_t> points;
    for (const FoundCharacter& character : characters) points.insert(character.codePoint);
    return {points.begin(), points.end()};
}

// Where a character of the output comes from: its first use, or 'extra'.
const FoundCharacter* foundOf(const std::vector<FoundCharacter>& wanted, char32_t character) {
    for (const FoundCharacter& found : wanted) {
        if (found.codePoint == character) return &found;
    }
    return nullptr;
}

// A font maker's failure pointed at what causes it.
std::string makerMessage(const Project& project, const ProjectOutput& output,
                         const FontMakerFailure& failure, const std::vector<FoundCharacter>& wanted,
                         const GlyphProvider& glyphs) {
    // The maker names a character by its code point alone; looking it up brings back its text and
    // its place in the sources. It stays null when no character is named or the named one is not
    // wanted here.
    const FoundCharacter* character =
        failure.character ? foundOf(wanted, *failure.character) : nullptr;
    // The order of these tests decides which cause is told when a failure carries several. A
    // lacking character that could not be looked up falls through to the later cases. The last
    // argument is true because these fonts go by Unicode, so no change of 'codes' is to be
    // advised.
    if (failure.lacking && character) {
        return lacksMessage(project, output, *character, glyphs, failure.source, true);
    }
    if (!failure.cut.empty()) return cutMessage(project, output, failure.cut, failure.source);
    if (character) {
        return usedAt(project, *character) + ": " + outputName(output) + ": " + failure.message;
    }
    // The 'font' key has a case of its own so that the message also shows the font's value or says
    // that it is the default.
    if (failure.key == "font") return fontMessage(project, output, failure.message);
    return atKey(project, output, failure.key) + outputName(output) + ": " + failure.message;
}

// Has the maker draw the font, then reads the result back with readFontFile. The glyph count and
// the size thus come from the file itself and are reckoned the same way as for a file on disk, and
// a font that cannot be read back never gets into the build.
Expected<BuiltOutput> buildFontFormat(const Project& project, const ProjectOutput& output,
                                      const std::vector<FoundCharacter>& wanted,
                                      const FontMaker& fonts, const GlyphProvider& glyphs) {
    // The maker is a callable that may be empty, and calling an empty std::function would throw.
    if (!fonts) {
        return Expected<BuiltOutput>::failure(
            at(project, output.line) + outputName(output) + ": no maker of " +
            std::string(outputFormatName(output.format)) + " fonts here");
    }
    MadeFont made = fonts(output, codePointsOf(wanted));
    if (const FontMakerFailure* failed = std::get_if<FontMakerFailure>(&made)) {
        return Expected<BuiltOutput>::failure(
            makerMessage(project, output, *failed, wanted, glyphs));
    }
    // The failure has returned above, so the made text is taken as what the variant holds, and the
    // pointer is used without a test.
    const std::string* bytes = std::get_if<std::string>(&made);
    const Expected<FontFileFacts> facts = readFontFile(output.format, *bytes);
    if (!facts) {
        return Expected<BuiltOutput>::failure(
            at(project, output.line) + outputName(output) +
            ": the font made cannot be read back: " + facts.message());
    }
    BuiltOutput built;
    built.output = output;
    built.fontGlyphs = facts->codes.size();
    built.fontBytes = facts->deviceBytes;
    built.files.push_back(
        BuiltFile{output.file, project.directory / output.file, bytesOf(*bytes), "file"});
    return built;
}

// The codes an output holds as its files stand on disk (`onDisk`, one for each
// of its files): from its image, or else from its C source; none when neither
// is there or readable.
std::set<std::uint32_t> codesOnDisk(const BuiltOutput& built,
                                    const std::vector<std::optional<std::string>>& onDisk) {
    std::set<std::uint32_t> codes;
    if (built.output.fontFormat()) {
        // A font format has exactly one file, the one buildFontFormat adds, so front() exists and
        // is that file.
        const std::optional<std::string>& bytes = onDisk.front();
        if (!bytes) return codes;
        const Expected<FontFileFacts> facts = readFontFile(built.output.format, *bytes);
        return facts ? facts->codes : codes;
    }
    // onDisk is indexed like built.files. The files come in the order outputFiles added them, the
    // C source ahead of the image, and the first one that can be used settles the answer.
    for (std::size_t i = 0; i < built.files.size(); ++i) {
        const BuiltFile& file = built.files[i];
        const std::optional<std::string>& bytes = onDisk[i];
        if (!bytes) continue;
        if (file.shown == built.output.image) {
            const Expected<SubsetFont> font = readSubsetImage(
                std::span(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()));
            // An image that cannot be parsed is passed over like one that is not there, so the
            // loop goes on to the files after it.
            if (!font) continue;
            for (const SubsetGlyph& glyph : font->glyphs) codes.insert(glyph.code);
            return codes;
        }
        // A C source that is there ends the search, whatever number of codes is found in it. The
        // output's name is passed along to pick its own table out of the text.
        if (file.shown == built.output.cSource) {
            for (std::uint32_t code : codesInCSource(*bytes, built.output.name)) codes.insert(code);
            return codes;
        }
    }
    return codes;
}

// The character a heading names by its code point: "gm0: A  U+0041  8x8",
// "文字:  中  --U+4E2D  GBK D6D0 ...".
std::optional<char32_t> codePointInHeading(std::string_view heading) {
    // Only the first "U+" of a heading is tried; if no valid number follows it, the heading names
    // no character.
    const std::size_t at = heading.find("U+");
    if (at == std::string_view::npos) return std::nullopt;
    std::uint32_t point = 0;
    std::size_t digits = 0;
    // At most six digits are read, so the value stays within 0xFFFFFF and cannot overflow. Only
    // capital hex digits count, and the first other character ends the number: "U+4E2D  GBK" goes
    // 4, 0x4E, 0x4E2, 0x4E2D and stops at the space.
    for (std::size_t k = at + 2; k < heading.size() && digits < 6; ++k, ++digits) {
        const char c = heading[k];
        const int value = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
        if (value < 0) break;
        point = point * 16 + static_cast<std::uint32_t>(value);
    }
    // A code point is written with at least four digits, so "U+41" is refused, and 0x10FFFF is the
    // last one Unicode has.
    if (digits < 4 || point > 0x10FFFF) return std::nullopt;
    return static_cast<char32_t>(point);
}

// The characters of glyph arrays as glyphs writes them, each named by the
// code point in its array's heading, and the bytes of the arrays: keil read
// by the C source reader, the other styles by the styled source reader.
Expected<FontFileFacts> arraysFacts(std::string_view text) {
    FontFileFacts facts;
    // Counts one array under the first of its headings that names a character, and fails when none
    // does, so an unnamed array stops the whole reading instead of being left out of the count.
    const auto add = [&](const std::vector<std::string>& headings, std::size_t bytes,
                         int line) -> Status {
        for (const std::string& heading : headings) {
            if (const std::optional<char32_t> point = codePointInHeading(heading)) {
                facts.codes.insert(static_cast<std::uint32_t>(*point));
                // The bytes are added for each array, while the codes are a set: two arrays for
                // the same character count as one code but with the bytes of both.
                facts.deviceBytes += bytes;
                return Status::success();
            }
        }
        return Status::failure("line " + std::to_string(line) +
                               ": the array there names no character (U+ in its heading)");
    };
    if (holdsStyledSource(text)) {
        const Expected<StyledSource> source = readStyledSource(text);
        if (!source) return source.status();
        for (const StyledArray& array : source->arrays) {
            // Arrays of numbers and arrays without rows hold no glyph. Skipping them keeps their
            // bytes out of the total and spares them the need for a heading with a code point.
            if (array.numbers || array.rows.empty()) continue;
            std::size_t bytes = 0;
            for (const StyledRow& row : array.rows) bytes += row.bytes.size();
            if (Status added = add(array.comments, bytes, array.line); !added.ok()) return added;
        }
    } else {
        const Expected<std::vector<SourceGlyph>> glyphs =
            readCSource(text, SourceRules{.anyArrayLength = true});
        if (!glyphs) return glyphs.status();
        for (const SourceGlyph& glyph : *glyphs) {
            if (Status added = add({glyph.heading}, glyph.bytes.size(), glyph.line); !added.ok())
                return added;
        }
    }
    // A text in which no array was found would otherwise pass as a font of no characters and no
    // bytes.
    if (facts.codes.empty()) return Expected<FontFileFacts>::failure("no glyph arrays");
    return facts;
}

std::set<std::uint32_t> codesOf(const output::BitmapFont& font) {
    std::set<std::uint32_t> codes;
    for (const output::FontGlyph& glyph : font.glyphs) codes.insert(glyph.code);
    return codes;
}

}  // namespace

// buildProject fills either the font's own numbers or the SubsetFont, depending on the format, and
// the other stays at its default. Going through here and glyphCount spares a caller from picking
// the wrong one.
std::uint64_t BuiltOutput::totalBytes() const {
    return output.fontFormat() ? fontBytes : font.totalBytes();
}

std::size_t BuiltOutput::glyphCount() const {
    return output.fontFormat() ? fontGlyphs : font.glyphs.size();
}

// Parses a font file far enough to tell which codes it holds and how many bytes it takes on the
// device. It serves both for a font just made and for one found on disk. Bytes that do not parse
// as the given format come back as the reader's failure.
Expected<FontFileFacts> readFontFile(OutputFormat format, std::string_view bytes) {
    FontFileFacts facts;
    switch (format) {
        case OutputFormat::U8g2: {
            const Expected<std::vector<std::uint8_t>> array = output::readU8g2Source(bytes);
            if (!array) return array.status();
            const Expected<output::BitmapFont> font = output::decodeU8g2Font(*array);
            if (!font) return font.status();
            facts.codes = codesOf(*font);
            // The size is that of the decoded array, not of the C text, which is much longer than
            // the data it spells out.
            facts.deviceBytes = array->size();
            return facts;
        }
        case OutputFormat::Lvgl: {
            const Expected<output::BitmapFont> font = output::readLvglSource(bytes);
            if (!font) return font.status();
            facts.codes = codesOf(*font);
            // The size on the device depends on the compression as well as on the glyphs, so that
            // is read from the source text separately and passed along.
            facts.deviceBytes =
                output::lvglFontDeviceBytes(*font, output::lvglSourceCompression(bytes));
            return facts;
        }
        case OutputFormat::LvglBinary: {
            const Expected<output::BitmapFont> font = output::decodeLvglBinary(
                std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
            if (!font) return font.status();
            facts.codes = codesOf(*font);
            facts.deviceBytes = bytes.size();
            return facts;
        }
        case OutputFormat::Bdf: {
            const Expected<output::BitmapFont> font = output::readBdfFont(bytes);
            if (!font) return font.status();
            facts.codes = codesOf(*font);
            facts.deviceBytes = bytes.size();
            return facts;
        }
        case OutputFormat::Gfx: {
            const Expected<output::GfxFont> font = output::readGfxFont(bytes);
            if (!font) return font.status();
            for (std::size_t k = 0; k < font->glyphs.size(); ++k) {
                const output::GfxGlyph& glyph = font->glyphs[k];
                // The glyphs of this format cover an unbroken range of codes, so gaps within it
                // have entries too. An entry with neither advance nor width counts as such a gap,
                // while a space, which has an advance but no ink, is held. With first = 32, entry
                // 33 is code 65, 'A'.
                if (glyph.xAdvance > 0 || glyph.width > 0) {
                    facts.codes.insert(static_cast<std::uint32_t>(font->first + k));
                }
            }
            // Each entry of the range counts 8 bytes, gaps included, on top of the bitmap: 95
            // entries and 1000 bitmap bytes make 1000 + 760 = 1760.
            facts.deviceBytes = font->bitmap.size() + 8 * font->glyphs.size();
            return facts;
        }
        case OutputFormat::Arrays:
            return arraysFacts(bytes);
        // Named although it has no reader here: with no default label, a compiler that warns about
        // unhandled enumerators points at this switch when a format is added.
        case OutputFormat::Subset:
            break;
    }
    return Expected<FontFileFacts>::failure("not a font format");
}

namespace {

// "dotmold.toml:4: [scan] sources: ", the line of the first entry of sources
// that cannot be collected (looked for again only once collecting failed).
std::string atFailingSource(const Project& project,
                            const std::vector<std::filesystem::path>& paths) {
    // The lines run parallel to the sources, and the loop stops at the shorter of the two, so a
    // source without a known line is not looked at.
    const std::vector<int>& lines = project.scan.sourceLines;
    for (std::size_t i = 0; i < paths.size() && i < lines.size(); ++i) {
        // Each path is collected on its own to find the one that fails. When each of them succeeds
        // alone, the empty text returned leaves the collector's message without a line.
        if (!collectSourceFiles({paths[i]})) return at(project, lines[i]) + "[scan] sources: ";
    }
    return "";
}

}  // namespace

// Collects the source files named in the project and scans them for characters. Source paths count
// from the project's folder, so the result does not depend on where the program is started.
Expected<std::vector<FoundCharacter>> scanProject(const Project& project) {
    std::vector<std::filesystem::path> paths;
    for (const std::string& source : project.scan.sources) {
        paths.push_back(project.directory / source);
    }
    Expected<std::vector<std::filesystem::path>> files = collectSourceFiles(paths);
    if (!files) return Status::failure(atFailingSource(project, paths) + files.message());
    ScanOptions options;
    options.encoding = project.scan.encoding;
    // Lines count from 1, so a line above 0 means the encoding key was given. The hints then blame
    // that key and quote its line; otherwise they blame the default.
    if (project.scan.encodingLine > 0) {
        const std::string by = "by " + at(project, project.scan.encodingLine) + "encoding; ";
        options.notGbkHint = "read as GBK " + by + "is the file UTF-8? then leave that key out";
        options.notUtf8Hint = "read as UTF-8 " + by + "is the file GBK? then encoding = \"gbk\"";
    } else {
        options.notUtf8Hint = "read as UTF-8, the default of [scan] at " + project.fileName + ":" +
                              std::to_string(std::max(project.scan.line, 1)) +
                              "; is the file GBK? then give encoding = \"gbk\"";
    }
    options.allText = project.scan.allText;
    options.ascii = project.scan.ascii;
    return scanSourceFiles(*files, options, project.directory);
}

Status checkOutputPaths(const Project& project, bool allowOutside) {
    // The root is resolved like the output paths below; otherwise a project reached through a link
    // would seem to have its outputs outside.
    const Expected<std::filesystem::path> root = resolvedPath(project.directory.string());
    if (!root) return root.status();
    // Files a build must never replace: the project file and each source named.
    std::set<std::filesystem::path> kept;
    // Only the last part of the file name is joined, since the folder is already in
    // project.directory: "sub/dotmold.toml" in folder sub must not become "sub/sub/dotmold.toml".
    const std::string projectFile =
        (project.directory / std::filesystem::path(project.fileName).filename()).string();
    if (Expected<std::filesystem::path> file = resolvedPath(projectFile)) kept.insert(*file);
    for (const std::string& source : project.scan.sources) {
        Expected<std::filesystem::path> file = resolvedPath((project.directory / source).string());
        std::error_code error;
        // The overload with an error code does not throw, and a path it cannot examine counts as
        // not being a folder, so it is kept as a file.
        if (file && !std::filesystem::is_directory(*file, error)) kept.insert(*file);
    }
    for (const ProjectOutput& output : project.outputs) {
        for (const ProjectOutput::File& file : output.files()) {
            const std::filesystem::path given(file.path);
            // Every link followed, a dangling one too: it would create its target.
            const Expected<std::filesystem::path> resolved =
                resolvedPath((project.directory / given).string());
            if (!resolved) {
                return Status::failure(atKey(project, output, file.key) + outputName(output) +
                                       ": '" + file.key + "' " + file.path + ": " +
                                       resolved.message());
            }
            // This test stands before the one for allowOutside, so allowing outputs outside the
            // folder does not allow them to replace what the build reads.
            if (kept.count(*resolved) > 0) {
                return Status::failure(
                    atKey(project, output, file.key) + outputName(output) + ": '" + file.key +
                    "' " + file.path + " would replace " + resolved->string() +
                    ", which the build reads (give the output a file of its own)");
            }
            if (allowOutside) continue;
            // Both paths are resolved, so comparing them as text is enough: with root /p,
            // /p/gen/menu.c gives "gen/menu.c", while /q/menu.c gives "../q/menu.c".
            const std::filesystem::path inside = resolved->lexically_relative(*root);
            // An absolute path is refused even when it leads inside. The relative path is empty
            // when none exists, as between two drives on Windows, and that has to be tested before
            // its first part is read.
            const bool leaves = given.is_absolute() || inside.empty() || *inside.begin() == "..";
            if (leaves) {
                return Status::failure(atKey(project, output, file.key) + outputName(output) +
                                       ": '" + file.key + "' " + file.path +
                                       " lies outside the project folder " + root->string() +
                                       (resolved->string() == (project.directory / given).string()
                                            ? ""
                                            : " (it leads to " + resolved->string() + ")") +
                                       " (give a path inside it, or --allow-outside)");
            }
        }
    }
    return Status::success();
}

// Builds each output in the project's order and stops at the first failure, returning no partial
// build. The characters are shared by the outputs, and wantedBy works on a copy, so an extra
// character of one output does not reach another, nor the list that checkBuild later tests for
// coverage.
Expected<Build> buildProject(const Project& project, std::vector<FoundCharacter> characters,
                             const GlyphProvider& glyphs, const FontMaker& fonts) {
    Build build;
    build.projectFile = project.fileName;
    // Moved in before the loop, because wantedBy reads them from the build from here on.
    build.characters = std::move(characters);
    for (const ProjectOutput& output : project.outputs) {
        if (output.fontFormat()) {
            Expected<BuiltOutput> built = buildFontFormat(
                project, output, wantedBy(project, output, build.characters), fonts, glyphs);
            if (!built) return built.status();
            build.outputs.push_back(std::move(*built));
            continue;
        }
        Expected<SubsetFont> font =
            buildFont(project, output, wantedBy(project, output, build.characters), glyphs);
        if (!font) return font.status();
        Expected<std::vector<BuiltFile>> files = outputFiles(project, output, *font);
        if (!files) return files.status();
        BuiltOutput built;
        built.output = output;
        built.font = std::move(*font);
        built.files = std::move(*files);
        build.outputs.push_back(std::move(built));
    }
    return build;
}

std::vector<std::string> budgetProblems(const Build& build) {
    std::vector<std::string> problems;
    for (const BuiltOutput& built : build.outputs) {
        // A total equal to the budget is within it. Past this test the total is larger, so the
        // unsigned subtractions below cannot wrap: 1200 bytes against 1024 are over by 176.
        if (!built.output.budget || built.totalBytes() <= *built.output.budget) continue;
        const std::string where =
            build.projectFile + ":" + std::to_string(built.output.lineOf("budget")) + ": ";
        if (built.output.fontFormat()) {
            problems.push_back(where + outputName(built.output) + ": " +
                               std::to_string(built.totalBytes()) + " bytes exceed the budget of " +
                               std::to_string(*built.output.budget) + " by " +
                               std::to_string(built.totalBytes() - *built.output.budget) + " (" +
                               counted(built.fontGlyphs, "glyph") + " in the " +
                               formatShown(built.output.format) + ")");
            continue;
        }
        // For these outputs the size is broken down into glyph records, codes and widths, so it
        // shows what to cut; the widths are left out when the font has no such table.
        problems.push_back(
            where + outputName(built.output) + ": " + std::to_string(built.font.totalBytes()) +
            " bytes exceed the budget of " + std::to_string(*built.output.budget) + " by " +
            std::to_string(built.font.totalBytes() - *built.output.budget) + " (" +
            counted(built.font.glyphs.size(), "glyph") + " of " +
            counted(built.font.bytesPerGlyph, "byte") + " and " +
            counted(built.font.codeTableBytes(), "byte") + " of codes" +
            (built.font.widthTableBytes() > 0
                 ? " and " + std::to_string(built.font.widthTableBytes()) + " of widths"
                 : std::string()) +
            ")");
    }
    return problems;
}

std::string buildSummary(const Build& build) {
    std::string text;
    for (const BuiltOutput& built : build.outputs) {
        // For a font format this is an empty default object; only the other branch reads it.
        const SubsetFont& font = built.font;
        if (built.output.fontFormat()) {
            text += built.output.name + ": " + counted(built.fontGlyphs, "character") + ", " +
                    formatShown(built.output.format) + ", " + counted(built.fontBytes, "byte");
        } else {
            text += built.output.name + ": " + counted(font.glyphs.size(), "character") + ", " +
                    counted(font.bytesPerGlyph, "byte") + " a glyph, " +
                    counted(font.totalBytes(), "byte") + " (" +
                    std::to_string(font.glyphRecordBytes()) + " glyphs + " +
                    std::to_string(font.codeTableBytes()) + " codes" +
                    (font.widthTableBytes() > 0
                         ? " + " + std::to_string(font.widthTableBytes()) + " widths"
                         : std::string()) +
                    ")";
        }
        if (built.output.budget) {
            const std::uint64_t budget = *built.output.budget;
            const std::uint64_t total = built.totalBytes();
            // The comparison picks which number is subtracted from which, so the unsigned result
            // never wraps: with a budget of 1024, a total of 1000 shows "24 left" and one of 1200
            // shows "176 over".
            text += ", budget " + std::to_string(budget) + ": " +
                    (total <= budget ? std::to_string(budget - total) + " left"
                                     : std::to_string(total - budget) + " over");
        }
        text += "\n";
    }
    return text;
}

namespace {

// "dotmold.toml:9: output 'menu': 'c_source' gen/menu.c: ", where the project
// file names a file of an output.
std::string namedAt(const Build& build, const BuiltOutput& built, const BuiltFile& file) {
    return build.projectFile + ":" + std::to_string(built.output.lineOf(file.key)) + ": " +
           outputName(built.output) + ": '" + file.key + "' " + file.shown + ": ";
}

}  // namespace

// Works in two rounds: the first makes and fills a new file for each output file, the second puts
// them in place. Any failure in the first round returns before a single commit.
Status writeBuild(const Build& build) {
    // Every file complete and on the device before the first one is replaced:
    // a failure or a kill before the renames leaves all the old files.
    std::vector<AtomicFile> files;
    // Holds the message prefix of each file at the same index as 'files', so that a failed commit
    // can still name the output and its key.
    std::vector<std::string> names;
    for (const BuiltOutput& built : build.outputs) {
        for (const BuiltFile& file : built.files) {
            const std::string named = namedAt(build, built, file);
            std::error_code error;
            // Folders that exist already are no error. Folders made here stay even when a later
            // step fails.
            std::filesystem::create_directories(file.path.parent_path(), error);
            if (error) {
                return Status::failure(named + "cannot create the folder " +
                                       file.path.parent_path().string() + ": " + error.message());
            }
            Expected<AtomicFile> created = AtomicFile::create(file.path.string());
            if (!created) return Status::failure(named + created.message());
            if (Status appended = created->append(file.bytes); !appended.ok())
                return Status::failure(named + appended.message());
            if (Status prepared = created->prepare(); !prepared.ok())
                return Status::failure(named + prepared.message());
            // The prepared file is moved into the vector so that it outlives this round and can be
            // committed in the next.
            files.push_back(std::move(*created));
            names.push_back(named);
        }
    }
    // From here on files are replaced one by one, in the order of the build. A failed commit ends
    // the loop with the files before it already new and those after it still old.
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (Status committed = files[i].commit(); !committed.ok())
            return Status::failure(names[i] + committed.message());
    }
    return Status::success();
}

// Compares the build with the disk without writing. A file that cannot be read is missing and one
// whose bytes differ is stale. Apart from that, a scanned character is uncovered when none of the
// outputs, as they stand on disk, holds it.
BuildCheck checkBuild(const Build& build) {
    BuildCheck check;
    std::vector<std::pair<CodeKind, std::set<std::uint32_t>>> covered;
    for (const BuiltOutput& built : build.outputs) {
        std::vector<std::optional<std::string>> onDisk;
        for (const BuiltFile& file : built.files) {
            // One entry is added for each file, present or not, since codesOnDisk relies on the
            // entries matching the files by index.
            onDisk.push_back(readIfThere(file.path));
            if (!onDisk.back()) {
                check.missing.push_back(file.shown);
            } else if (!sameBytes(*onDisk.back(), file.bytes)) {
                check.stale.push_back(file.shown);
            }
        }
        // Font formats hold Unicode code points whatever the output's 'codes' says, so their sets
        // are marked as Unicode. The other outputs keep their own kind.
        covered.emplace_back(built.output.fontFormat() ? CodeKind::Unicode : built.output.codes,
                             codesOnDisk(built, onDisk));
    }
    for (const FoundCharacter& character : build.characters) {
        bool held = false;
        for (const auto& [kind, codes] : covered) {
            // The same character has a different code in each kind, such as D6D0 in GBK and 4E2D
            // in Unicode for one character, so it is converted for each output before the lookup.
            // Being held by a single output is enough.
            const std::optional<std::uint32_t> code = characterCodeIn(character.text, kind);
            held = held || (code && codes.count(*code) > 0);
        }
        if (!held) check.uncovered.push_back(character);
    }
    return check;
}

}  // namespace dotmold
