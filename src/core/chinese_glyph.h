#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>

#include "core/status.h"

namespace dotmold {

inline constexpr int kHzk16GlyphCount = 8'363;

// The Hzk16 glyph index of a code: zone and position are the high and low bytes
// of (code - 0xA0A0) as an unsigned 16-bit value; index = (zone-1)*94 + (position-1).
// It may lie outside 0..8362 (before or beyond the font).
int hzk16GlyphIndex(std::uint16_t code);

// Looks one character up in the Hzk16 font file of the application directory:
// rowBytes gets its 32 stored bytes, columnBytes their column scan.
// The file is opened afresh on every call. Fails, leaving the buffers as they
// were, when the file is missing, unreadable or too short, when the character
// has no code in code page 936, or when its glyph lies outside the font.
Status loadChineseGlyph(std::string_view character,
                        const std::filesystem::path& applicationDirectory);

}  // namespace dotmold
