#pragma once

// Code page 936 by table, for a C library whose iconv has no converter for it
// (the page's WebAssembly build). The tables are made when the build runs, from
// the building machine's iconv (web/tools/cp936_table.cpp), so the conversions
// here give what that iconv gives, stopping at the same offsets.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "core/text_encoding.h"

namespace dotmold {

namespace cp936 {
// The code point of each single byte 0x80..0xFF (0: none; below 0x80 a byte is
// itself), of each pair lead 0x81..0xFE, trail 0x40..0xFE at
// (lead - 0x81) * 191 + (trail - 0x40) (0: none). Encoding is mostly their
// inverse: the entries (code point << 16) | code, a code below 0x100 being one
// byte, that the inverse holds and iconv's encoding has not (a code point two
// codes decode to), and those it lacks, each sorted.
extern const std::uint16_t kSingleBytes[128];
extern const std::uint16_t kPairs[126 * 191];
extern const std::uint32_t kEncodingsDropped[];
extern const std::size_t kEncodingsDroppedCount;
extern const std::uint32_t kEncodingsAdded[];
extern const std::size_t kEncodingsAddedCount;

// Every code point's bytes as (code point << 16) | code, sorted: the inverse
// of the decoding tables less `dropped`, with `added`. Inline, as the tool
// that makes the tables checks it against iconv.
inline std::vector<std::uint32_t> encodingsOf(std::span<const std::uint16_t> singles,
                                              std::span<const std::uint16_t> pairs,
                                              std::span<const std::uint32_t> dropped,
                                              std::span<const std::uint32_t> added) {
    std::vector<std::uint32_t> table;
    for (std::size_t i = 0; i < singles.size(); ++i) {
        if (singles[i] != 0) table.push_back(std::uint32_t{singles[i]} << 16 | (0x80 + i));
    }
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        if (pairs[i] == 0) continue;
        const std::uint32_t code = (0x81 + i / 191) << 8 | (0x40 + i % 191);
        table.push_back(std::uint32_t{pairs[i]} << 16 | code);
    }
    std::sort(table.begin(), table.end());
    std::vector<std::uint32_t> kept;
    kept.reserve(table.size() + added.size());
    std::set_difference(table.begin(), table.end(), dropped.begin(), dropped.end(),
                        std::back_inserter(kept));
    const std::size_t middle = kept.size();
    kept.insert(kept.end(), added.begin(), added.end());
    std::inplace_merge(kept.begin(), kept.begin() + static_cast<std::ptrdiff_t>(middle),
                       kept.end());
    return kept;
}
}  // namespace cp936

Conversion utf8ToCp936ByTable(std::string_view utf8);
Conversion cp936ToUtf8ByTable(std::string_view cp936);
std::optional<std::size_t> utf8ToCp936IntoByTable(std::string_view utf8, std::span<char> out);

}  // namespace dotmold
