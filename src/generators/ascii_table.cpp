/*
 * Turns an ASCII font file into 96 records of 16 bytes and, on a button press, into the table in
 * the result box and an optional image file. The glyphs pass one by one through the workspace's
 * row and column buffers, so the last one stays there after a press. The image is written before
 * the result box is touched, so that a failed read or write leaves the old text standing.
 */
#include "generators/ascii_table.h"

#include <algorithm>
#include <string>

#include "core/bit_transforms.h"
#include "core/files.h"
#include "core/glyph_orders.h"
#include "core/layout.h"
#include "generators/command_context.h"
#include "generators/command_models.h"
#include "generators/workspace.h"

namespace dotmold {

const AsciiTableLayout kAscii8x12Layout = {
    kAscii8x12FileName,
    kAscii8x12Size,
    12,
    true,
    true,
    "，显示为8x12  ",
    "ASCII_8x12",
    "ascii8x12",
    GeneratingCommand::Ascii8x12Table,
};

const AsciiTableLayout kAscii8x16Layout = {
    kAscii8x16FileName,
    kAscii8x16Size,
    16,
    false,
    false,
    "，显示为8x16  ",
    "ASCII_8x16",
    "ascii8x16",
    GeneratingCommand::Ascii8x16Table,
};

namespace {

constexpr int kGlyphCount = 96;
// A 12-row glyph takes 16 bytes too, so that character c is found at (c - 0x20) * 16 in both
// tables.
constexpr int kRecordSize = 16;

// Puts glyph k into the workspace buffers: the buffer of the scan mode in the
// layout the settings ask for, the column bytes made from the row bytes as
// they then are.
void takeGlyph(Workspace& ws, const Bytes& font, int k, const AsciiTableLayout& layout) {
    // For a horizontal scan the row bytes are repacked first and the column bytes then made from
    // the repacked ones. For the other scan the row bytes keep bit 7 leftmost and only the column
    // bytes are repacked. The column scan therefore has to stay between the two repackings.
    const int rows = layout.rowsPerGlyph;
    const Layout shown = commandLayout(layout.command, {ws.horizontalScan, ws.byteReverse});
    if (layout.clearsRowBytes) ws.rowBytes.fill(0);
    // Glyph k starts at byte rows * k: 'A' is k = 33, so its 12 rows are bytes 396 to 407. The
    // font has to hold 96 * rows bytes, 1,152 for 12 rows.
    for (int i = 0; i < rows; ++i) ws.rowBytes[i] = font[rows * k + i];
    const std::span<std::uint8_t> rowRecord = std::span(ws.rowBytes).first(rows);
    if (ws.horizontalScan) {
        repackGlyphs(rowRecord, layoutOf(GlyphOrder::RowMsb), rowRecord, shown, 8, rows);
    }
    columnScan8(ws.rowBytes, rows, ws.columnBytes);  // clears all of columnBytes first
    const std::span<std::uint8_t> columnRecord = std::span(ws.columnBytes).first(kRecordSize);
    if (!ws.horizontalScan) {
        repackGlyphs(columnRecord, layoutOf(GlyphOrder::ColumnLsb), columnRecord, shown, 8, rows);
    }
}

std::string imagePath(const CommandContext& context, const AsciiTableLayout& layout) {
    const Workspace& ws = context.workspace;
    if (context.imageNaming == ImageNaming::Ascii) {
        const GlyphOrder order = pressOrder(ws, layout.command);
        return applicationFilePath(context.applicationDirectory,
                                   std::string(layout.asciiImageBaseName) + "_" +
                                       std::string(glyphOrderName(order)) + ".bin");
    }
    return applicationFilePath(
        context.applicationDirectory,
        std::string(layout.imageBaseName) + ws.modeLabel + ws.reverseSuffix + ".bin");
}

AsciiRecord firstRecord(const GlyphBuffer& buffer) {
    AsciiRecord record{};
    std::copy_n(buffer.begin(), kRecordSize, record.begin());
    return record;
}

}  // namespace

// The reference points into this object and is good only while the object lives.
const std::vector<AsciiRecord>& AsciiTableRecords::shown() const {
    return horizontalScan ? row : column;
}

Expected<AsciiTableRecords> asciiTableRecords(Workspace& ws,
                                              const std::filesystem::path& applicationDirectory,
                                              const AsciiTableLayout& layout) {
    Bytes font;
    if (Status read = readFilePrefix(applicationFilePath(applicationDirectory, layout.fontFileName),
                                     layout.fontSize, font);
        !read.ok()) {
        return read;
    }
    // takeGlyph takes the font bytes as having the leftmost pixel in bit 7, so a font that keeps
    // it in bit 0 is turned round once here: a row byte 0x01 becomes 0x80.
    if (layout.fontLeastSignificantLeft) {
        repackGlyphs(font, layoutOf(GlyphOrder::RowLsb), font, layoutOf(GlyphOrder::RowMsb), 8,
                     layout.rowsPerGlyph);
    }
    AsciiTableRecords records;
    // Kept with the records so that shown() answers for the scan mode they were taken in, whatever
    // the workspace says later.
    records.horizontalScan = ws.horizontalScan;
    for (int k = 0; k < kGlyphCount; ++k) {
        takeGlyph(ws, font, k, layout);
        records.row.push_back(firstRecord(ws.rowBytes));
        records.column.push_back(firstRecord(ws.columnBytes));
    }
    return records;
}

void generateAsciiTable(const CommandContext& context, const AsciiTableLayout& layout) {
    const Expected<AsciiTableRecords> records =
        asciiTableRecords(context.workspace, context.applicationDirectory, layout);
    if (!records) {
        context.messageBox.showMessage(records.message());
        return;
    }
    const Workspace& ws = context.workspace;
    Bytes image(kGlyphCount * kRecordSize, 0);
    if (ws.writeBin) {
        for (int k = 0; k < kGlyphCount; ++k) {
            const AsciiRecord& record = records->shown()[k];
            std::copy(record.begin(), record.end(), image.begin() + kRecordSize * k);
        }
    }

    std::string path = imagePath(context, layout);
    if (ws.writeBin) {
        // The status names the file replaced, where a link at `path` led.
        Expected<std::string> written = writeFileAtomicallyTo(path, image);
        if (!written) {
            context.messageBox.showMessage(written.message());
            return;
        }
        path = std::move(*written);
    }
    context.boxes.replaceText(Box::Result, windowText(asciiTableModel(ws, layout, *records)));
    if (ws.writeBin) {
        appendText(context.boxes, Box::Status,
                   "已创建文件：" + path + "\r\n" + "地址计算：字模地址 = ASC码 - 0x20\r\n");
    }
}

}  // namespace dotmold
