#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "core/expected.h"
#include "core/text_boxes.h"
#include "generators/command_context.h"

namespace dotmold {

struct Workspace;

inline constexpr const char* kNumberExpectedMessage = "请输入数字";
inline constexpr const char* kGlyphNumberRangeMessage = "请输入0到76之间的字模编号";

// Reads the input text as a decimal number: blanks (space, tab, CR, LF) around it, an
// optional sign, digits with an optional fraction (".5" and "5." too). No
// exponent, no hex, nothing else. Nothing when the text is not such a number.
std::optional<double> parseGlyphNumber(std::string_view text);

// The numbered glyph button: appends one glyph of the numbered glyph file, chosen by the number in
// the input text, to the result box (column scan) and the status box (row scan), both as `UBYTE
// code gm1[]`. Ignores every setting. Byte i of the glyph is file byte 16 * v + i rounded to the
// nearest whole number (halves to even), so a fraction such as 0.5 selects bytes 8..23. A
// double-byte first character, a text that is not a number or a number selecting bytes outside the
// file's 77 glyphs, and a font file that cannot be read, are reported in the message box and change
// nothing.
void generateNumberedGlyph(const CommandContext& context);

// The glyph a press with this input text takes: its 16 column-scan bytes (the result
// box's) and its 16 row bytes (the status box's). Fails with the message the
// press would show.
struct NumberedGlyph {
    std::array<std::uint8_t, 16> columnBytes;
    std::array<std::uint8_t, 16> rowBytes;
};
Expected<NumberedGlyph> takeNumberedGlyph(Workspace& ws, const std::string& input,
                                          const std::filesystem::path& applicationDirectory);

}  // namespace dotmold
