// glyphs with the fonts the setup installs: the ink of each array, cut to its
// box, is the bitmap FreeType itself gives for the same font, size and load
// flags (the strike of a bitmap font; a scalable font as --hinting asks:
// hinted in monochrome, light-autohinted or unhinted, rendered monochrome).

#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>

#include <iconv.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "core/files.h"
#include "core/layout.h"
#include "fontdata/freetype_strokes.h"
#include "inspect/c_source_reader.h"
#include "view_fixtures.h"

namespace dotmold::testing {
namespace {

// The rows of a drawing cut to its lit pixels ('#' lit, '.' clear).
using Drawing = std::vector<std::string>;

Drawing trimmed(const Drawing& rows) {
    int top = -1, bottom = -1, left = 1 << 20, right = -1;
    for (int y = 0; y < static_cast<int>(rows.size()); ++y) {
        const std::string& row = rows[static_cast<std::size_t>(y)];
        const std::size_t first = row.find('#');
        if (first == std::string::npos) continue;
        if (top < 0) top = y;
        bottom = y;
        left = std::min(left, static_cast<int>(first));
        right = std::max(right, static_cast<int>(row.rfind('#')));
    }
    Drawing cut;
    for (int y = top; top >= 0 && y <= bottom; ++y) {
        cut.push_back(rows[static_cast<std::size_t>(y)].substr(
            static_cast<std::size_t>(left), static_cast<std::size_t>(right - left + 1)));
    }
    return cut;
}

// What a shell command prints.
std::string outputOf(const std::string& command) {
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
    std::string text;
    std::array<char, 512> buffer{};
    while (pipe && std::fgets(buffer.data(), buffer.size(), pipe.get())) text += buffer.data();
    return text;
}

// The file of a family's strike of exactly `pixels`, else the file fontconfig
// gives for the family (a scalable font), as fc-list and fc-match print them;
// empty when no installed face has the family (fc-match would give another).
std::string fontFile(const std::string& family, int pixels) {
    if (outputOf("fc-list -f '%{file}\\n' ':family=" + family + "'").empty()) return "";
    std::string strike = outputOf("fc-list -f '%{file}\\n' '" + family +
                                  ":pixelsize=" + std::to_string(pixels) + ":scalable=false'");
    if (!strike.empty()) return strike.substr(0, strike.find('\n'));
    return outputOf("fc-match -f '%{file}' '" + family + "'");
}

// Why a case of a family that is not installed is not checked. The setup
// installs every family these tests name; a machine may still lack one (the
// AR PL faces are the first window's stand-ins for 宋体 and 隶书, which a
// machine without them must also pass on).
std::string notInstalled(const std::string& family) {
    return family + " is not installed (scripts/install-deps.sh installs it)";
}

constexpr FT_Int32 kMonochromeHinting = FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME;

// A font file opened by FreeType itself at an em of `pixels` (its strike of
// that size, for a bitmap font), drawing characters monochrome.
class FreeTypeReference {
  public:
    FreeTypeReference(const std::string& file, unsigned pixels) {
        if (FT_Init_FreeType(&library_) != 0) return;
        if (FT_New_Face(library_, file.c_str(), 0, &face_) != 0) face_ = nullptr;
        if (face_ && FT_Set_Pixel_Sizes(face_, 0, pixels) != 0) {
            FT_Done_Face(face_);
            face_ = nullptr;
        }
    }
    FreeTypeReference(const FreeTypeReference&) = delete;
    FreeTypeReference& operator=(const FreeTypeReference&) = delete;
    ~FreeTypeReference() {
        if (face_) FT_Done_Face(face_);
        if (library_) FT_Done_FreeType(library_);
    }

    bool opened() const { return face_ != nullptr; }

    // Whether a drawing is the whole glyph as --hinting auto draws it: the
    // font's own hinting, or the fitted outline (which of the two is the
    // strokes test's business, tests/fonts/strokes_test.cpp).
    bool drawnByDefault(const Drawing& drawn, char32_t character) const {
        return drawn == drawing(character, kMonochromeHinting) ||
               drawn == drawing(character, FT_LOAD_NO_HINTING, true);
    }

    // The character's bitmap loaded with `flags`, cut to its ink; empty when
    // it has none. `fitted`: the unhinted outline (FT_LOAD_NO_HINTING) with
    // its horizontal strokes fitted to rows as --hinting auto fits them, with
    // the rows of the font's own hinted drawing as its room
    // (fontdata/freetype_strokes.h; the strokes themselves are checked in
    // tests/fonts/strokes_test.cpp); a strike as it is.
    Drawing drawing(char32_t character, FT_Int32 flags, bool fitted = false) const {
        Drawing rows;
        const InkRows room = fitted ? inkRows(character, kMonochromeHinting) : InkRows{};
        if (!face_ || FT_Load_Char(face_, character, flags) != 0) return rows;
        if (fitted && face_->glyph->format == FT_GLYPH_FORMAT_OUTLINE) {
            fitHorizontalStrokes(library_, face_->glyph->outline, room);
        }
        if (face_->glyph->format != FT_GLYPH_FORMAT_BITMAP &&
            FT_Render_Glyph(face_->glyph, FT_RENDER_MODE_MONO) != 0) {
            return rows;
        }
        const FT_Bitmap& bitmap = face_->glyph->bitmap;
        for (unsigned y = 0; y < bitmap.rows; ++y) {
            std::string row;
            const unsigned char* line = bitmap.buffer + static_cast<long>(y) * bitmap.pitch;
            for (unsigned x = 0; x < bitmap.width; ++x)
                row += (line[x / 8] & (0x80 >> (x % 8))) ? '#' : '.';
            rows.push_back(row);
        }
        return trimmed(rows);
    }

  private:
    // The rows, up from the baseline, that the character's monochrome bitmap
    // loaded with `flags` inks: the room the fitting may grow a glyph into.
    InkRows inkRows(char32_t character, FT_Int32 flags) const {
        if (!face_ || FT_Load_Char(face_, character, flags) != 0 ||
            (face_->glyph->format != FT_GLYPH_FORMAT_BITMAP &&
             FT_Render_Glyph(face_->glyph, FT_RENDER_MODE_MONO) != 0)) {
            return {};
        }
        const FT_Bitmap& bitmap = face_->glyph->bitmap;
        int first = -1, last = -1;
        for (unsigned y = 0; y < bitmap.rows; ++y) {
            const unsigned char* line = bitmap.buffer + static_cast<long>(y) * bitmap.pitch;
            for (unsigned x = 0; x < bitmap.width; ++x) {
                if (!(line[x / 8] & (0x80 >> (x % 8)))) continue;
                if (first < 0) first = static_cast<int>(y);
                last = static_cast<int>(y);
            }
        }
        if (first < 0) return {};
        return InkRows{face_->glyph->bitmap_top - last - 1, face_->glyph->bitmap_top - first};
    }

    FT_Library library_ = nullptr;
    FT_Face face_ = nullptr;
};

// FreeType's own monochrome bitmap of a character at `pixels`, loaded with
// `flags`, cut to its ink.
Drawing freetypeDrawing(const std::string& file, unsigned pixels, char32_t character,
                        FT_Int32 flags = kMonochromeHinting) {
    return FreeTypeReference(file, pixels).drawing(character, flags);
}

// The arrays' glyphs, each as the rows of its cell.
std::vector<Drawing> arrayDrawings(const std::string& source, int side) {
    const Expected<std::vector<SourceGlyph>> reading =
        readCSource(source, SourceRules{.anyArrayLength = true});
    EXPECT_TRUE(reading.ok()) << reading.message();
    std::vector<Drawing> drawings;
    if (!reading.ok()) return drawings;
    for (const SourceGlyph& glyph : *reading) {
        const Expected<PixelGrid> pixels = decodeGlyph(glyph.bytes, side, side, Layout{});
        EXPECT_TRUE(pixels.ok()) << pixels.message();
        if (!pixels.ok()) continue;
        Drawing rows;
        for (int y = 0; y < side; ++y) {
            std::string row;
            for (int x = 0; x < side; ++x) row += pixels->at(x, y) ? '#' : '.';
            rows.push_back(row);
        }
        drawings.push_back(trimmed(rows));
    }
    return drawings;
}

TEST(DebianFontsGlyphs, TheInkIsFreeTypesOwnBitmapOfTheFont) {
    struct Case {
        const char* family;
        int side;
        const char* hinting;
        FT_Int32 flags;
    };
    const FT_Int32 light = FT_LOAD_TARGET_LIGHT | FT_LOAD_FORCE_AUTOHINT;
    TempDir dir;
    std::string unchecked;
    for (const Case& c : {Case{"WenQuanYi Bitmap Song", 12, "native", kMonochromeHinting},
                          Case{"WenQuanYi Bitmap Song", 16, "none", kMonochromeHinting},
                          Case{"WenQuanYi Zen Hei", 24, "native", kMonochromeHinting},
                          Case{"WenQuanYi Zen Hei", 32, "native", kMonochromeHinting},
                          Case{"WenQuanYi Zen Hei", 32, "light", light},
                          Case{"AR PL UKai CN", 24, "none", FT_LOAD_NO_HINTING}}) {
        SCOPED_TRACE(std::string(c.family) + " " + std::to_string(c.side) + " " + c.hinting);
        const std::string file = fontFile(c.family, c.side);
        if (file.empty()) {
            unchecked += "\n  " + notInstalled(c.family) + ": " + c.hinting + " at " +
                         std::to_string(c.side) + " px not checked";
            continue;
        }
        const std::string side = std::to_string(c.side);
        const CliRun run = runCliCapture({"glyphs", "--font", c.family, "--size", side, "--layout",
                                          "rows-msb", "--hinting", c.hinting, "中文"},
                                         dir.path());
        ASSERT_EQ(run.status, 0) << run.err;
        const std::vector<Drawing> drawn = arrayDrawings(run.out, c.side);
        ASSERT_EQ(drawn.size(), 2u);
        const std::u32string text = U"中文";
        for (std::size_t i = 0; i < text.size(); ++i) {
            const Drawing expected =
                freetypeDrawing(file, static_cast<unsigned>(c.side), text[i], c.flags);
            ASSERT_FALSE(expected.empty());
            EXPECT_EQ(drawn[i], expected) << "glyph " << i;
        }
    }
    if (!unchecked.empty()) GTEST_SKIP() << "the other cases were checked;" << unchecked;
}

// ---- Nothing cut off ---------------------------------------------------------

// The 6,763 hanzi of GB2312 (rows 0xB0 to 0xF7, cells 0xA1 to 0xFE, less the
// five empty cells at the end of row 0xD7), through the C library's iconv.
// The characters of GB2312 rows `first` (0xA1..0xF7) onwards, by iconv; from
// 0xB0 the 6,763 hanzi.
std::u32string gb2312Characters(int first) {
    std::u32string hanzi;
    iconv_t convert = ::iconv_open("UTF-32LE", "GB2312");
    if (convert == reinterpret_cast<iconv_t>(-1)) return hanzi;
    for (int row = first; row <= 0xF7; ++row) {
        for (int cell = 0xA1; cell <= 0xFE; ++cell) {
            char in[2] = {static_cast<char>(row), static_cast<char>(cell)};
            char32_t out = 0;
            char* from = in;
            char* to = reinterpret_cast<char*>(&out);
            std::size_t left = 2, room = 4;
            ::iconv(convert, nullptr, nullptr, nullptr, nullptr);
            if (::iconv(convert, &from, &left, &to, &room) != static_cast<std::size_t>(-1) &&
                room == 0) {
                hanzi.push_back(out);
            }
        }
    }
    ::iconv_close(convert);
    return hanzi;
}

std::u32string gb2312Hanzi() { return gb2312Characters(0xB0); }

std::string utf8(const std::u32string& text) {
    std::string bytes;
    for (char32_t c : text) {
        if (c < 0x80) {
            bytes += static_cast<char>(c);
        } else if (c < 0x800) {
            bytes += static_cast<char>(0xC0 | (c >> 6));
            bytes += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            bytes += static_cast<char>(0xE0 | (c >> 12));
            bytes += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            bytes += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return bytes;
}

// Each array's glyph cut to its ink; the width of its cell from its length
// (rows-msb: ceil(width / 8) bytes a row), the whole cell or a half one.
std::vector<Drawing> mixedWidthDrawings(const std::string& source, int side) {
    const Expected<std::vector<SourceGlyph>> reading =
        readCSource(source, SourceRules{.anyArrayLength = true});
    EXPECT_TRUE(reading.ok()) << reading.message();
    std::vector<Drawing> drawings;
    if (!reading.ok()) return drawings;
    for (const SourceGlyph& glyph : *reading) {
        const int rowBytes = static_cast<int>(glyph.bytes.size()) / side;
        const int width = rowBytes == (side + 7) / 8 ? side : (side + 1) / 2;
        const Expected<PixelGrid> pixels = decodeGlyph(glyph.bytes, width, side, Layout{});
        EXPECT_TRUE(pixels.ok()) << pixels.message();
        if (!pixels.ok()) continue;
        Drawing rows;
        for (int y = 0; y < side; ++y) {
            std::string row;
            for (int x = 0; x < width; ++x) row += pixels->at(x, y) ? '#' : '.';
            rows.push_back(row);
        }
        drawings.push_back(trimmed(rows));
    }
    return drawings;
}

// The em glyphs drew the font with: the size its warning names when it drew
// it smaller to fit, else the cell's.
int emDrawn(const std::string& warnings, int side) {
    const std::string said = "px, so the font is drawn at ";
    const std::size_t at = warnings.find(said);
    return at == std::string::npos ? side : std::stoi(warnings.substr(at + said.size()));
}

struct CutCase {
    const char* family;
    int side;
};

void PrintTo(const CutCase& c, std::ostream* out) { *out << c.family << " " << c.side << " px"; }

class NothingCutOff : public ::testing::TestWithParam<CutCase> {};

// With the defaults (no --halfwidth, --overflow or --hinting), the 6,763 hanzi
// of GB2312 and the printable ASCII in one text: every glyph holds the whole
// of FreeType's own bitmap of it at the em glyphs drew the font with (the
// cell's, or the smaller one its warning names), unclipped: nothing is lost,
// nothing added. The default hinting draws outlines with the font's own
// hinting or fitted (drawnByDefault); strikes are drawn as they are.
TEST_P(NothingCutOff, NoGlyphOfGb2312HanziOrAsciiLosesInk) {
    const CutCase c = GetParam();
    const std::string file = fontFile(c.family, c.side);
    if (file.empty()) GTEST_SKIP() << notInstalled(c.family);
    const std::u32string hanzi = gb2312Hanzi();
    ASSERT_EQ(hanzi.size(), 6763u);
    std::u32string text = hanzi;
    for (char32_t c = 0x21; c < 0x7F; ++c) text += c;
    TempDir dir;
    const std::string textFile = dir.file("text.txt");
    {
        const std::string bytes = utf8(text);
        std::FILE* out = std::fopen(textFile.c_str(), "wb");
        ASSERT_NE(out, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), out);
        std::fclose(out);
    }
    const CliRun run = runCliCapture(
        {"glyphs", "--font", c.family, "--size", std::to_string(c.side), "--input-file", textFile},
        dir.path());
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<Drawing> drawn = mixedWidthDrawings(run.out, c.side);
    ASSERT_EQ(drawn.size(), text.size());
    const int em = emDrawn(run.err, c.side);
    const FreeTypeReference reference(file, static_cast<unsigned>(em));
    ASSERT_TRUE(reference.opened()) << file << " at " << em << " px";
    int lostHanzi = 0, lostAscii = 0;
    std::string first;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (reference.drawnByDefault(drawn[i], text[i])) continue;
        ++(text[i] < 0x80 ? lostAscii : lostHanzi);
        if (first.size() < 200) first += utf8(std::u32string(1, text[i])) + " ";
    }
    EXPECT_EQ(lostHanzi, 0) << "first: " << first << "(drawn at " << em << " px)";
    EXPECT_EQ(lostAscii, 0) << "first: " << first << "(drawn at " << em << " px)";
}

// font-image with its defaults: every GB2312 hanzi's slot of WenQuanYi Zen
// Hei's 16x16 image (which the cell cannot hold at 16 px) holds the whole of
// FreeType's own bitmap at the em its note names, as the default hinting
// draws it.
TEST(DebianFontsImage, NoSlotOfAZenHeiImageLosesInk) {
    const std::string file = fontFile("WenQuanYi Zen Hei", 16);
    if (file.empty()) GTEST_SKIP() << notInstalled("WenQuanYi Zen Hei");
    TempDir dir;
    const std::string image = dir.file("zh16.bin");
    const CliRun run = runCliCapture(
        {"font-image", "--font", "WenQuanYi Zen Hei", "--size", "16", "--output", image},
        dir.path());
    ASSERT_EQ(run.status, 0) << run.err;
    const int em = emDrawn(run.err, 16);
    EXPECT_EQ(em, 15) << run.err;
    const Expected<std::string> bytes = readFileWithin(image, kGlyphBytesLimit);
    ASSERT_TRUE(bytes.ok()) << bytes.message();
    ASSERT_EQ(bytes->size(), 94u * 94u * 32u);
    const FreeTypeReference reference(file, static_cast<unsigned>(em));
    ASSERT_TRUE(reference.opened());
    const std::u32string hanzi = gb2312Hanzi();
    int lost = 0;
    std::string first;
    std::size_t k = 0;
    for (int row = 0xB0; row <= 0xF7; ++row) {
        for (int cell = 0xA1; cell <= 0xFE; ++cell) {
            if (row == 0xD7 && cell >= 0xFA) continue;  // the empty end of zone 55
            const std::size_t slot =
                94u * static_cast<std::size_t>(row - 0xA1) + static_cast<std::size_t>(cell - 0xA1);
            const std::vector<std::uint8_t> record(bytes->begin() + slot * 32,
                                                   bytes->begin() + slot * 32 + 32);
            const Expected<PixelGrid> pixels = decodeGlyph(record, 16, 16, Layout{});
            ASSERT_TRUE(pixels.ok());
            Drawing rows;
            for (int y = 0; y < 16; ++y) {
                std::string line;
                for (int x = 0; x < 16; ++x) line += pixels->at(x, y) ? '#' : '.';
                rows.push_back(line);
            }
            const char32_t character = hanzi[k++];
            if (reference.drawnByDefault(trimmed(rows), character)) continue;
            ++lost;
            if (first.size() < 120) first += utf8(std::u32string(1, character)) + " ";
        }
    }
    EXPECT_EQ(k, 6763u);
    EXPECT_EQ(lost, 0) << "first: " << first;
}

// The code points a note lists ("'姜' (U+59DC), '妄' (U+5984)") between
// `from` and `to`.
std::vector<char32_t> listedCharacters(const std::string& text, const std::string& from,
                                       const std::string& to) {
    std::vector<char32_t> listed;
    const std::size_t begin = text.find(from);
    const std::size_t end = text.find(to, begin);
    if (begin == std::string::npos || end == std::string::npos) return listed;
    for (std::size_t at = text.find("(U+", begin); at < end; at = text.find("(U+", at + 1)) {
        listed.push_back(static_cast<char32_t>(std::stoul(text.substr(at + 3), nullptr, 16)));
    }
    return listed;
}

// font-image Zen Hei 16x16 with its defaults: the note that the font is drawn
// smaller names exactly the characters of GB2312 whose drawing at 16 px is
// larger than the cell. Worked from FreeType: a character whose own hinting
// and fitted outline are both larger must be named, one whose both drawings
// fit must not (the default draws one of the two).
TEST(DebianFontsImage, TheNoteNamesEveryGlyphTooLargeForTheCell) {
    const std::string file = fontFile("WenQuanYi Zen Hei", 16);
    if (file.empty()) GTEST_SKIP() << notInstalled("WenQuanYi Zen Hei");
    TempDir dir;
    const CliRun run = runCliCapture({"font-image", "--font", "WenQuanYi Zen Hei", "--size", "16",
                                      "--output", dir.file("zh16.bin")},
                                     dir.path());
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string cellSaid = " does not fit the 16x16 cell at 16 px";
    ASSERT_NE(run.err.find(cellSaid), std::string::npos) << run.err;
    ASSERT_EQ(run.err.find(" more does not fit"), std::string::npos) << run.err;
    const std::vector<char32_t> named = listedCharacters(run.err, "the ink of ", cellSaid);
    const FreeTypeReference reference(file, 16);
    ASSERT_TRUE(reference.opened());
    const auto tooLarge = [](const Drawing& drawn) {
        return drawn.size() > 16 || (!drawn.empty() && drawn.front().size() > 16);
    };
    std::vector<char32_t> must, may;
    for (char32_t character : gb2312Characters(0xA1)) {
        const bool native = tooLarge(reference.drawing(character, kMonochromeHinting));
        const bool fitted = tooLarge(reference.drawing(character, FT_LOAD_NO_HINTING, true));
        if (native && fitted) must.push_back(character);
        if (native || fitted) may.push_back(character);
    }
    EXPECT_FALSE(must.empty());
    for (char32_t character : must) {
        EXPECT_NE(std::find(named.begin(), named.end(), character), named.end())
            << "U+" << std::hex << static_cast<unsigned>(character) << " not named: " << run.err;
    }
    for (char32_t character : named) {
        EXPECT_NE(std::find(may.begin(), may.end(), character), may.end())
            << "U+" << std::hex << static_cast<unsigned>(character) << " named: " << run.err;
    }
}

INSTANTIATE_TEST_SUITE_P(
    DebianFonts, NothingCutOff,
    ::testing::Values(CutCase{"WenQuanYi Bitmap Song", 12}, CutCase{"WenQuanYi Bitmap Song", 16},
                      CutCase{"WenQuanYi Zen Hei", 12}, CutCase{"WenQuanYi Zen Hei", 16},
                      CutCase{"WenQuanYi Zen Hei", 24}, CutCase{"WenQuanYi Zen Hei", 32},
                      CutCase{"AR PL UMing CN", 12}, CutCase{"AR PL UMing CN", 16},
                      CutCase{"AR PL UMing CN", 24}, CutCase{"AR PL UMing CN", 32},
                      CutCase{"AR PL UKai CN", 12}, CutCase{"AR PL UKai CN", 16},
                      CutCase{"AR PL UKai CN", 24}, CutCase{"AR PL UKai CN", 32}),
    [](const ::testing::TestParamInfo<CutCase>& info) {
        std::string name;
        for (const char* p = info.param.family; *p; ++p) {
            if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
        }
        return name + std::to_string(info.param.side);
    });

}  // namespace
}  // namespace dotmold::testing
