/*
 * Keeps hand-drawn glyph fixes in an ordered map and turns that map into patch text and back.
 * Reading goes from the file's text through a line-by-line reader that holds the current font and
 * size, which each glyph statement combines with its character into a key. Writing walks the map
 * in key order and repeats the font and size lines just where they change, in the order the reader
 * demands: header, font, size, glyph. Parsing stops at the first error and returns no partial set.
 */
#include "patch/patch_file.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <vector>

#include "core/files.h"
#include "core/text_encoding.h"

namespace dotmold {

namespace {

// The reader checks the first statement against these two values and the writer prints them, so a
// change here alters both sides of the format.
constexpr std::string_view kMagic = "dotmold-patch";
constexpr int kVersion = 1;
constexpr char kLit = '#';
constexpr char kClear = '.';

bool isScalarValue(char32_t c) { return c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF); }

// Whether the character is written after its code point, as a reminder for
// the reader: not for controls, spaces and line separators, which would not
// show or would break the line.
bool showsInHeader(char32_t c) {
    return c > 0x20 && !(c >= 0x7F && c <= 0xA0) && c != 0x2028 && c != 0x2029 && c != 0xFEFF &&
           c != 0x85;
}

std::string codePointName(char32_t c) {
    // Room for "U+", at most eight hex digits of a 32-bit value and the terminator. %04X pads
    // short values, so 'A' becomes U+0041, the four-digit minimum that parseCodePoint accepts.
    char digits[16];
    std::snprintf(digits, sizeof digits, "U+%04X", static_cast<unsigned>(c));
    return digits;
}

std::string_view trimmed(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

// The text's lines without their line breaks (LF or CR LF) and trailing blanks.
std::vector<std::string_view> linesOf(std::string_view text) {
    // A UTF-8 byte order mark would otherwise stand before the header word and make the first line
    // fail its check.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        while (!line.empty() &&
               (line.back() == ' ' || line.back() == '\t' || line.back() == '\r')) {
            line.remove_suffix(1);
        }
        lines.push_back(line);
        // The last line may lack a line break. A text that ends in one gives no extra empty line:
        // "a\n" is one line, "a\n\n" is two.
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

std::optional<int> parseNumber(std::string_view text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character it can't use, so the end check is what refuses
    // "16a". A number too large for int comes back as an error, and a minus sign is accepted here,
    // which leaves range checks to the caller.
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) return {};
    return value;
}

// "WxH" with both sides from 1 to kMaxPatchCellSide.
std::optional<std::pair<int, int>> parseSize(std::string_view text) {
    // Splits at the first 'x'; in "8x8x8" the second part is then "8x8", which parseNumber
    // refuses.
    const std::size_t x = text.find('x');
    if (x == std::string_view::npos) return {};
    const auto width = parseNumber(text.substr(0, x));
    const auto height = parseNumber(text.substr(x + 1));
    if (!width || !height) return {};
    if (*width < 1 || *height < 1 || *width > kMaxPatchCellSide || *height > kMaxPatchCellSide) {
        return {};
    }
    return std::pair{*width, *height};
}

// "U+XXXX" (4 to 6 hex digits) naming a Unicode scalar value.
std::optional<char32_t> parseCodePoint(std::string_view text) {
    // The length limits are the two characters of "U+" plus four to six digits, so both U+41 and
    // U+0000041 are refused before any conversion.
    if (text.size() < 6 || text.size() > 8 || text.substr(0, 2) != "U+") return {};
    unsigned value = 0;
    const char* first = text.data() + 2;
    const char* last = text.data() + text.size();
    const auto [end, error] = std::from_chars(first, last, value, 16);
    if (error != std::errc() || end != last) return {};
    // Six digits can reach FFFFFF, and D800 to DFFF are surrogates, so a well-formed number still
    // needs this check.
    if (!isScalarValue(value)) return {};
    return static_cast<char32_t>(value);
}

// Reads one patch text, once: read() moves the finished set out. next_ is the shared cursor; the
// main loop advances it past a statement line, and readRows advances it further past the glyph's
// rows. The lines are views into the caller's text, which must outlive the reader.
class PatchReader {
  public:
    PatchReader(std::string_view text, std::string_view fileName)
        : lines_(linesOf(text)), fileName_(fileName) {}

    Expected<PatchSet> read() {
        if (Status header = readHeader(); !header.ok()) return header;
        while (next_ < lines_.size()) {
            // The index is kept before the cursor moves, so that messages about a statement name
            // its own line even after rows have been consumed.
            const std::size_t number = next_;
            const std::string_view line = lines_[next_++];
            // Blank lines and comments are skipped between statements only. Inside a glyph
            // readRows takes the lines itself, and there either one is an error.
            if (isBlankOrComment(line)) continue;
            if (Status read = readStatement(line, number); !read.ok()) return read;
        }
        return std::move(patches_);
    }

  private:
    static bool isBlankOrComment(std::string_view line) {
        const std::string_view text = trimmed(line);
        return text.empty() || text.front() == ';';
    }

    Status fail(std::size_t lineIndex, const std::string& what) const {
        // Line indexes count from 0 inside the reader and from 1 in messages.
        return Status::failure(std::string(fileName_) + ":" + std::to_string(lineIndex + 1) + ": " +
                               what);
    }

    Status readHeader() {
        while (next_ < lines_.size() && isBlankOrComment(lines_[next_])) ++next_;
        // A text of nothing but blank lines and comments ends up here too and is reported as
        // empty.
        if (next_ == lines_.size()) {
            return Status::failure(std::string(fileName_) +
                                   ": not a dotmold patch file: it is empty; its first line must "
                                   "be \"dotmold-patch 1\"");
        }
        const std::string_view line = trimmed(lines_[next_]);
        // The word must end at a space or at the line's end, so "dotmold-patches 1" is not taken
        // for a patch file with an odd version.
        if (line.substr(0, kMagic.size()) != kMagic ||
            (line.size() > kMagic.size() && line[kMagic.size()] != ' ')) {
            return fail(next_, "not a dotmold patch file: its first line must be \"dotmold-patch " +
                                   std::to_string(kVersion) + "\"");
        }
        const std::string_view version = trimmed(line.substr(kMagic.size()));
        // An empty optional differs from every number, so a missing version and one that isn't a
        // number fail here as well as a different version.
        if (parseNumber(version) != kVersion) {
            return fail(next_, "patch file version \"" + std::string(version) +
                                   "\" is not one this dotmold reads; it reads version " +
                                   std::to_string(kVersion));
        }
        ++next_;
        return Status::success();
    }

    Status readStatement(std::string_view line, std::size_t number) {
        // Only a space ends the keyword, and leading blanks were not removed from the line: an
        // indented statement gets an empty keyword and is refused.
        const std::size_t space = line.find(' ');
        const std::string_view keyword = line.substr(0, space);
        const std::string_view rest =
            space == std::string_view::npos ? std::string_view() : trimmed(line.substr(space));
        if (keyword == "font") return readFont(rest, number);
        if (keyword == "size") return readSize(rest, number);
        if (keyword == "glyph") return readGlyph(rest, number);
        return fail(number,
                    "expected \"font NAME\", \"size WxH\", \"glyph U+XXXX\" or a comment "
                    "starting with ';'");
    }

    Status readFont(std::string_view name, std::size_t number) {
        if (name.empty()) return fail(number, "\"font\" needs the font's name or file");
        font_ = std::string(name);
        // A size belongs to the font above it. Clearing it forces a new size line after each font
        // line, so glyphs can't slip in under the previous font's size.
        size_.reset();
        return Status::success();
    }

    Status readSize(std::string_view text, std::size_t number) {
        if (!font_) return fail(number, "\"size\" before any \"font\": name the font first");
        size_ = parseSize(text);
        if (!size_) {
            return fail(number, "\"" + std::string(text) +
                                    "\" is not a size: write WxH with each side from 1 to " +
                                    std::to_string(kMaxPatchCellSide) + ", such as 16x16");
        }
        return Status::success();
    }

    Status readGlyph(std::string_view text, std::size_t number) {
        if (!font_ || !size_) {
            return fail(number, "a glyph before its \"font\" and \"size\" lines: give both first");
        }
        const std::size_t space = text.find(' ');
        const auto character = parseCodePoint(text.substr(0, space));
        if (!character) {
            return fail(number, "\"" + std::string(text.substr(0, space)) +
                                    "\" is not a character: write its code point as U+XXXX, "
                                    "such as U+4E2D");
        }
        if (space != std::string_view::npos) {
            const std::string_view shown = trimmed(text.substr(space));
            // The character after the code point is optional, but when given it must agree. This
            // catches a header where only one of the two was edited, such as U+4E2D followed by a
            // different character.
            if (singleCodePoint(shown) != character) {
                return fail(number, "the character after " + codePointName(*character) +
                                        " is not " + codePointName(*character) +
                                        ": write that character or leave it out");
            }
        }
        const PatchKey key{*font_, size_->first, size_->second, *character};
        // The set itself would silently replace the earlier fix, so duplicates are caught here,
        // before the rows are read. The key holds font and size too: the same character may appear
        // again under another size, while repeating a font and size section doesn't hide a
        // duplicate.
        if (const auto seen = glyphLines_.find(key); seen != glyphLines_.end()) {
            return fail(number, codePointName(*character) + " at " + sizeName() +
                                    " was already fixed at line " +
                                    std::to_string(seen->second + 1) + ": keep one of them");
        }
        Expected<PixelGrid> glyph = readRows(*character, number);
        if (!glyph) return glyph.status();
        glyphLines_.emplace(key, number);
        patches_.put(key, std::move(glyph.value()));
        return Status::success();
    }

    Expected<PixelGrid> readRows(char32_t character, std::size_t header) {
        const auto [width, height] = *size_;
        PixelGrid glyph(width, height);
        for (int y = 0; y < height; ++y) {
            // Trailing blanks are already gone, so a line of spaces counts as empty and ends the
            // glyph early. At the end of the text there is no line to point at, and the message
            // names the glyph's header line instead.
            if (next_ == lines_.size() || lines_[next_].empty()) {
                return fail(next_ == lines_.size() ? header : next_,
                            "the glyph of " + codePointName(character) + " ends after " +
                                std::to_string(y) + " of its " + std::to_string(height) +
                                " rows: draw every row of the " + sizeName() + " cell");
            }
            const std::string_view row = lines_[next_];
            // Compared by exact length, so leading blanks, short rows and long rows all fail. With
            // a width of 3, "#.#" passes and "#.#." doesn't.
            if (static_cast<int>(row.size()) != width ||
                row.find_first_not_of("#.") != std::string_view::npos) {
                return fail(next_, "row " + std::to_string(y + 1) + " of " +
                                       codePointName(character) + " must be exactly " +
                                       std::to_string(width) + " '#' (lit) or '.' (clear)");
            }
            for (int x = 0; x < width; ++x) glyph.set(x, y, row[x] == kLit);
            // After the last row the cursor stands on the line below the glyph. A surplus row is
            // then read as a statement and refused as an unknown keyword.
            ++next_;
        }
        return glyph;
    }

    std::string sizeName() const {
        return std::to_string(size_->first) + "x" + std::to_string(size_->second);
    }

    std::vector<std::string_view> lines_;
    std::string_view fileName_;
    std::size_t next_ = 0;
    // The section that the next glyph falls in; both must be set before one is accepted, and
    // sizeName() relies on the size being set.
    std::optional<std::string> font_;
    std::optional<std::pair<int, int>> size_;
    // Index of the header line of each glyph read so far, kept so that a duplicate can name the
    // earlier line.
    std::map<PatchKey, std::size_t> glyphLines_;
    PatchSet patches_;
};

}  // namespace

const PixelGrid* PatchSet::find(const PatchKey& key) const {
    const auto found = fixes_.find(key);
    // Points into the map: the pointer survives other insertions and erasures, but not the erasure
    // of this fix or the end of the set.
    return found == fixes_.end() ? nullptr : &found->second;
}

void PatchSet::put(const PatchKey& key, PixelGrid glyph) {
    fixes_.insert_or_assign(key, std::move(glyph));
}

void PatchSet::erase(const PatchKey& key) { fixes_.erase(key); }

bool applyPatch(const PatchSet& patches, std::string_view font, char32_t character,
                PixelGrid& glyph) {
    // The key takes its size from the glyph being replaced, so a fix drawn for another cell size
    // is not found and the glyph stays unchanged.
    const PixelGrid* fix =
        patches.find(PatchKey{std::string(font), glyph.width(), glyph.height(), character});
    if (!fix) return false;
    glyph = *fix;
    return true;
}

Expected<PatchSet> parsePatch(std::string_view text, std::string_view fileName) {
    return PatchReader(text, fileName).read();
}

std::string formatPatch(const PatchSet& patches) {
    std::string out = std::string(kMagic) + " " + std::to_string(kVersion) + "\n";
    out +=
        "; Pixel fixes for dotmold: each glyph replaces what the font renders for\n"
        "; that character at that size. '#' is a lit pixel, '.' a clear one.\n";
    // Points at a key inside the map, which stays put because the set isn't changed during the
    // loop.
    const PatchKey* previous = nullptr;
    for (const auto& [key, glyph] : patches.fixes()) {
        if (!previous || previous->font != key.font) out += "\nfont " + key.font + "\n";
        // A new font repeats the size even when it is equal, because the reader forgets the size
        // at each font line. Fixes for A at 8x8, A at 8x16 and B at 8x16 give font A, two sizes,
        // then font B and its size.
        if (!previous || previous->font != key.font || previous->width != key.width ||
            previous->height != key.height) {
            out += "size " + std::to_string(key.width) + "x" + std::to_string(key.height) + "\n";
        }
        out += "\nglyph " + codePointName(key.character);
        if (showsInHeader(key.character)) out += " " + utf8Of(key.character);
        out += "\n";
        for (int y = 0; y < glyph.height(); ++y) {
            // Rows follow the grid's own size while the size line came from the key; if the two
            // differed, the text would not read back.
            for (int x = 0; x < glyph.width(); ++x) out += glyph.at(x, y) ? kLit : kClear;
            out += "\n";
        }
        previous = &key;
    }
    return out;
}

Expected<PatchSet> readPatchFile(const std::string& path, bool missingIsEmpty) {
    std::error_code error;
    if (missingIsEmpty && !std::filesystem::exists(path, error)) return PatchSet();
    // Checked before reading so that a directory gets a message of its own.
    if (std::filesystem::is_directory(path, error)) {
        return Expected<PatchSet>::failure(path + ": is a directory; name a patch file");
    }
    const Expected<std::string> text =
        readFileWithin(path, kPatchFileLimit, "the patch file " + path);
    if (!text) return text.status();
    return parsePatch(*text, path);
}

Status writePatchFile(const std::string& path, const PatchSet& patches) {
    const std::string text = formatPatch(patches);
    // The span only views the text's bytes, so the string has to live until the write returns.
    return writeFileAtomically(
        path, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

}  // namespace dotmold
