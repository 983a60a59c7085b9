#pragma once

#include <QString>
#include <filesystem>
#include <functional>

#include "core/glyph_orders.h"
#include "core/layout.h"
#include "ui/workbench/workbench_window.h"

class QPlainTextEdit;

namespace dotmold::workbench {

// The layout of the bytes a press of the first window writes into its result
// box with these options: the order `decode` names for that press's text
// (汉字单字取模 with 纵向取模 column-lsb, 汉字结构取模 with it column-msb, ...).
Layout firstWindowLayout(GeneratingCommand press, bool horizontalScan, bool byteReverse);

// The first window's input text as a start of the workbench: the Hzk16 font
// file of its application directory at 16x16, in the given layout.
WorkbenchStart firstWindowStart(const QString& inputText, const Layout& layout,
                                const std::filesystem::path& applicationDirectory);

// Opens a new workbench window, which is deleted when closed.
WorkbenchWindow* openWorkbench(const std::filesystem::path& applicationDirectory,
                               const WorkbenchStart* start = nullptr);

// The text of the context-menu entry.
inline constexpr const char* kOpenInWorkbench = "在工作台中打开…";

// Gives a text box's context menu, the standard one, the entry that opens the
// workbench with what `start` returns at that moment.
void addWorkbenchEntry(QPlainTextEdit& box, std::function<WorkbenchStart()> start,
                       std::filesystem::path applicationDirectory);

}  // namespace dotmold::workbench
