#pragma once

#include <filesystem>
#include <string>

#include "core/expected.h"
#include "core/glyph_orders.h"
#include "generators/ascii_table.h"
#include "output/source_model.h"

namespace dotmold {

// What each generating command writes, as a model: the window's text is its
// rendering in the keil style with CR LF line breaks (windowText), the other
// styles' from the same model. Each reads the workspace settings as the
// command's press does, leaves the workspace as the press leaves it and holds
// the same bytes; each fails with the message the press would show.
// TEXT is the input box's text (UTF-8).

// gm0, gm1, ...: one 32-byte array per character, two rows of 16 bytes.
Expected<output::SourceModel> singleCharArraysModel(
    Workspace& ws, const std::string& text, const std::filesystem::path& applicationDirectory);

// The window's text of those arrays (windowText of the model above).
Expected<std::string> singleCharArraysText(Workspace& ws, const std::string& text,
                                           const std::filesystem::path& applicationDirectory);

// typFNT_GB16 {Index[2]; Msk[32];} and GB_16, one entry per character, Index
// holding the character's GB2312 code.
Expected<output::SourceModel> structureTableModel(
    Workspace& ws, const std::string& text, const std::filesystem::path& applicationDirectory);

// gm1: the numbered glyph in column-lsb for the result, and in row-msb for the
// status lines.
struct NumberedGlyphModels {
    output::SourceModel result;
    output::SourceModel status;
};
Expected<NumberedGlyphModels> numberedGlyphModels(
    Workspace& ws, const std::string& text, const std::filesystem::path& applicationDirectory);

// ASC_MSK[96 * 16]: one row of 16 bytes a character from 0x20 to 0x7F.
Expected<output::SourceModel> asciiTableModel(Workspace& ws, const AsciiTableLayout& layout,
                                              const std::filesystem::path& applicationDirectory);
// The same of records already taken under the workspace's settings.
output::SourceModel asciiTableModel(const Workspace& ws, const AsciiTableLayout& layout,
                                    const AsciiTableRecords& records);

// The text a press puts into the window's boxes: the model in the keil style,
// each line ending in CR LF.
std::string windowText(const output::SourceModel& model);

// How a comment names a glyph layout exactly, e.g. "16x16 column-lsb: each byte
// is 8 pixels of one column of an 8-row band, bit 0 the top; ...".
std::string describeLayout(GlyphSize size, GlyphOrder order);

}  // namespace dotmold
