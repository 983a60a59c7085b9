#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "core/expected.h"

namespace dotmold::output {

// How an LVGL font stores its glyphs' bitmaps: the bitmap_format of its C
// font and the compression of its binary font's head table.
//   None (0):            raw levels, `bpp` bits a pixel, rows not padded
//   Rle (1):             each row XORed with the row above it, then run-length
//                        coded (lv_font_conv's default above one bit a pixel)
//   RleNoPrefilter (2):  run-length coded as they are
enum class LvglCompression : std::uint8_t { None = 0, Rle = 1, RleNoPrefilter = 2 };

// Bits appended from each byte's most significant bit down.
class MsbBitWriter {
  public:
    // Up to 32 bits.
    void put(unsigned value, int count) { putWide(value, count); }
    // Each level's low `bpp` bits (1 to 8) in turn, as put(level, bpp) each.
    void putLevels(std::span<const std::uint8_t> levels, int bpp);
    // Up to 56 bits at once: a compressed run's whole code. Bits gather in a
    // word and leave a whole byte at a time: every pixel of a font passes
    // through here.
    void putWide(std::uint64_t value, int count) {
        pending_ = pending_ << count | (value & ((std::uint64_t{1} << count) - 1U));
        pendingBits_ += count;
        bits_ += static_cast<std::size_t>(count);
        while (pendingBits_ >= 8) {
            pendingBits_ -= 8;
            bytes_.push_back(static_cast<std::uint8_t>(pending_ >> pendingBits_));
        }
    }
    std::size_t bitCount() const { return bits_; }
    // The bytes, the last one padded with zero bits.
    std::vector<std::uint8_t> take();

  private:
    std::vector<std::uint8_t> bytes_;  // whole bytes written
    std::uint64_t pending_ = 0;        // its low pendingBits_ bits follow them
    int pendingBits_ = 0;
    std::size_t bits_ = 0;
};

// Bits read from each byte's most significant bit down; nullopt past the end.
class MsbBitReader {
  public:
    explicit MsbBitReader(std::span<const std::uint8_t> bytes, std::size_t firstBit = 0)
        : bytes_(bytes), position_(firstBit) {}
    std::optional<unsigned> get(int count);
    std::optional<int> getSigned(int count);

  private:
    std::span<const std::uint8_t> bytes_;
    std::size_t position_ = 0;
};

// The run-length code LVGL decompresses. The levels (width * height, rows
// from the top) are XORed with the row above when `prefilter`, then read as
// runs of equal values, a run at most 75 long:
//   1 value:         the value (bpp bits)
//   2 to 11 values:  the value twice, then n - 2 one bits and a zero bit
//   12 to 75 values: the value twice, eleven one bits, n - 12 in 6 bits
// Appended to `out` (a C font's glyph starts on a byte; a binary font's
// follows its glyph fields directly).
void putLvglCompressed(MsbBitWriter& out, std::span<const std::uint8_t> levels, int width, int bpp,
                       bool prefilter);

// The levels of a compressed glyph of width x height pixels whose code starts
// at bit `firstBit` of `bytes`, decoded as LVGL decodes it. Fails where the
// code runs past the bytes.
Expected<std::vector<std::uint8_t>> decompressLvglGlyph(std::span<const std::uint8_t> bytes,
                                                        std::size_t firstBit, int width, int height,
                                                        int bpp, bool prefilter);

}  // namespace dotmold::output
