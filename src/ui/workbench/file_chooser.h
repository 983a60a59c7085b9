#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace dotmold::workbench {

enum class FileMode { Open, Save, OpenOrNew };

// Asks for a file: (caption, filter, mode) -> path, or empty to give up.
// Tests replace the file dialog with one.
using FileChooser = std::function<QString(const QString&, const QString&, FileMode)>;

// The file `chooser` names, or the one picked in the file dialog when there is
// no chooser. A file to save whose name has no suffix gets the suffix of the
// filter's first pattern ("font" saved as C source is "font.c").
QString chooseFile(QWidget* parent, const FileChooser& chooser, const QString& caption,
                   const QString& filter, FileMode mode);

// The path with the suffix of the filter's first pattern when its file name
// has none.
QString withSuffix(const QString& path, const QString& filter);

}  // namespace dotmold::workbench
