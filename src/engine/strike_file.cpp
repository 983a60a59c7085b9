/*
 * Packs a set of one-bit glyphs into a compact byte string, reads it back, and draws from it as a
 * GlyphSource. Header, codes, records and ink follow one another; encodeStrikeFile writes them
 * through Writer and decodeStrikeFile reads them through Reader, so a change in one side's order
 * or widths needs the same change in the other. Codes ascend strictly, which both the stored
 * distances and StrikeSource's binary search rest on. openStrikeFile leads from a path through the
 * decoder to a source, whose StrikeFile is then constant and shared with its copies.
 */
#include "engine/strike_file.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>
#include <utility>

#include "core/files.h"

namespace dotmold {

namespace {

constexpr std::string_view kMagic = "DMSF";
constexpr std::uint8_t kVersion = 1;
// Width, height, bearingX, bearingY and advance, one byte each, in that order on both sides.
constexpr std::size_t kRecordBytes = 5;
constexpr SizeLimit kStrikeFileLimit{kStrikeFileBytesLimit, "strike file",
                                     "cut it to fewer characters"};

// Ideographs that CJK fonts draw filling their em box (as fonts/font_source.cpp
// places a strike opened through FreeType).
constexpr char32_t kReferenceIdeographs[] = {U'国', U'中', U'永', U'是'};

// Half the value, rounded down where plain division would round toward zero: -3 gives -((1 + 3) /
// 2) = -2, not -1.
int floorHalf(int value) { return value >= 0 ? value / 2 : -((1 - value) / 2); }

std::string hex(char32_t code) {
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    for (int shift = 20; shift >= 0; shift -= 4) text += digits[(code >> shift) & 0xF];
    // Leading zeros go, but four digits stay: 01F600 becomes 1F600 and 000041 becomes 0041. For
    // code 0 the search finds nothing and returns npos, so the minimum again leaves four.
    text.erase(0, std::min(text.find_first_not_of('0'), text.size() - 4));
    return "U+" + text;
}

// Appends to one string, numbers low byte first. byte() keeps just the low 8 bits, so ranges have
// to be checked before writing; a bearing of -3 goes out as 0xFD, which signedByte() turns back
// into -3.
class Writer {
  public:
    void byte(int value) { bytes_.push_back(static_cast<char>(static_cast<std::uint8_t>(value))); }
    void word16(int value) {
        byte(value & 0xFF);
        byte((value >> 8) & 0xFF);
    }
    void word32(std::uint32_t value) {
        for (int shift = 0; shift < 32; shift += 8) byte(static_cast<int>((value >> shift) & 0xFF));
    }
    // Seven bits a byte, lowest first, the high bit set while more follow: 300 goes out as 0xAC
    // 0x02. Small distances between neighbouring codes thus take a single byte.
    void groups(std::uint32_t value) {
        while (value >= 0x80) {
            byte(static_cast<int>(0x80 | (value & 0x7F)));
            value >>= 7;
        }
        byte(static_cast<int>(value));
    }
    // Fills bytes from the high bit down and opens a new one after every eight bits. It sets bits
    // in the string's last byte, so nothing else may be written once the ink run has begun.
    void bit(bool on) {
        if (bits_ % 8 == 0) byte(0);
        if (on) bytes_.back() = static_cast<char>(bytes_.back() | (0x80 >> (bits_ % 8)));
        ++bits_;
    }
    void text(const std::string& text) { bytes_ += text; }
    std::string take() { return std::move(bytes_); }

  private:
    std::string bytes_;
    std::size_t bits_ = 0;  // bits of the ink run written
};

// Refuses what a record's single bytes would silently cut: an advance of 256 would otherwise be
// stored as 0.
Status checkGlyph(const StrikeGlyph& entry) {
    const FontGlyph& glyph = entry.glyph;
    const auto outside = [&](const std::string& what) {
        return Status::failure("the glyph of " + hex(entry.code) +
                               " cannot be kept in a strike file: " + what);
    };
    if (glyph.ink.width() > 255 || glyph.ink.height() > 255) {
        return outside("its ink is larger than 255 x 255 pixels");
    }
    if (glyph.bearingX < -128 || glyph.bearingX > 127 || glyph.bearingY < -128 ||
        glyph.bearingY > 127) {
        return outside("a bearing lies outside -128..127 pixels");
    }
    if (glyph.advance < 0 || glyph.advance > 255)
        return outside("its advance is not 0..255 pixels");
    return Status::success();
}

// A cursor over the caller's bytes. The reads don't check the end themselves, except groups():
// has() must come first, and as long as it does, at_ stays within the bytes and the subtraction in
// left() can't wrap. The bytes and the name are referred to, not copied, so both must outlive the
// reader.
class Reader {
  public:
    Reader(std::string_view bytes, const std::string& name) : bytes_(bytes), name_(name) {}

    bool has(std::size_t count) const { return bytes_.size() - at_ >= count; }
    std::size_t left() const { return bytes_.size() - at_; }
    int byte() { return static_cast<std::uint8_t>(bytes_[at_++]); }
    int signedByte() { return static_cast<std::int8_t>(static_cast<std::uint8_t>(bytes_[at_++])); }
    int signed16() {
        // The low byte is read in a statement of its own because the operands of | have no fixed
        // order of evaluation.
        const int low = byte();
        return static_cast<std::int16_t>(static_cast<std::uint16_t>(low | (byte() << 8)));
    }
    std::uint32_t word32() {
        std::uint32_t value = 0;
        for (int shift = 0; shift < 32; shift += 8)
            value |= static_cast<std::uint32_t>(byte()) << shift;
        return value;
    }
    // A distance in 7-bit groups; nothing when cut short or above 0x110000.
    std::optional<std::uint32_t> groups() {
        std::uint32_t value = 0;
        // At most four groups are read, so a run of continuation bytes ends in failure. 0xAC 0x02
        // gives 0x2C + (2 << 7) = 300. The limit 0x110000 is the distance from the starting -1 to
        // U+10FFFF.
        for (int shift = 0; shift <= 21; shift += 7) {
            if (!has(1)) return std::nullopt;
            const int next = byte();
            value |= static_cast<std::uint32_t>(next & 0x7F) << shift;
            if ((next & 0x80) == 0) return value <= 0x110000 ? std::optional(value) : std::nullopt;
        }
        return std::nullopt;
    }
    std::string_view take(std::size_t count) {
        const std::string_view part = bytes_.substr(at_, count);
        at_ += count;
        return part;
    }
    Status fault(const std::string& what) const {
        return Status::failure(name_ + " is no strike file dotmold can read: " + what +
                               "; make it again with dotmold-cli strike");
    }

  private:
    std::string_view bytes_;
    const std::string& name_;
    std::size_t at_ = 0;
};

// Leaves the reader at the first code and hands back the claimed glyph count through `count`; the
// returned strike has no glyphs yet.
Expected<StrikeFile> readHeader(Reader& in, std::size_t& count) {
    using Result = Expected<StrikeFile>;
    if (!in.has(kMagic.size()) || in.take(kMagic.size()) != kMagic) {
        return Result(in.fault("it does not begin with DMSF"));
    }
    // Version, em and three 16-bit metrics: 1 + 1 + 6 bytes.
    if (!in.has(8)) return Result(in.fault("it is cut short in its header"));
    const int version = in.byte();
    if (version != kVersion) {
        return Result(in.fault("it is of version " + std::to_string(version) + ", not 1"));
    }
    StrikeFile strike;
    strike.em = in.byte();
    if (strike.em == 0) return Result(in.fault("its em is 0 pixels"));
    strike.metrics.ascent = in.signed16();
    strike.metrics.descent = in.signed16();
    strike.metrics.lineHeight = in.signed16();
    if (!in.has(1)) return Result(in.fault("it is cut short in its header"));
    const std::size_t familyBytes = static_cast<std::size_t>(in.byte());
    if (!in.has(familyBytes + 4)) return Result(in.fault("it is cut short in its header"));
    strike.family = std::string(in.take(familyBytes));
    count = in.word32();
    if (count > kStrikeGlyphsLimit) {
        return Result(in.fault("it claims " + std::to_string(count) + " glyphs, more than " +
                               std::to_string(kStrikeGlyphsLimit)));
    }
    // Each glyph takes at least a code byte and its record: a claim the
    // bytes cannot hold is refused before anything is allocated for it.
    if (in.left() / (1 + kRecordBytes) < count) {
        // With 100 bytes left, 100 / 6 = 16, so a claim of 17 ends here. Dividing the bytes,
        // rather than multiplying the claim, can't overflow.
        return Result(in.fault("it claims " + std::to_string(count) + " glyphs but is cut short"));
    }
    return strike;
}

}  // namespace

// The strike's own fields are checked before writing starts, each glyph as it is reached; a
// failure there drops the bytes written so far.
Expected<std::string> encodeStrikeFile(const StrikeFile& strike) {
    using Result = Expected<std::string>;
    if (strike.em < 1 || strike.em > 255) {
        return Result::failure("a strike file holds an em of 1 to 255 pixels, not " +
                               std::to_string(strike.em));
    }
    if (strike.family.size() > 255) {
        return Result::failure("a strike file holds a family name of at most 255 bytes");
    }
    const auto in16 = [](int value) { return value >= -32768 && value <= 32767; };
    if (!in16(strike.metrics.ascent) || !in16(strike.metrics.descent) ||
        !in16(strike.metrics.lineHeight)) {
        return Result::failure("a strike file holds metrics of -32768..32767 pixels");
    }
    if (strike.glyphs.size() > kStrikeGlyphsLimit) {
        return Result::failure("a strike file holds at most " + std::to_string(kStrikeGlyphsLimit) +
                               " glyphs");
    }
    Writer out;
    out.text(std::string(kMagic));
    out.byte(kVersion);
    out.byte(strike.em);
    out.word16(strike.metrics.ascent);
    out.word16(strike.metrics.descent);
    out.word16(strike.metrics.lineHeight);
    out.byte(static_cast<int>(strike.family.size()));
    out.text(strike.family);
    out.word32(static_cast<std::uint32_t>(strike.glyphs.size()));
    // Starting at -1 keeps each distance at 1 or more, even for U+0000. Codes U+0041 and U+0043
    // are written as 0x42 and 2.
    long previous = -1;
    for (const StrikeGlyph& entry : strike.glyphs) {
        if (static_cast<long>(entry.code) <= previous || entry.code > 0x10FFFF) {
            return Result::failure("the glyphs of a strike file go by code, each once: " +
                                   hex(entry.code) + " is out of order");
        }
        out.groups(static_cast<std::uint32_t>(static_cast<long>(entry.code) - previous));
        previous = static_cast<long>(entry.code);
    }
    for (const StrikeGlyph& entry : strike.glyphs) {
        if (Status fits = checkGlyph(entry); !fits.ok()) return fits;
        const FontGlyph& glyph = entry.glyph;
        // Ink with one side 0 is written as 0 x 0, since the decoder refuses a box with just one
        // side 0.
        const bool blank = glyph.ink.width() == 0 || glyph.ink.height() == 0;
        out.byte(blank ? 0 : glyph.ink.width());
        out.byte(blank ? 0 : glyph.ink.height());
        out.byte(glyph.bearingX);
        out.byte(glyph.bearingY);
        out.byte(glyph.advance);
    }
    // Neither rows nor glyphs are padded to whole bytes: after a 5 x 7 glyph's 35 bits, the next
    // glyph starts at the fourth bit of the fifth byte.
    for (const StrikeGlyph& entry : strike.glyphs) {
        const PixelGrid& ink = entry.glyph.ink;
        if (ink.width() == 0 || ink.height() == 0) continue;
        for (int y = 0; y < ink.height(); ++y) {
            for (int x = 0; x < ink.width(); ++x) out.bit(ink.at(x, y));
        }
    }
    return out.take();
}

Expected<StrikeFile> decodeStrikeFile(std::string_view bytes, const std::string& name) {
    using Result = Expected<StrikeFile>;
    Reader in(bytes, name);
    std::size_t count = 0;
    Expected<StrikeFile> header = readHeader(in, count);
    if (!header) return header;
    StrikeFile strike = std::move(*header);
    strike.glyphs.resize(count);
    long previous = -1;
    for (StrikeGlyph& entry : strike.glyphs) {
        const std::optional<std::uint32_t> distance = in.groups();
        if (!distance) return Result(in.fault("its codes are cut short or out of range"));
        const long code = previous + static_cast<long>(*distance);
        // A distance of 0 would repeat a code, and find() needs them strictly ascending.
        if (*distance == 0 || code > 0x10FFFF) {
            return Result(in.fault("its codes do not ascend within U+0000..U+10FFFF"));
        }
        entry.code = static_cast<char32_t>(code);
        previous = code;
    }
    // This one check covers the five reads of each record in the loop below. The product can't
    // overflow, as readHeader has bounded the count by the bytes present.
    if (!in.has(count * kRecordBytes)) return Result(in.fault("it is cut short in its records"));
    std::size_t inkBits = 0;
    std::vector<std::pair<int, int>> boxes(count);
    for (std::size_t i = 0; i < count; ++i) {
        const int width = in.byte();
        const int height = in.byte();
        if ((width == 0) != (height == 0)) {
            return Result(in.fault("the glyph of " + hex(strike.glyphs[i].code) + " is " +
                                   std::to_string(width) + " x " + std::to_string(height)));
        }
        FontGlyph& glyph = strike.glyphs[i].glyph;
        glyph.bearingX = in.signedByte();
        glyph.bearingY = in.signedByte();
        glyph.advance = in.byte();
        // The file keeps whole pixels only, so the sixteenths are derived: an advance of 8 gives
        // 128.
        glyph.advance16 = glyph.advance * 16;
        boxes[i] = {width, height};
        inkBits += static_cast<std::size_t>(width * height);
    }
    const std::size_t inkBytes = (inkBits + 7) / 8;
    // The length must match exactly, so trailing bytes are refused as well as missing ones. Two 5
    // x 7 glyphs have 70 bits and need (70 + 7) / 8 = 9 bytes.
    if (in.left() != inkBytes) {
        return Result(in.fault("its ink takes " + std::to_string(inkBytes) + " bytes, but " +
                               std::to_string(in.left()) + " follow the records"));
    }
    const std::string_view ink = in.take(inkBytes);
    // Runs on across glyphs and is never reset, mirroring the writer; a 0 x 0 glyph moves it by
    // nothing.
    std::size_t bit = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const auto [width, height] = boxes[i];
        PixelGrid pixels(width, height);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x, ++bit) {
                pixels.set(x, y, (static_cast<std::uint8_t>(ink[bit / 8]) >> (7 - bit % 8)) & 1);
            }
        }
        strike.glyphs[i].glyph.ink = std::move(pixels);
    }
    return strike;
}

namespace {

// Draws a strike's glyphs unscaled into one cell size. The baseline is worked out once, at
// construction, so all characters share it; a copy shares the strike and works out the same row
// again.
class StrikeSource final : public GlyphSource {
  public:
    StrikeSource(std::shared_ptr<const StrikeFile> strike, std::string path, CellSize cell)
        : strike_(std::move(strike)), path_(std::move(path)), cell_(cell) {
        baseline_ = baselineRow();
    }

    std::optional<Ink> ink(char32_t character) override {
        const FontGlyph* glyph = find(character);
        if (!glyph) return std::nullopt;
        Ink ink;
        ink.advance = glyph->advance;
        if (glyph->blank()) return ink;
        // The baseline counts rows from the cell's top: with baseline 14 and bearingY 12 the ink
        // starts at row 2.
        ink.top = baseline_ - glyph->bearingY;
        // Ink is centred by its own width, without regard to bearingX. Ink wider than the cell
        // gets a negative left: 11 pixels in a cell of 8 start at -2.
        ink.left = floorHalf(cell_.width - glyph->ink.width());
        ink.pixels = glyph->ink;
        return ink;
    }

    std::optional<FontGlyph> glyph(char32_t character) override {
        const FontGlyph* glyph = find(character);
        if (!glyph) return std::nullopt;
        return *glyph;
    }

    FontMetrics metrics() const override { return strike_->metrics; }
    std::string family() const override { return strike_->family; }
    std::string name() const override { return "font " + path_; }

    Expected<std::unique_ptr<GlyphSource>> copy() const override {
        return std::unique_ptr<GlyphSource>(new StrikeSource(strike_, path_, cell_));
    }

  private:
    // Null when the strike lacks the character. The pointer leads into the shared strike and holds
    // as long as that does.
    const FontGlyph* find(char32_t character) const {
        const std::vector<StrikeGlyph>& glyphs = strike_->glyphs;
        const auto at = std::lower_bound(
            glyphs.begin(), glyphs.end(), character,
            [](const StrikeGlyph& entry, char32_t code) { return entry.code < code; });
        return at != glyphs.end() && at->code == character ? &at->glyph : nullptr;
    }

    // glyph_source.h's rule for a bitmap font: the reference ideographs' ink
    // centred in the cell; else the line centred when it fits; else the em
    // box's bottom 12 % of the em below the baseline.
    int baselineRow() const {
        // The largest extent on each side over the reference glyphs found with ink, so that one
        // baseline centres them as a group.
        std::optional<std::pair<int, int>> reach;
        for (char32_t character : kReferenceIdeographs) {
            const FontGlyph* glyph = find(character);
            if (!glyph || glyph->blank()) continue;
            const std::pair<int, int> own{glyph->above(), glyph->below()};
            reach = reach ? std::pair{std::max(reach->first, own.first),
                                      std::max(reach->second, own.second)}
                          : own;
        }
        const int height = cell_.height;
        // In a cell 16 high, a reach of 13 above and 1 below gives floorHalf(2) + 13 = 14.
        if (reach) return floorHalf(height - (reach->first + reach->second)) + reach->first;
        const FontMetrics& metrics = strike_->metrics;
        if (metrics.ascent > 0 && metrics.descent >= 0 &&
            metrics.ascent + metrics.descent <= height) {
            return floorHalf(height - (metrics.ascent + metrics.descent)) + metrics.ascent;
        }
        // A cell 16 high gives 16 - lround(1.92) = 14.
        return height - static_cast<int>(std::lround(0.12 * height));
    }

    std::shared_ptr<const StrikeFile> strike_;
    std::string path_;
    CellSize cell_;
    int baseline_ = 0;
};

std::string lowercase(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

}  // namespace

bool namesStrikeFile(const std::string& font) { return lowercase(font).ends_with(".strike"); }

// The strike must not be null and its glyphs must ascend by code, as the constructor looks up the
// reference ideographs at once. The em is not compared with the cell here; openStrikeFile does
// that.
std::unique_ptr<GlyphSource> strikeSource(std::shared_ptr<const StrikeFile> strike,
                                          std::string path, CellSize cell) {
    return std::make_unique<StrikeSource>(std::move(strike), std::move(path), cell);
}

Expected<std::unique_ptr<GlyphSource>> openStrikeFile(const std::string& path, CellSize cell) {
    using Result = Expected<std::unique_ptr<GlyphSource>>;
    const std::string name = "strike file " + path;
    std::error_code error;
    // If the path can't be examined this is false, and the read below reports the failure.
    if (std::filesystem::is_directory(path, error)) {
        return Result::failure("cannot read " + name + ": it is a directory");
    }
    const Expected<std::string> bytes = readFileWithin(path, kStrikeFileLimit, name);
    if (!bytes) return bytes.status();
    Expected<StrikeFile> strike = decodeStrikeFile(*bytes, name);
    if (!strike) return strike.status();
    // Glyphs are never scaled, so the em has to equal the cell's height. The width is left free,
    // as ink is centred in it.
    if (strike->em != cell.height) {
        return Result::failure("font " + path + " is a strike of " + std::to_string(strike->em) +
                               " pixels, not " + std::to_string(cell.height) + "; give --size " +
                               std::to_string(strike->em) + " or another font");
    }
    return strikeSource(std::make_shared<const StrikeFile>(std::move(*strike)), path, cell);
}

}  // namespace dotmold
