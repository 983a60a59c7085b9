#include "output/lvgl_compression.h"

#include <algorithm>
#include <string>

namespace dotmold::output {

namespace {

// A run of equal values is at most this long: two values, eleven one bits
// and a 6-bit count of up to 63 more.
constexpr int kLongestRun = 75;
constexpr int kOneBitsBeforeCount = 11;
constexpr int kCountBits = 6;

std::vector<std::uint8_t> prefiltered(std::span<const std::uint8_t> levels, int width) {
    std::vector<std::uint8_t> values(levels.begin(), levels.end());
    const std::size_t row = static_cast<std::size_t>(width);
    for (std::size_t k = values.size(); k-- > row;) {
        values[k] = static_cast<std::uint8_t>(values[k] ^ levels[k - row]);
    }
    return values;
}

void putWord(std::uint8_t* out, std::uint32_t word) {
    out[0] = static_cast<std::uint8_t>(word >> 24);
    out[1] = static_cast<std::uint8_t>(word >> 16);
    out[2] = static_cast<std::uint8_t>(word >> 8);
    out[3] = static_cast<std::uint8_t>(word);
}

// Levels of kBpp bits packed after the pending bits (fewer than 8) into
// `out`, 32 bits at a time; returns the bytes written. The pending bits left
// are the last ones' low bits.
template <int kBpp>
std::size_t packLevels(std::span<const std::uint8_t> levels, std::uint64_t& pending,
                       int& pendingBits, std::uint8_t* out) {
    constexpr unsigned kMask = (1U << kBpp) - 1U;
    constexpr std::size_t kInAWord = 32 / kBpp;
    std::size_t at = 0;
    std::size_t k = 0;
    for (; k + kInAWord <= levels.size(); k += kInAWord) {
        std::uint32_t word = 0;
        for (std::size_t i = 0; i < kInAWord; ++i) word = word << kBpp | (levels[k + i] & kMask);
        pending = pending << 32 | word;
        putWord(out + at, static_cast<std::uint32_t>(pending >> pendingBits));
        at += 4;
    }
    for (; k < levels.size(); ++k) {
        pending = pending << kBpp | (levels[k] & kMask);
        pendingBits += kBpp;
        if (pendingBits >= 8) {
            pendingBits -= 8;
            out[at++] = static_cast<std::uint8_t>(pending >> pendingBits);
        }
    }
    return at;
}

}  // namespace

// A font's raw bitmap is nearly all of its bytes: a word's worth of levels
// at a time, into bytes made room for at once.
void MsbBitWriter::putLevels(std::span<const std::uint8_t> levels, int bpp) {
    const std::size_t bits = levels.size() * static_cast<std::size_t>(bpp);
    const std::size_t at = bytes_.size();
    bytes_.resize(at + (static_cast<std::size_t>(pendingBits_) + bits) / 8);
    std::uint8_t* out = bytes_.data() + at;
    switch (bpp) {
        case 1:
            packLevels<1>(levels, pending_, pendingBits_, out);
            break;
        case 2:
            packLevels<2>(levels, pending_, pendingBits_, out);
            break;
        case 4:
            packLevels<4>(levels, pending_, pendingBits_, out);
            break;
        case 8:
            packLevels<8>(levels, pending_, pendingBits_, out);
            break;
        default:
            bytes_.resize(at);
            for (const std::uint8_t level : levels) put(level, bpp);
            return;
    }
    bits_ += bits;
}

std::vector<std::uint8_t> MsbBitWriter::take() {
    if (pendingBits_ > 0) {
        bytes_.push_back(static_cast<std::uint8_t>(pending_ << (8 - pendingBits_)));
        pendingBits_ = 0;
    }
    return std::move(bytes_);
}

// As many bits at a time as the byte under the position holds.
std::optional<unsigned> MsbBitReader::get(int count) {
    if (count < 0 || static_cast<std::size_t>(count) >
                         bytes_.size() * 8 - std::min(position_, bytes_.size() * 8)) {
        return std::nullopt;
    }
    unsigned value = 0;
    while (count > 0) {
        const int offset = static_cast<int>(position_ % 8);
        const int taken = std::min(count, 8 - offset);
        const unsigned byte = bytes_[position_ / 8];
        value = value << taken | ((byte >> (8 - offset - taken)) & ((1U << taken) - 1U));
        position_ += static_cast<std::size_t>(taken);
        count -= taken;
    }
    return value;
}

std::optional<int> MsbBitReader::getSigned(int count) {
    const std::optional<unsigned> value = get(count);
    if (!value || count == 0) return value ? std::optional<int>(0) : std::nullopt;
    const int raw = static_cast<int>(*value);
    return raw & (1 << (count - 1)) ? raw - (1 << count) : raw;
}

// Each run's code (its value, and for a run its value again and its length)
// goes into the writer in one call.
void putLvglCompressed(MsbBitWriter& out, std::span<const std::uint8_t> levels, int width, int bpp,
                       bool prefilter) {
    std::vector<std::uint8_t> filtered;
    if (prefilter) filtered = prefiltered(levels, width);
    const std::span<const std::uint8_t> values = prefilter ? filtered : levels;
    constexpr std::uint64_t kOnes = (1U << kOneBitsBeforeCount) - 1U;
    std::size_t at = 0;
    while (at < values.size()) {
        const std::uint64_t value = values[at];
        int run = 1;
        while (at + static_cast<std::size_t>(run) < values.size() && run < kLongestRun &&
               values[at + static_cast<std::size_t>(run)] == value) {
            ++run;
        }
        at += static_cast<std::size_t>(run);
        std::uint64_t code = value;
        int bits = bpp;
        if (run > 1) {
            code = code << bpp | value;
            bits += bpp;
            if (run <= kOneBitsBeforeCount) {
                // run - 2 one bits, a zero bit
                code = code << (run - 1) | ((std::uint64_t{1} << (run - 2)) - 1U) << 1;
                bits += run - 1;
            } else {
                code = code << (kOneBitsBeforeCount + kCountBits) | kOnes << kCountBits |
                       static_cast<std::uint64_t>(run - 1 - kOneBitsBeforeCount);
                bits += kOneBitsBeforeCount + kCountBits;
            }
        }
        out.putWide(code, bits);
    }
}

Expected<std::vector<std::uint8_t>> decompressLvglGlyph(std::span<const std::uint8_t> bytes,
                                                        std::size_t firstBit, int width, int height,
                                                        int bpp, bool prefilter) {
    using Levels = Expected<std::vector<std::uint8_t>>;
    const std::size_t total = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    std::vector<std::uint8_t> levels;
    levels.reserve(total);
    MsbBitReader in(bytes, firstBit);
    const auto cutShort = [&] {
        return Levels::failure("the compressed bitmap ends after " + std::to_string(levels.size()) +
                               " of its " + std::to_string(total) + " pixels");
    };
    // A value read right after a run (or first) starts a run; one equal to
    // the value before it makes the run go on in one bits.
    bool startsRun = true;
    unsigned previous = 0;
    while (levels.size() < total) {
        const std::optional<unsigned> value = in.get(bpp);
        if (!value) return cutShort();
        levels.push_back(static_cast<std::uint8_t>(*value));
        if (startsRun || *value != previous) {
            previous = *value;
            startsRun = false;
            continue;
        }
        startsRun = true;
        for (int ones = 1; levels.size() < total; ++ones) {
            const std::optional<unsigned> more = in.get(1);
            if (!more) return cutShort();
            if (*more == 0) break;
            if (ones < kOneBitsBeforeCount) {
                levels.push_back(static_cast<std::uint8_t>(previous));
                continue;
            }
            const std::optional<unsigned> count = in.get(kCountBits);
            if (!count) return cutShort();
            for (unsigned k = 0; k < *count && levels.size() < total; ++k) {
                levels.push_back(static_cast<std::uint8_t>(previous));
            }
            break;
        }
    }
    if (prefilter) {
        const std::size_t row = static_cast<std::size_t>(width);
        for (std::size_t k = row; k < levels.size(); ++k) {
            levels[k] = static_cast<std::uint8_t>(levels[k] ^ levels[k - row]);
        }
    }
    return levels;
}

}  // namespace dotmold::output
