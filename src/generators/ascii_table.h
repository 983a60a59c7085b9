#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "core/expected.h"
#include "core/glyph_orders.h"
#include "core/text_boxes.h"
#include "generators/command_context.h"

namespace dotmold {

// What tells the two ASCII tables apart. Everything else, the ASC_MSK array, the
// 1,536-byte image of 96 records of 16 bytes and the status lines, they share.
struct AsciiTableLayout {
    const char* fontFileName;
    std::size_t fontSize;
    int rowsPerGlyph;  // 12 or 16 bytes a glyph in the font file, one a row
    // The 8x12 font stores each row with its leftmost pixel in bit 0; its bytes
    // are bit-reversed right after reading.
    bool fontLeastSignificantLeft;
    // The 8x12 table clears rowBytes too before each glyph, so rows 12..15 of
    // every record are zero.
    bool clearsRowBytes;
    const char* displayLiteral;      // the end of head line 2, e.g. "，显示为8x12  "
    const char* imageBaseName;       // the image file name before modeLabel, e.g. "ASCII_8x12"
    const char* asciiImageBaseName;  // the ASCII image name before the order, e.g. "ascii8x12"
    GeneratingCommand command;
};

extern const AsciiTableLayout kAscii8x12Layout;
extern const AsciiTableLayout kAscii8x16Layout;

// The 96 glyphs of codes 0x20..0x7F as `UBYTE code ASC_MSK[96*16]`, replacing
// The result box with the row or column text as the scan mode says; with writeBin also
// the image file and two status lines appended to the status box. A font file that cannot
// be read or an image that cannot be written is reported in the message box and
// changes no box and no file.
void generateAsciiTable(const CommandContext& context, const AsciiTableLayout& layout);

// The 96 glyphs of a press under the workspace settings, each as the record of
// the row text and the record of the column text; `shown` is the one the scan
// mode puts into the result box and the image.
using AsciiRecord = std::array<std::uint8_t, 16>;
struct AsciiTableRecords {
    std::vector<AsciiRecord> row;
    std::vector<AsciiRecord> column;
    bool horizontalScan = true;  // the scan mode they were taken in
    const std::vector<AsciiRecord>& shown() const;
};
Expected<AsciiTableRecords> asciiTableRecords(Workspace& ws,
                                              const std::filesystem::path& applicationDirectory,
                                              const AsciiTableLayout& layout);

}  // namespace dotmold
