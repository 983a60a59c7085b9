#pragma once

#include <cstdint>
#include <vector>

#include "core/code_kind.h"
#include "core/status.h"
#include "scan/source_scanner.h"

namespace dotmold {

struct CodedCharacter {
    FoundCharacter character;
    std::uint32_t code = 0;
};

// The characters with their codes in `kind`, sorted by code: GB2312/GBK code
// order (first byte, then second byte) for gb2312 and gbk, code point order for
// unicode. Fails naming the first character that has no code in `kind` and where
// it was first seen.
Expected<std::vector<CodedCharacter>> sortByCode(const std::vector<FoundCharacter>& characters,
                                                 CodeKind kind);

}  // namespace dotmold
