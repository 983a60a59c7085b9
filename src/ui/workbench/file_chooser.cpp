#include "ui/workbench/file_chooser.h"

#include <QFileDialog>

namespace dotmold::workbench {

QString chooseFile(QWidget* parent, const FileChooser& chooser, const QString& caption,
                   const QString& filter, FileMode mode) {
    if (chooser) return chooser(caption, filter, mode);
    switch (mode) {
        case FileMode::Open:
            return QFileDialog::getOpenFileName(parent, caption, QString(), filter);
        case FileMode::Save:
            return QFileDialog::getSaveFileName(parent, caption, QString(), filter);
        case FileMode::OpenOrNew:
            return QFileDialog::getSaveFileName(parent, caption, QString(), filter, nullptr,
                                                QFileDialog::DontConfirmOverwrite);
    }
    return {};
}

}  // namespace dotmold::workbench
