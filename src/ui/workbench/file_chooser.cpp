/*
 * Gets a path from the caller's chooser if one is set, else from a Qt dialog picked by mode. An
 * empty path means that nothing was chosen. Paths to save pass through withSuffix on both ways, so
 * a chooser and the dialog yield names alike.
 */
#include "ui/workbench/file_chooser.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QRegularExpression>

namespace dotmold::workbench {

namespace {

// "c" for "C 源文件 (*.c);;所有文件 (*)": the first pattern's suffix.
QString firstSuffix(const QString& filter) {
    // "*.*" does not match, as a star is not in the class, so such a filter yields no suffix.
    static const QRegularExpression pattern(QStringLiteral("\\*\\.([A-Za-z0-9]+)"));
    const QRegularExpressionMatch match = pattern.match(filter);
    return match.hasMatch() ? match.captured(1) : QString();
}

QString savedPath(QWidget* parent, const QString& caption, const QString& filter) {
    QFileDialog dialog(parent, caption, QString(), filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(firstSuffix(filter));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().constFirst();
}

}  // namespace

QString withSuffix(const QString& path, const QString& filter) {
    const QString suffix = firstSuffix(filter);
    if (path.isEmpty() || suffix.isEmpty()) return path;
    const QString name = QFileInfo(path).fileName();
    // Only the file name is looked at, and a dot anywhere in it counts: "dir.d/font" becomes
    // "dir.d/font.c", while "font.v2" stays.
    if (name.isEmpty() || name.contains(QLatin1Char('.'))) return path;
    return path + QLatin1Char('.') + suffix;
}

QString chooseFile(QWidget* parent, const FileChooser& chooser, const QString& caption,
                   const QString& filter, FileMode mode) {
    if (chooser) {
        const QString chosen = chooser(caption, filter, mode);
        return mode == FileMode::Save ? withSuffix(chosen, filter) : chosen;
    }
    switch (mode) {
        case FileMode::Open:
            return QFileDialog::getOpenFileName(parent, caption, QString(), filter);
        case FileMode::Save:
            return withSuffix(savedPath(parent, caption, filter), filter);
        // A save dialog accepts a name that does not exist yet. An existing file is a normal
        // choice here, so no overwrite question is asked, and no suffix is added.
        case FileMode::OpenOrNew:
            return QFileDialog::getSaveFileName(parent, caption, QString(), filter, nullptr,
                                                QFileDialog::DontConfirmOverwrite);
    }
    return {};
}

}  // namespace dotmold::workbench
