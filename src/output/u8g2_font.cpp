/*
 * Converts a bitmap font to and from u8g2's packed bytes, and those bytes to and from C source.
 * Encoding checks the font, settles the field widths, picks the run widths by trial, then writes a
 * header, the records of codes up to U+00FF, a lookup table and the records of higher codes.
 * Decoding walks that layout in order, then repeats u8g2's search for each glyph and refuses a
 * font in which one would not be found. The source functions deal in bytes alone, so what
 * readU8g2Source returns still has to pass decodeU8g2Font.
 */
#include "output/u8g2_font.h"

#include <algorithm>
#include <limits>
#include <optional>

#include "output/renderers.h"

namespace dotmold::output {

namespace {

// ---- bits ------------------------------------------------------------------

// Bits appended from each byte's least significant bit up.
class BitWriter {
  public:
    // Writes the low `count` bits of value, lowest first, so a field may straddle two bytes.
    // Putting 5 in 3 bits and then 1 in 1 bit gives the byte 0x0D.
    void put(unsigned value, int count) {
        for (int i = 0; i < count; ++i) {
            // used_ is the number of bits taken in the last byte; 0 means that byte is full or
            // that there is none yet, so a new one is needed.
            if (used_ == 0) bytes_.push_back(0);
            if ((value >> i) & 1U) bytes_.back() |= static_cast<std::uint8_t>(1U << used_);
            used_ = (used_ + 1) % 8;
        }
    }
    // With 13 bits written there are 2 bytes and used_ is 5, giving 16 - 3 = 13.
    std::size_t bits() const { return bytes_.size() * 8 - (used_ ? 8 - used_ : 0); }
    // Moves the buffer out without resetting used_, so the writer must not be used afterwards.
    std::vector<std::uint8_t> take() { return std::move(bytes_); }

  private:
    std::vector<std::uint8_t> bytes_;
    int used_ = 0;
};

// The counterpart of BitWriter, taking bits in the same order. It views the bytes without owning
// them. A read past the end gives nothing and leaves the position at the end, so later reads fail
// too; callers can read several fields and test them together.
class BitReader {
  public:
    explicit BitReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
    std::optional<unsigned> get(int count) {
        unsigned value = 0;
        for (int i = 0; i < count; ++i) {
            if (position_ >= bytes_.size() * 8) return std::nullopt;
            const unsigned bit = (bytes_[position_ / 8] >> (position_ % 8)) & 1U;
            value |= bit << i;
            ++position_;
        }
        return value;
    }
    // Signed fields are stored with half their range added, not in two's complement. In 4 bits a
    // stored 5 means 5 - 8 = -3, and the range is -8 to 7.
    std::optional<int> getSigned(int count) {
        const std::optional<unsigned> value = get(count);
        if (!value) return std::nullopt;
        return static_cast<int>(*value) - ((1 << count) >> 1);
    }

  private:
    std::span<const std::uint8_t> bytes_;
    std::size_t position_ = 0;
};

// The fewest bits that hold 0 to largest, and at least 1: 7 needs 3 bits, 8 needs 4, 0 needs 1.
int unsignedBits(int largest) {
    int bits = 1;
    while ((1 << bits) <= largest) ++bits;
    return bits;
}

// The fewest bits whose signed range covers both ends. For -3 to 4, 3 bits reach only 3, so the
// answer is 4.
int signedBits(int smallest, int largest) {
    int bits = 1;
    while (smallest < -(1 << (bits - 1)) || largest > (1 << (bits - 1)) - 1) ++bits;
    return bits;
}

// ---- encoding --------------------------------------------------------------

struct FieldBits {
    int width = 1, height = 1, x = 1, y = 1, dx = 1;
};

// One set of widths serves the whole font, so each is sized for the extreme glyph. The extremes
// start at 0, which keeps 0 inside each signed range and gives 1 bit to each field when the font
// has no glyphs.
FieldBits fieldBitsOf(const BitmapFont& font) {
    int widest = 0, tallest = 0, minX = 0, maxX = 0, minY = 0, maxY = 0, minDx = 0, maxDx = 0;
    for (const FontGlyph& glyph : font.glyphs) {
        widest = std::max(widest, glyph.width);
        tallest = std::max(tallest, glyph.height);
        minX = std::min(minX, glyph.left);
        maxX = std::max(maxX, glyph.left);
        minY = std::min(minY, glyph.bottom);
        maxY = std::max(maxY, glyph.bottom);
        minDx = std::min(minDx, glyph.advance);
        maxDx = std::max(maxDx, glyph.advance);
    }
    return {unsignedBits(widest), unsignedBits(tallest), signedBits(minX, maxX),
            signedBits(minY, maxY), signedBits(minDx, maxDx)};
}

// The glyph's ink as alternating runs of clear and lit pixels, rows from the
// top, beginning with a (possibly empty) clear run and ending with a lit one.
std::vector<std::pair<int, int>> runPairs(const FontGlyph& glyph) {
    // The first count stands for clear pixels, so ink in the top left corner leaves it at 0 and
    // the clear, lit order holds. A run carries on from one row into the next, since x and y only
    // set the order of the pixels. A row of one lit and two clear pixels gives 0, 1, 2.
    std::vector<int> runs{0};
    bool lit = false;
    for (int y = 0; y < glyph.height; ++y) {
        for (int x = 0; x < glyph.width; ++x) {
            const bool on = glyph.at(x, y) != 0;
            if (on != lit) {
                runs.push_back(0);
                lit = on;
            }
            ++runs.back();
        }
    }
    // An odd count means the glyph ended on clear pixels; an empty lit run completes the pair. The
    // counts 0, 1, 2 become (0,1) and (2,0). A glyph with no pixels gives (0,0), for which
    // RunWriter::pair writes nothing.
    if (runs.size() % 2 == 1) runs.push_back(0);
    std::vector<std::pair<int, int>> pairs;
    for (std::size_t i = 0; i < runs.size(); i += 2) pairs.emplace_back(runs[i], runs[i + 1]);
    return pairs;
}

// Writes run pairs with fields of m0 and m1 bits: a pair equal to the one
// before is a single 1 bit; runs too long for a field are split.
class RunWriter {
  public:
    RunWriter(BitWriter& out, int m0, int m1) : out_(out), m0_(m0), m1_(m1) {}

    // Splits a pair so that each part fits its field. With 2 bits for each field the largest count
    // is 3, so (7,2) goes out as (3,0), (3,0), (1,2), and (1,8) as (1,3), (0,3), (0,2).
    void pair(int zeros, int ones) {
        const int most0 = (1 << m0_) - 1;
        const int most1 = (1 << m1_) - 1;
        while (zeros >= most0) {
            emit(most0, 0);
            zeros -= most0;
        }
        while (ones >= most1) {
            emit(zeros, most1);
            // The clear pixels went out with the first part, so later parts of the same lit run
            // must start with none.
            zeros = 0;
            ones -= most1;
        }
        // An exact split leaves nothing over. Writing (0,0) then would be an empty run, which
        // decodeRecord rejects.
        if (zeros != 0 || ones != 0) emit(zeros, ones);
    }
    // The 0 bit closes the last pair: it says that the pair is not repeated.
    void end() { out_.put(0, 1); }

  private:
    // After each pair the stream holds a 1 for every repeat and then a 0. The 0 is written late,
    // when a different pair arrives or in end(), because only then is it known that no repeat
    // follows. So (3,0), (3,0), (1,2) becomes the fields 3 and 0, a 1, a 0, the fields 1 and 2,
    // and the 0 from end().
    void emit(int zeros, int ones) {
        if (!first_ && zeros == lastZeros_ && ones == lastOnes_) {
            out_.put(1, 1);
            return;
        }
        if (!first_) out_.put(0, 1);
        out_.put(static_cast<unsigned>(zeros), m0_);
        out_.put(static_cast<unsigned>(ones), m1_);
        first_ = false;
        lastZeros_ = zeros;
        lastOnes_ = ones;
    }

    BitWriter& out_;
    int m0_;
    int m1_;
    bool first_ = true;
    int lastZeros_ = 0;
    int lastOnes_ = 0;
};

// Packs the five box fields and then the runs into one bit stream. The order and the bias must
// match decodeRecord. bitCount receives the exact length, before padding to whole bytes.
std::vector<std::uint8_t> glyphBits(const FontGlyph& glyph, const FieldBits& bits, int m0, int m1,
                                    std::size_t* bitCount = nullptr) {
    BitWriter out;
    out.put(static_cast<unsigned>(glyph.width), bits.width);
    out.put(static_cast<unsigned>(glyph.height), bits.height);
    // Adding half the range makes the value non-negative, as BitReader::getSigned expects: -3 in 4
    // bits is stored as 5. The widths from fieldBitsOf guarantee that the sum fits.
    out.put(static_cast<unsigned>(glyph.left + (1 << (bits.x - 1))), bits.x);
    out.put(static_cast<unsigned>(glyph.bottom + (1 << (bits.y - 1))), bits.y);
    out.put(static_cast<unsigned>(glyph.advance + (1 << (bits.dx - 1))), bits.dx);
    RunWriter runs(out, m0, m1);
    for (const auto& [zeros, ones] : runPairs(glyph)) runs.pair(zeros, ones);
    runs.end();
    if (bitCount) *bitCount = out.bits();
    return out.take();
}

// A record is the code in one or two bytes, a length byte and the bit stream. The length counts
// the whole record, code and length byte included, because a search adds it to the record's start
// to reach the next one.
Expected<std::vector<std::uint8_t>> glyphRecord(const FontGlyph& glyph, const FieldBits& bits,
                                                int m0, int m1) {
    std::vector<std::uint8_t> record;
    if (glyph.code > 0xFF) record.push_back(static_cast<std::uint8_t>(glyph.code >> 8));
    record.push_back(static_cast<std::uint8_t>(glyph.code & 0xFF));
    // Holds the place of the length, which is known only once the stream has been packed.
    record.push_back(0);
    const std::vector<std::uint8_t> stream = glyphBits(glyph, bits, m0, m1);
    record.insert(record.end(), stream.begin(), stream.end());
    if (record.size() >= 255) {
        return Expected<std::vector<std::uint8_t>>::failure(
            "the glyph of " + codeName(glyph.code) + " takes " + std::to_string(record.size()) +
            " bytes; a u8g2 glyph record holds at most 254: choose a smaller size");
    }
    record[glyph.code > 0xFF ? 2 : 1] = static_cast<std::uint8_t>(record.size());
    return record;
}

// Packs the whole font with each of the 25 width pairs and keeps the one with the fewest bits.
// Narrow fields split long runs, wide ones waste bits on short runs, so the best pair depends on
// the ink. On a tie the pair tried first stays, the one with the smaller m0 and then the smaller
// m1. The box fields cost the same in every trial.
std::pair<int, int> bestRunWidths(const BitmapFont& font, const FieldBits& bits) {
    std::pair<int, int> best{2, 2};
    std::size_t fewest = std::numeric_limits<std::size_t>::max();
    for (int m0 = 2; m0 <= 6; ++m0) {
        for (int m1 = 2; m1 <= 6; ++m1) {
            std::size_t total = 0;
            for (const FontGlyph& glyph : font.glyphs) {
                std::size_t count = 0;
                glyphBits(glyph, bits, m0, m1, &count);
                total += count;
            }
            if (total < fewest) {
                fewest = total;
                best = {m0, m1};
            }
        }
    }
    return best;
}

// Stores a 16-bit number high byte first; bits above the sixteenth are lost, so the value must be
// at most 0xFFFF.
void putWord(std::vector<std::uint8_t>& bytes, std::size_t at, std::size_t value) {
    bytes[at] = static_cast<std::uint8_t>(value >> 8);
    bytes[at + 1] = static_cast<std::uint8_t>(value & 0xFF);
}

// Two's complement in one byte, so -3 becomes 0xFD. This is the form of the header's signed bytes,
// unlike the biased fields in a glyph's bit stream.
std::uint8_t signedByte(int value) { return static_cast<std::uint8_t>(value & 0xFF); }

// The header's rows above and below the baseline of the reference characters.
void writeReferenceRows(const BitmapFont& font, std::vector<std::uint8_t>& header) {
    const auto ascentOf = [&](char32_t code) {
        const FontGlyph* glyph = font.find(code);
        return glyph ? glyph->top() : 0;
    };
    const FontGlyph* g = font.find(U'g');
    // Digits stand in for capitals in a font without a usable 'A', such as one for a clock. With
    // neither character the value is 0.
    const int capital = ascentOf(U'A') > 0 ? ascentOf(U'A') : ascentOf(U'1');
    const int descentG = g ? g->bottom : 0;
    const FontGlyph* parenthesis = font.find(U'(');
    header[13] = signedByte(capital);
    header[14] = signedByte(descentG);
    // Without a parenthesis the rows of the capital and of 'g' are used again.
    header[15] = signedByte(parenthesis ? parenthesis->top() : capital);
    header[16] = signedByte(parenthesis ? parenthesis->bottom : descentG);
}

// Sets the limits that the rest of the encoder relies on. Box sizes up to 255 and offsets from
// -128 to 127 fit the one-byte header fields and keep every field width at 8 bits or fewer. Codes
// up to U+FFFF fit the two code bytes of a record.
Status checkU8g2Font(const BitmapFont& font) {
    if (Status whole = checkBitmapFont(font); !whole.ok()) return whole;
    if (font.bpp != 1) {
        return Status::failure("a u8g2 font has 1 bit a pixel, not " + std::to_string(font.bpp) +
                               ": leave --bpp at 1");
    }
    for (const FontGlyph& glyph : font.glyphs) {
        if (glyph.code > 0xFFFF) {
            return Status::failure("u8g2 draws codes up to U+FFFF: " + codeName(glyph.code) +
                                   " has no place in its font");
        }
        if (glyph.width > 255 || glyph.height > 255 || glyph.left < -128 || glyph.left > 127 ||
            glyph.bottom < -128 || glyph.bottom > 127 || glyph.advance < -128 ||
            glyph.advance > 127) {
            return Status::failure("the glyph of " + codeName(glyph.code) +
                                   " is too large for a u8g2 font: choose a smaller size");
        }
    }
    return Status::success();
}

// The lookup table of the Unicode part and the records after it.
std::vector<std::uint8_t> unicodePart(const std::vector<std::vector<std::uint8_t>>& records,
                                      const std::vector<char32_t>& codes) {
    const std::size_t count = records.size();
    const std::size_t block = kU8g2GlyphsPerLookupEntry + 1;
    // The number of entries comes from kU8g2GlyphsPerLookupEntry, but a block covers one glyph
    // more. With 3 glyphs an entry, 15 records make 5 entries over blocks of 4: three full blocks,
    // a fourth entry for the last 3 records, and a fifth with nothing left to cover.
    const std::size_t entries = std::max<std::size_t>(1, count / kU8g2GlyphsPerLookupEntry);
    std::vector<std::uint8_t> part(entries * 4, 0);
    // The first offset is counted from the start of the table, so it equals the table's size.
    // decodeU8g2Font uses it to find where the records begin. Each later offset is the size of the
    // block before it.
    std::size_t delta = entries * 4;
    bool closed = false;
    for (std::size_t i = 0; i < entries; ++i) {
        const bool last = i + 1 == entries;
        const std::size_t end = (i + 1) * block;
        const bool full = !last && !closed && end <= count;
        putWord(part, i * 4, closed ? 0 : delta);
        // A full block gives its last code. The first entry that is not full, or the last one,
        // gives 0xFFFF, which is at least as large as any code here, so the search stops there at
        // the latest.
        putWord(part, i * 4 + 2, full ? codes[end - 1] : 0xFFFF);
        // Entries after this one add an offset of 0 and also give 0xFFFF; the search ends before
        // it reaches them.
        if (!full) closed = true;
        delta = 0;
        for (std::size_t k = i * block; k < std::min(end, count); ++k) delta += records[k].size();
    }
    for (const std::vector<std::uint8_t>& record : records) {
        part.insert(part.end(), record.begin(), record.end());
    }
    part.push_back(0);
    part.push_back(0);
    return part;
}

// ---- decoding --------------------------------------------------------------

using Font = Expected<BitmapFont>;

struct Header {
    int m0 = 0, m1 = 0;
    FieldBits bits;
    std::size_t upperA = 0, lowerA = 0, unicode = 0;
};

Expected<Header> readHeader(std::span<const std::uint8_t> bytes) {
    // The header and a two-byte end mark are the least that is needed for the fixed indexes below
    // to stay inside the data.
    if (bytes.size() < kU8g2HeaderBytes + 2) {
        return Expected<Header>::failure(
            "a u8g2 font has a 23-byte header and at least its end "
            "marks; this has " +
            std::to_string(bytes.size()) + " bytes");
    }
    Header header;
    header.m0 = bytes[2];
    header.m1 = bytes[3];
    header.bits = {bytes[4], bytes[5], bytes[6], bytes[7], bytes[8]};
    const int fields[] = {header.m0,     header.m1,     header.bits.width, header.bits.height,
                          header.bits.x, header.bits.y, header.bits.dx};
    // The widths are used as shift counts and read lengths later, so one outside 1 to 16 stops the
    // decoding here.
    for (int field : fields) {
        if (field < 1 || field > 16) {
            return Expected<Header>::failure("the header gives a bit width of " +
                                             std::to_string(field) +
                                             " (u8g2 fonts use 1 to 16): this is not a u8g2 font");
        }
    }
    header.upperA = static_cast<std::size_t>(bytes[17] << 8 | bytes[18]);
    header.lowerA = static_cast<std::size_t>(bytes[19] << 8 | bytes[20]);
    header.unicode = static_cast<std::size_t>(bytes[21] << 8 | bytes[22]);
    return header;
}

// Unpacks one record, undoing glyphBits. The caller must pass a span that holds at least the code
// and the length byte, which readRecords checks first.
Expected<FontGlyph> decodeRecord(std::span<const std::uint8_t> record, std::size_t codeBytes,
                                 const Header& header) {
    using Glyph = Expected<FontGlyph>;
    FontGlyph glyph;
    glyph.code = codeBytes == 1 ? record[0] : static_cast<char32_t>(record[0] << 8 | record[1]);
    BitReader in(record.subspan(codeBytes + 1));
    const std::optional<unsigned> width = in.get(header.bits.width);
    const std::optional<unsigned> height = in.get(header.bits.height);
    const std::optional<int> x = in.getSigned(header.bits.x);
    const std::optional<int> y = in.getSigned(header.bits.y);
    const std::optional<int> dx = in.getSigned(header.bits.dx);
    const std::string name = "the glyph of " + codeName(glyph.code);
    if (!width || !height || !x || !y || !dx) return Glyph::failure(name + " is cut short");
    glyph.width = static_cast<int>(*width);
    glyph.height = static_cast<int>(*height);
    glyph.left = *x;
    glyph.bottom = *y;
    glyph.advance = *dx;
    const std::size_t pixels = static_cast<std::size_t>(glyph.width) * glyph.height;
    glyph.levels.assign(pixels, 0);
    // A glyph without pixels, such as a space, ends here and its runs are not read; the encoder
    // writes no pair for it.
    if (pixels == 0) return glyph;
    std::size_t at = 0;
    while (at < pixels) {
        const std::optional<unsigned> zeros = in.get(header.m0);
        const std::optional<unsigned> ones = in.get(header.m1);
        if (!zeros || !ones) return Glyph::failure(name + ": its runs end before its box is full");
        // Applies the pair once, then again for each 1 bit that follows, until a 0 bit. The fields
        // 3 and 0 followed by the bits 1 and 0 skip 6 clear pixels.
        while (true) {
            if (*zeros + *ones == 0) return Glyph::failure(name + " repeats an empty run");
            at += *zeros;
            // Clear pixels are already 0 from assign, so only lit ones are stored. The bound on
            // `at` keeps a run that is longer than the box from writing past levels.
            for (unsigned k = 0; k < *ones && at < pixels; ++k) glyph.levels[at++] = 1;
            const std::optional<unsigned> repeat = in.get(1);
            if (!repeat) return Glyph::failure(name + ": its runs end before their end mark");
            if (*repeat == 0) break;
        }
    }
    return glyph;
}

// The record u8g2 finds for `code`, following its search from the header's
// offsets and the lookup table; nothing when the search does not reach it.
std::optional<std::size_t> lookUp(std::span<const std::uint8_t> bytes, const Header& header,
                                  char32_t code) {
    std::size_t at = kU8g2HeaderBytes;
    if (code <= 0xFF) {
        // The header's two offsets let the search skip the records before 'A' or 'a'. An offset of
        // 0, left when the font lacks that letter, starts it at the first record.
        if (code >= U'a') {
            at += header.lowerA;
        } else if (code >= U'A') {
            at += header.upperA;
        }
        // A length of 0 is the end mark. Stopping on it also ensures that every step moves
        // forward.
        while (at + 1 < bytes.size() && bytes[at + 1] != 0) {
            if (bytes[at] == code) return at;
            at += bytes[at + 1];
        }
        return std::nullopt;
    }
    at += header.unicode;
    std::size_t table = at;
    while (true) {
        if (table + 4 > bytes.size()) return std::nullopt;
        // Offsets add up along the table: each one is counted from the block that the entry before
        // it reached, the first from the table itself.
        at += static_cast<std::size_t>(bytes[table] << 8 | bytes[table + 1]);
        const char32_t last = static_cast<char32_t>(bytes[table + 2] << 8 | bytes[table + 3]);
        table += 4;
        // The first entry whose last code is not below the wanted one names the block to search.
        if (last >= code) break;
    }
    while (at + 2 < bytes.size()) {
        const char32_t found = static_cast<char32_t>(bytes[at] << 8 | bytes[at + 1]);
        if (found == 0) return std::nullopt;
        if (found == code) return at;
        if (bytes[at + 2] == 0) return std::nullopt;
        at += bytes[at + 2];
    }
    return std::nullopt;
}

// Reads records from `at` to the end mark and leaves `at` just after it. `starts` grows together
// with font.glyphs, so equal indexes belong to the same glyph. Both parts of the font are read
// into the same two lists.
Status readRecords(std::span<const std::uint8_t> bytes, std::size_t& at, std::size_t codeBytes,
                   const Header& header, BitmapFont& font, std::vector<std::size_t>& starts) {
    while (true) {
        // In the first part the mark is known by its zero length, since a code of 0 could be a
        // real glyph there. In the Unicode part a code of 0 is the mark.
        const bool endMark =
            at + 2 <= bytes.size() &&
            (codeBytes == 1 ? bytes[at + 1] == 0 : (bytes[at] == 0 && bytes[at + 1] == 0));
        if (endMark) {
            at += 2;
            return Status::success();
        }
        if (at + codeBytes + 1 > bytes.size()) {
            return Status::failure("the font ends at byte " + std::to_string(bytes.size()) +
                                   " before the end mark of its " +
                                   (codeBytes == 1 ? "first" : "Unicode") + " part");
        }
        const std::size_t length = bytes[at + codeBytes];
        // A length smaller than the record's own code and length byte is refused, which also rules
        // out a length of 0 that would keep the loop in place.
        if (length < codeBytes + 1 || at + length > bytes.size()) {
            return Status::failure("the record at byte " + std::to_string(at) + " claims " +
                                   std::to_string(length) + " bytes, which the font does not hold");
        }
        Expected<FontGlyph> glyph = decodeRecord(bytes.subspan(at, length), codeBytes, header);
        if (!glyph) return glyph.status();
        // Codes must rise strictly, so duplicates are refused too. As the list spans both parts,
        // the first code of the Unicode part must be above the last one of the first part.
        if (!font.glyphs.empty() && font.glyphs.back().code >= glyph->code) {
            return Status::failure("the glyph of " + codeName(glyph->code) +
                                   " is out of order: u8g2 could not find every glyph");
        }
        starts.push_back(at);
        font.glyphs.push_back(std::move(*glyph));
        at += length;
    }
}

// ---- source ----------------------------------------------------------------

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Counts lines from 1 for the messages; `at` may equal the text's size but not exceed it.
int lineAt(std::string_view text, std::size_t at) {
    return 1 +
           static_cast<int>(std::count(text.begin(), text.begin() + static_cast<long>(at), '\n'));
}

// The bytes of "..." "..." literals from `at`, up to the ';'.
Expected<std::vector<std::uint8_t>> stringBytes(std::string_view text, std::size_t at) {
    using Bytes = Expected<std::vector<std::uint8_t>>;
    std::vector<std::uint8_t> bytes;
    while (at < text.size() && text[at] != ';') {
        const char c = text[at];
        // Whatever stands between two literals is skipped, so adjacent ones join as they do in C.
        // A ';' inside quotes does not end the search, because the inner loop consumes it.
        if (c != '"') {
            ++at;
            continue;
        }
        ++at;
        while (at < text.size() && text[at] != '"') {
            if (text[at] != '\\') {
                bytes.push_back(static_cast<std::uint8_t>(text[at++]));
                continue;
            }
            if (++at >= text.size()) break;
            const char escape = text[at];
            if (escape >= '0' && escape <= '7') {
                unsigned value = 0;
                // An octal escape takes three digits at most, as in C: \1012 is the byte 65
                // followed by the character '2'.
                for (int k = 0; k < 3 && at < text.size() && text[at] >= '0' && text[at] <= '7';
                     ++k) {
                    value = value * 8 + static_cast<unsigned>(text[at++] - '0');
                }
                if (value > 0xFF)
                    return Bytes::failure("line " + std::to_string(lineAt(text, at)) +
                                          ": an escape above 0xFF");
                bytes.push_back(static_cast<std::uint8_t>(value));
            } else if (escape == 'x') {
                unsigned value = 0;
                ++at;
                while (at < text.size() && hexValue(text[at]) >= 0) {
                    value = value * 16 + static_cast<unsigned>(hexValue(text[at++]));
                    // Tested after each digit, because a hex escape in C has no digit limit and
                    // value could otherwise overflow.
                    if (value > 0xFF)
                        return Bytes::failure("line " + std::to_string(lineAt(text, at)) +
                                              ": an escape above 0xFF");
                }
                bytes.push_back(static_cast<std::uint8_t>(value));
            } else {
                // The two strings run in parallel: the position of the escape letter in the first
                // is the position of its byte in the second.
                const std::string simple = "nrt\\\"'";
                const std::string values = "\n\r\t\\\"'";
                const std::size_t which = simple.find(escape);
                if (which == std::string::npos) {
                    return Bytes::failure("line " + std::to_string(lineAt(text, at)) +
                                          ": an escape u8g2 fonts do not use");
                }
                bytes.push_back(static_cast<std::uint8_t>(values[which]));
                ++at;
            }
        }
        if (at >= text.size()) {
            return Bytes::failure("line " + std::to_string(lineAt(text, at)) +
                                  ": the string is cut short");
        }
        ++at;
    }
    return bytes;
}

// The bytes of a { 0x.., 12, ... } list from `at`, up to the '}'.
Expected<std::vector<std::uint8_t>> listBytes(std::string_view text, std::size_t at) {
    using Bytes = Expected<std::vector<std::uint8_t>>;
    std::vector<std::uint8_t> bytes;
    while (at < text.size() && text[at] != '}') {
        const char c = text[at];
        if (c == ' ' || c == ',' || c == '\r' || c == '\n' || c == '\t') {
            ++at;
            continue;
        }
        if (text.substr(at, 2) == "/*") {
            const std::size_t end = text.find("*/", at + 2);
            if (end == std::string_view::npos) break;
            at = end + 2;
            continue;
        }
        unsigned value = 0;
        std::size_t digits = 0;
        const bool hex = text.substr(at, 2) == "0x" || text.substr(at, 2) == "0X";
        if (hex) at += 2;
        while (at < text.size() &&
               (hex ? hexValue(text[at]) >= 0 : (text[at] >= '0' && text[at] <= '9'))) {
            value = value * (hex ? 16 : 10) + static_cast<unsigned>(hexValue(text[at++]));
            ++digits;
            // Stops at the first digit that passes 0xFF, so a long number cannot wrap round to a
            // value that looks valid.
            if (value > 0xFF) break;
        }
        if (digits == 0 || value > 0xFF) {
            return Bytes::failure("line " + std::to_string(lineAt(text, at)) +
                                  ": expected a byte such as 0x1F in the font's array");
        }
        bytes.push_back(static_cast<std::uint8_t>(value));
    }
    if (at >= text.size()) {
        return Bytes::failure("line " + std::to_string(lineAt(text, at)) +
                              ": the font's array is cut short");
    }
    return bytes;
}

}  // namespace

Expected<std::vector<std::uint8_t>> encodeU8g2Font(const BitmapFont& font) {
    using Bytes = Expected<std::vector<std::uint8_t>>;
    if (Status suited = checkU8g2Font(font); !suited.ok()) return suited;
    const FieldBits bits = fieldBitsOf(font);
    // The box widths must be known before the trial, because glyphBits needs them to pack a glyph.
    const auto [m0, m1] = bestRunWidths(font, bits);
    std::vector<std::uint8_t> bytes(kU8g2HeaderBytes, 0);
    // Only the low 8 bits of the count fit, so 300 glyphs are stored as 44. decodeU8g2Font does
    // not read this byte; it relies on the end marks.
    bytes[0] = static_cast<std::uint8_t>(font.glyphs.size() & 0xFF);
    bytes[1] = 0;
    bytes[2] = static_cast<std::uint8_t>(m0);
    bytes[3] = static_cast<std::uint8_t>(m1);
    bytes[4] = static_cast<std::uint8_t>(bits.width);
    bytes[5] = static_cast<std::uint8_t>(bits.height);
    bytes[6] = static_cast<std::uint8_t>(bits.x);
    bytes[7] = static_cast<std::uint8_t>(bits.y);
    bytes[8] = static_cast<std::uint8_t>(bits.dx);
    int widest = 0, tallest = 0, minX = 0, minY = 0;
    for (const FontGlyph& glyph : font.glyphs) {
        widest = std::max(widest, glyph.width);
        tallest = std::max(tallest, glyph.height);
        minX = std::min(minX, glyph.left);
        minY = std::min(minY, glyph.bottom);
    }
    bytes[9] = static_cast<std::uint8_t>(widest);
    bytes[10] = static_cast<std::uint8_t>(tallest);
    bytes[11] = signedByte(minX);
    bytes[12] = signedByte(minY);
    writeReferenceRows(font, bytes);

    std::vector<std::vector<std::uint8_t>> unicodeRecords;
    std::vector<char32_t> unicodeCodes;
    for (const FontGlyph& glyph : font.glyphs) {
        Expected<std::vector<std::uint8_t>> record = glyphRecord(glyph, bits, m0, m1);
        if (!record) return record.status();
        if (glyph.code > 0xFF) {
            unicodeRecords.push_back(std::move(*record));
            unicodeCodes.push_back(glyph.code);
            continue;
        }
        // Taken before the record is appended, so it is the record's own start, counted from the
        // end of the header. It may be stored before the 65,535 check below because it cannot
        // exceed unicodeStart: if it were too large, the whole call would fail.
        if (glyph.code == U'A') putWord(bytes, 17, bytes.size() - kU8g2HeaderBytes);
        if (glyph.code == U'a') putWord(bytes, 19, bytes.size() - kU8g2HeaderBytes);
        bytes.insert(bytes.end(), record->begin(), record->end());
    }
    // Two zeros end the first part, and the lookup table starts right after them, even when there
    // are no higher codes.
    bytes.push_back(0);
    bytes.push_back(0);
    const std::size_t unicodeStart = bytes.size() - kU8g2HeaderBytes;
    if (unicodeStart > 0xFFFF) {
        return Bytes::failure("the glyphs up to U+00FF take " + std::to_string(unicodeStart) +
                              " bytes, more than u8g2's offsets reach (65,535)");
    }
    putWord(bytes, 21, unicodeStart);
    const std::vector<std::uint8_t> part = unicodePart(unicodeRecords, unicodeCodes);
    bytes.insert(bytes.end(), part.begin(), part.end());
    return bytes;
}

// Reads both parts in sequence, which shows that the records are well formed, then looks up each
// glyph the way u8g2 does, which tests the offsets and the table as well.
Expected<BitmapFont> decodeU8g2Font(std::span<const std::uint8_t> bytes) {
    const Expected<Header> header = readHeader(bytes);
    if (!header) return header.status();
    BitmapFont font;
    font.bpp = 1;
    std::vector<std::size_t> starts;
    std::size_t at = kU8g2HeaderBytes;
    if (Status read = readRecords(bytes, at, 1, *header, font, starts); !read.ok()) return read;
    if (at != kU8g2HeaderBytes + header->unicode) {
        return Font::failure("the header puts the Unicode part at byte " +
                             std::to_string(kU8g2HeaderBytes + header->unicode) +
                             ", but the first part ends at byte " + std::to_string(at));
    }
    if (at + 4 > bytes.size()) return Font::failure("the font ends before its lookup table");
    const std::size_t tableBytes = static_cast<std::size_t>(bytes[at] << 8 | bytes[at + 1]);
    if (tableBytes < 4 || tableBytes % 4 != 0) {
        return Font::failure("the lookup table's first offset is " + std::to_string(tableBytes) +
                             ", not a whole number of 4-byte entries");
    }
    // The first offset doubles as the table's size. If it points past the data, readRecords
    // reports that the font ends too early.
    at += tableBytes;
    if (Status read = readRecords(bytes, at, 2, *header, font, starts); !read.ok()) return read;
    for (std::size_t k = 0; k < font.glyphs.size(); ++k) {
        // lookUp returns an optional; an empty one never equals a start, so "not found" and "found
        // elsewhere" both fail here.
        if (lookUp(bytes, *header, font.glyphs[k].code) != starts[k]) {
            return Font::failure("u8g2 would not find the glyph of " +
                                 codeName(font.glyphs[k].code) +
                                 " through the font's offsets and lookup table");
        }
    }
    // The font's box is rebuilt from the tallest glyph and the lowest bottom edge: 16 rows with a
    // lowest edge of -3 give an ascent of 13 and a descent of 3.
    font.ascent = static_cast<int>(bytes[10]) + static_cast<std::int8_t>(bytes[12]);
    font.descent = -static_cast<std::int8_t>(bytes[12]);
    font.pixelSize = bytes[10];
    return font;
}

std::string renderU8g2Source(const std::vector<std::uint8_t>& bytes, const std::string& name,
                             const std::vector<std::string>& comments,
                             const RenderOptions& options) {
    const std::string full = options.prefix + name;
    std::string text;
    for (const std::string& comment : comments) text += detail::cComment(comment) + "\n";
    // The #ifndef leaves a U8G2_FONT_SECTION that is already defined in force. On AVR the macro
    // places the array in a program memory section; elsewhere it expands to nothing.
    text +=
        "#include <stdint.h>\n"
        "#ifndef U8G2_FONT_SECTION\n"
        "#ifdef __AVR__\n"
        "#define U8G2_FONT_SECTION(name) __attribute__((section(\".progmem.\" name)))\n"
        "#else\n"
        "#define U8G2_FONT_SECTION(name)\n"
        "#endif\n"
        "#endif\n\n";
    text += std::string(options.fileLocal ? "static " : "") + "const uint8_t " + full + "[" +
            std::to_string(bytes.size()) + "] U8G2_FONT_SECTION(\"" + full + "\") = {\n";
    for (std::size_t at = 0; at < bytes.size(); at += 16) {
        text += "   ";
        for (std::size_t k = at; k < std::min(at + 16, bytes.size()); ++k) {
            text += " " + detail::hexByte(bytes[k]) + ",";
        }
        text += "\n";
    }
    text += "};\n";
    return text;
}

// A quick test by the macro's name alone; readU8g2Source can still fail on a text that passes it.
bool holdsU8g2Font(std::string_view text) {
    return text.find("U8G2_FONT_SECTION") != std::string_view::npos;
}

Expected<std::vector<std::uint8_t>> readU8g2Source(std::string_view text) {
    using Bytes = Expected<std::vector<std::uint8_t>>;
    // The quote is part of the search so that the macro's own #define and #ifndef lines, which
    // have no string after the name, are passed over. The first declaration found is the one read.
    std::size_t declaration = text.find("U8G2_FONT_SECTION(\"");
    if (declaration == std::string_view::npos) {
        return Bytes::failure("line 1: no array declared with U8G2_FONT_SECTION(\"...\")");
    }
    const std::size_t assign = text.find('=', declaration);
    if (assign == std::string_view::npos) {
        return Bytes::failure("line " + std::to_string(lineAt(text, declaration)) +
                              ": the font's array has no \"=\"");
    }
    std::size_t at = assign + 1;
    while (at < text.size() && (text[at] == ' ' || text[at] == '\r' || text[at] == '\n')) ++at;
    // Both spellings of the array are accepted: a list of numbers, as renderU8g2Source writes it,
    // or string literals with escapes.
    if (at < text.size() && text[at] == '{') return listBytes(text, at + 1);
    if (at < text.size() && text[at] == '"') return stringBytes(text, at);
    return Bytes::failure("line " + std::to_string(lineAt(text, at)) +
                          ": expected a {...} list or a \"...\" string after \"=\"");
}

}  // namespace dotmold::output
