/*
 * Turns a typed number into 16 font bytes and appends their two renderings to the window. The text
 * is parsed strictly, the number is spread into one file index per glyph row, and only when all
 * indices are in range is the font read and the workspace changed. generateNumberedGlyph shows
 * either the failure message or both texts, never a part.
 */
#include "generators/numbered_glyph.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <string>

#include "core/bit_transforms.h"
#include "core/character_code.h"
#include "core/files.h"
#include "generators/command_context.h"
#include "generators/command_models.h"
#include "generators/workspace.h"

namespace dotmold {

namespace {

constexpr int kGlyphRows = 16;
constexpr double kLastByteIndex = kNumberedGlyphSize - 1;

using ByteIndices = std::array<std::size_t, kGlyphRows>;

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view trimBlanks(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    return text;
}

// Digits with at most one decimal point and at least one digit.
bool isUnsignedDecimal(std::string_view text) {
    bool point = false;
    bool digit = false;
    for (char c : text) {
        if (isDigit(c)) {
            digit = true;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            return false;
        }
    }
    return digit;
}

// To the nearest whole number, an exact half to the even neighbour, whatever
// rounding mode the floating-point unit is in.
double roundHalfToEven(double x) {
    const double below = std::floor(x);
    const double fraction = x - below;
    if (fraction > 0.5) return below + 1;
    // Only an exact half gets past this line: 2.5 gives 2 and 3.5 gives 4.
    if (fraction < 0.5) return below;
    // `below` is whole: it is even when its half is whole too. (Not std::fmod,
    // which would be the one function dotmold-cli needs libm for.)
    return std::floor(below / 2) * 2 == below ? below : below + 1;
}

// The file byte index of each glyph row, or nothing when one falls outside the file.
std::optional<ByteIndices> glyphByteIndices(double v) {
    ByteIndices indices{};
    for (int i = 0; i < kGlyphRows; ++i) {
        // Each row is rounded by itself, so rows need not be consecutive bytes: v = 0.03125 gives
        // 0.5, 1.5, 2.5, 3.5 for the first rows and thus bytes 0, 2, 2, 4.
        const double index = roundHalfToEven(16.0 * v + i);
        // The negated form also refuses a NaN, for which both comparisons are false. It must come
        // before the cast, which is undefined for a value that does not fit.
        if (!(index >= 0 && index <= kLastByteIndex)) return std::nullopt;
        indices[i] = static_cast<std::size_t>(index);
    }
    return indices;
}

bool startsWithDoubleByteCharacter(const std::string& text) {
    const std::vector<std::string> characters = splitCharacters(text);
    if (characters.empty()) return false;
    const std::optional<CharacterCode> code = characterCode(characters.front());
    return code && code->isDoubleByte();
}

}  // namespace

std::optional<double> parseGlyphNumber(std::string_view text) {
    text = trimBlanks(text);
    bool negative = false;
    // The sign is taken off here because std::from_chars accepts no leading plus.
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // std::from_chars would also accept words such as "inf" and "nan", so the text is checked
    // first.
    if (!isUnsignedDecimal(text)) return std::nullopt;
    double value = 0;
    const auto [end, error] =
        std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
    // A number too large for a double ends here as an error, although all its characters were
    // digits.
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return negative ? -value : value;
}

Expected<NumberedGlyph> takeNumberedGlyph(Workspace& ws, const std::string& input,
                                          const std::filesystem::path& applicationDirectory) {
    // Tested before parsing, since Chinese text gets a different message from a malformed or
    // out-of-range number.
    if (startsWithDoubleByteCharacter(input)) {
        return Expected<NumberedGlyph>::failure(kNumberExpectedMessage);
    }
    const std::optional<double> number = parseGlyphNumber(input);
    const std::optional<ByteIndices> indices = number ? glyphByteIndices(*number) : std::nullopt;
    // The number is settled before the file is touched, so a bad number is reported even when the
    // font is missing.
    if (!indices) return Expected<NumberedGlyph>::failure(kGlyphNumberRangeMessage);
    Bytes font;
    if (Status read =
            readFilePrefix(applicationFilePath(applicationDirectory, kNumberedGlyphFileName),
                           kNumberedGlyphSize, font);
        !read.ok()) {
        return read;
    }

    // Only the first 16 bytes of rowBytes are written; the other 16 keep what an earlier command
    // left.
    for (int i = 0; i < kGlyphRows; ++i) ws.rowBytes[i] = font[(*indices)[i]];
    columnScan8(ws.rowBytes, kGlyphRows, ws.columnBytes);  // clears all of columnBytes first
    NumberedGlyph glyph{};
    std::copy_n(ws.columnBytes.begin(), kGlyphRows, glyph.columnBytes.begin());
    std::copy_n(ws.rowBytes.begin(), kGlyphRows, glyph.rowBytes.begin());
    return glyph;
}

void generateNumberedGlyph(const CommandContext& context) {
    const Expected<NumberedGlyphModels> models = numberedGlyphModels(
        context.workspace, context.boxes.readText(Box::Input), context.applicationDirectory);
    if (!models) {
        context.messageBox.showMessage(models.message());
        return;
    }
    appendText(context.boxes, Box::Result, windowText(models->result));
    appendText(context.boxes, Box::Status, windowText(models->status));
}

}  // namespace dotmold
