#pragma once

// The two character sets of whole-charset images and their slot order.
//
//   GB2312: 94 x 94 slots, zone by zone: the code (first, second), each byte
//           0xA1 to 0xFE, is slot 94 * (first - 0xA1) + (second - 0xA1).
//   GBK:    126 x 190 slots: first byte 0x81 to 0xFE, second 0x40 to 0xFE
//           without 0x7F; slot 190 * (first - 0x81) + (second - 0x40), less
//           one when second > 0x7F.
// A glyph's address in an image is slot * bytes per glyph.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/expected.h"

namespace dotmold {

enum class Charset { Gb2312, Gbk };

// "gb2312" or "gbk", any case.
Expected<Charset> parseCharset(std::string_view name);
std::string_view charsetName(Charset charset);  // "GB2312", "GBK"

std::size_t charsetSlotCount(Charset charset);  // 8,836 or 23,940

// The two-byte code of a slot (first byte high).
std::uint16_t codeOfSlot(Charset charset, std::size_t slot);
// The slot of a two-byte code, or nothing when the code lies outside the grid.
std::optional<std::size_t> slotOfCode(Charset charset, std::uint16_t code);
// The slot of a character by its code page 936 code, or nothing.
std::optional<std::size_t> slotOfCharacter(Charset charset, char32_t character);

// The address rule of an image of glyphs of `glyphBytes` bytes, as a line.
std::string addressRule(Charset charset, std::size_t glyphBytes);

}  // namespace dotmold
