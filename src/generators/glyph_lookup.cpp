/*
 * Serves the glyph lookups of the generating commands from a font held in memory. A lookup turns
 * the character into its code and the code into a glyph index, then copies 32 bytes into the
 * workspace's rowBytes and derives columnBytes from them. toCommandLayouts has to follow a
 * successful lookup, because it takes both buffers to be in the layouts that lookup leaves.
 */
#include "generators/glyph_lookup.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>

#include "core/bit_transforms.h"
#include "core/chinese_glyph.h"
#include "core/layout.h"

namespace dotmold {

namespace {

Status outsideFont(std::string_view character, std::uint16_t code, int length) {
    // The longest text, "0x" with four digits, takes 7 bytes with its terminator.
    char hex[8];
    std::snprintf(hex, sizeof hex, length == 2 ? "0x%04X" : "0x%02X", static_cast<unsigned>(code));
    return Status::failure("字库中没有" + describeCharacter(character) + "的字模（机内码 " + hex +
                           "，不在 Hzk16 字库的 8363 个字模之内）");
}

}  // namespace

ChineseGlyphLookup::ChineseGlyphLookup(const std::filesystem::path& applicationDirectory,
                                       Workspace& workspace)
    : path_(applicationFilePath(applicationDirectory, kHzk16FileName)), workspace_(workspace) {}

Status ChineseGlyphLookup::load(std::string_view character) {
    const std::optional<CharacterCode> code = characterCode(character);
    if (!code) return Status::failure(noCodeMessage(character));
    return load(character, *code);
}

Status ChineseGlyphLookup::load(std::string_view character, const CharacterCode& code) {
    // The file is opened and its size checked even for a glyph outside the font,
    // so a missing font is reported first.
    if (!font_) {
        // Read into a local first: after a failed read font_ stays empty, so the next lookup tries
        // the file again.
        Bytes bytes;
        if (Status read = readFilePrefix(path_, kHzk16Size, bytes); !read.ok()) return read;
        font_ = std::move(bytes);
    }
    const std::optional<int> index = hzk16FontGlyph(code.value);
    if (!index) return outsideFont(character, code.value, code.length);
    GlyphBuffer glyph{};
    // Glyphs lie back to back at 32 bytes each, so index 3 starts at byte 96.
    const std::size_t offset = static_cast<std::size_t>(*index) * glyph.size();
    std::copy_n(font_->begin() + static_cast<std::ptrdiff_t>(offset), glyph.size(), glyph.begin());
    workspace_.rowBytes = glyph;
    columnScan16(workspace_.rowBytes, workspace_.columnBytes);
    return Status::success();
}

void toCommandLayouts(Workspace& workspace, GeneratingCommand command) {
    const bool reverse = workspace.byteReverse;
    // Each buffer is converted in place, so a second call without a new lookup would read already
    // converted bytes as row-msb and column-lsb.
    repackGlyphs(workspace.rowBytes, layoutOf(GlyphOrder::RowMsb), workspace.rowBytes,
                 commandLayout(command, {true, reverse}), 16, 16);
    repackGlyphs(workspace.columnBytes, layoutOf(GlyphOrder::ColumnLsb), workspace.columnBytes,
                 commandLayout(command, {false, reverse}), 16, 16);
}

Status loadChineseGlyph(Workspace& workspace, std::string_view character,
                        const std::filesystem::path& applicationDirectory) {
    return ChineseGlyphLookup(applicationDirectory, workspace).load(character);
}

}  // namespace dotmold
