/*
 * Carries the text and options of the first window over into a workbench window. The options
 * become a layout, the layout and text become a WorkbenchStart, and a context-menu entry opens a
 * window with it. The start is fetched by a callback on the click, so it reflects the box at that
 * moment.
 */
#include "ui/workbench/workbench_entry.h"

#include <QFile>
#include <QMenu>
#include <QPlainTextEdit>

#include "core/files.h"

namespace dotmold::workbench {

Layout firstWindowLayout(GeneratingCommand press, bool horizontalScan, bool byteReverse) {
    return layoutOf(emittedOrder(press, OrderSettings{horizontalScan, byteReverse}));
}

WorkbenchStart firstWindowStart(const QString& inputText, const Layout& layout,
                                const std::filesystem::path& applicationDirectory) {
    WorkbenchStart start;
    start.text = inputText;
    start.font = QFile::decodeName((applicationDirectory / kHzk16FileName).string().c_str());
    start.size = CellSize{16, 16};
    start.layout = layout;
    return start;
}

WorkbenchWindow* openWorkbench(const std::filesystem::path& applicationDirectory,
                               const WorkbenchStart* start) {
    auto* window = new WorkbenchWindow(applicationDirectory);
    // The constructor turns this attribute off. With it on, the returned pointer is dead once the
    // window closes.
    window->setAttribute(Qt::WA_DeleteOnClose);
    if (start) window->start(*start);
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

void addWorkbenchEntry(QPlainTextEdit& box, std::function<WorkbenchStart()> start,
                       std::filesystem::path applicationDirectory) {
    // Without this policy the box shows its own menu and customContextMenuRequested isn't emitted.
    box.setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(&box, &QWidget::customContextMenuRequested, &box,
                     [&box, start = std::move(start),
                      directory = std::move(applicationDirectory)](const QPoint& position) {
                         QMenu* menu = box.createStandardContextMenu(position);
                         menu->setAttribute(Qt::WA_DeleteOnClose);
                         menu->addSeparator();
                         QAction* open = menu->addAction(QString::fromUtf8(kOpenInWorkbench));
                         open->setObjectName(QStringLiteral("openInWorkbench"));
                         // Copies, because popup returns at once and the action fires after this
                         // handler has ended.
                         QObject::connect(open, &QAction::triggered, &box, [start, directory] {
                             const WorkbenchStart values = start();
                             openWorkbench(directory, &values);
                         });
                         // For a scroll area the signal's position is in viewport coordinates, so
                         // the viewport maps it.
                         menu->popup(box.viewport()->mapToGlobal(position));
                     });
}

}  // namespace dotmold::workbench
