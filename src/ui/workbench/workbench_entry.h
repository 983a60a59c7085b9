#pragma once

#include <QString>
#include <filesystem>
#include <functional>

#include "engine/layout.h"
#include "ui/workbench/workbench_window.h"

class QPlainTextEdit;

namespace dotmold::workbench {

// The layout of the arrays the first window's single-character press writes
// for its options: 横向 row-msb, 横向 + 字节倒序 row-lsb, 纵向 column-lsb,
// 纵向 + 字节倒序 column-msb.
Layout firstWindowLayout(bool horizontalScan, bool byteReverse);

// The first window's input text and options as a start of the workbench: the
// Hzk16 font file of its application directory at 16x16, in that layout.
WorkbenchStart firstWindowStart(const QString& inputText, bool horizontalScan, bool byteReverse,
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
