/*
 * Converts between UTF-8 and code page 936 with lookup tables held in the program. One direction
 * searches a sorted list made from the tables on first use; the other indexes the tables directly.
 * Both stop at the first character they cannot convert and report its byte offset in failedAt.
 */
#include "core/cp936_table.h"

#include <algorithm>
#include <string>

namespace dotmold {

namespace {

// The bytes of one code point, or nothing when code page 936 has none.
std::optional<std::uint16_t> codeOf(char32_t codePoint) {
    if (codePoint < 0x80) return static_cast<std::uint16_t>(codePoint);
    // A list entry has 16 bits for the code point, so nothing above 0xFFFF can be in it.
    if (codePoint > 0xFFFF) return std::nullopt;
    // Built at the first non-ASCII lookup and kept for later calls. An entry holds the code point
    // in its high half and the code in its low half, and the binary search needs them in ascending
    // order.
    static const std::vector<std::uint32_t> encodings =
        cp936::encodingsOf(cp936::kSingleBytes, cp936::kPairs,
                           std::span(cp936::kEncodingsDropped, cp936::kEncodingsDroppedCount),
                           std::span(cp936::kEncodingsAdded, cp936::kEncodingsAddedCount));
    const std::uint32_t* const first = encodings.data();
    const std::uint32_t* const last = first + encodings.size();
    // With a zero low half the key sorts no later than any entry of its code point. For 中 it is
    // 0x4E2D0000, which leads to 0x4E2DD6D0. A missing code point lands on a later entry, so the
    // high half is compared below.
    const std::uint32_t key = static_cast<std::uint32_t>(codePoint) << 16;
    const std::uint32_t* found = std::lower_bound(first, last, key);
    if (found == last || (*found >> 16) != codePoint) return std::nullopt;
    return static_cast<std::uint16_t>(*found & 0xFFFF);
}

void appendCode(std::string& out, std::uint16_t code) {
    // Codes below 0x100, such as 0x80, are a single byte; 0xD6D0 is written as 0xD6, then 0xD0.
    if (code >= 0x100) out += static_cast<char>(code >> 8);
    out += static_cast<char>(code & 0xFF);
}

}  // namespace

Conversion utf8ToCp936ByTable(std::string_view utf8) {
    // Invalid input is refused before any conversion, with empty text. It also means the sequence
    // length in the loop is never 0. A valid character without a code, by contrast, leaves the
    // text converted so far.
    if (auto bad = firstInvalidUtf8(utf8)) return Conversion{{}, bad};
    Conversion result;
    std::size_t i = 0;
    while (i < utf8.size()) {
        const std::size_t length = validUtf8SequenceAt(utf8, i);
        const std::optional<std::uint16_t> code = codeOf(decodeUtf8(utf8.substr(i, length)));
        if (!code) {
            result.failedAt = i;
            break;
        }
        appendCode(result.text, *code);
        i += length;
    }
    return result;
}

std::optional<std::size_t> utf8ToCp936IntoByTable(std::string_view utf8, std::span<char> out) {
    const Conversion converted = utf8ToCp936ByTable(utf8);
    // `out` is written only when the whole result fits, so a failure leaves it untouched.
    if (converted.failedAt || converted.text.size() > out.size()) return std::nullopt;
    std::copy(converted.text.begin(), converted.text.end(), out.begin());
    return converted.text.size();
}

Conversion cp936ToUtf8ByTable(std::string_view cp936) {
    Conversion result;
    std::size_t i = 0;
    while (i < cp936.size()) {
        const auto lead = static_cast<unsigned char>(cp936[i]);
        if (lead < 0x80) {
            result.text += static_cast<char>(lead);
            ++i;
            continue;
        }
        // Zero in the table means the byte is no character by itself and may lead a pair.
        if (const std::uint16_t single = cp936::kSingleBytes[lead - 0x80]) {
            result.text += utf8Of(single);
            ++i;
            continue;
        }
        const bool pairLead = lead >= 0x81 && lead <= 0xFE;
        // A lead byte at the end of the input gets trail 0, which lies outside the trail range and
        // so fails below.
        const auto trail = i + 1 < cp936.size() ? static_cast<unsigned char>(cp936[i + 1]) : 0;
        // A row holds 191 trail bytes, 0x40 to 0xFE. For 0xD6 0xD0 the index is 85 * 191 + 144 =
        // 16379.
        const std::uint16_t paired = pairLead && trail >= 0x40 && trail <= 0xFE
                                         ? cp936::kPairs[(lead - 0x81) * 191 + (trail - 0x40)]
                                         : 0;
        if (paired == 0) {
            result.failedAt = i;
            break;
        }
        result.text += utf8Of(paired);
        i += 2;
    }
    return result;
}

}  // namespace dotmold
