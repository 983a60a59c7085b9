#pragma once

#include <QObject>
#include <QString>
#include <optional>

#include "core/glyph_orders.h"
#include "patch/patch_file.h"
#include "ui/workbench/file_chooser.h"

class QLabel;
class QLineEdit;
class QUndoStack;
class QWidget;

namespace dotmold::workbench {

// The pixel fixes: the patch file they are kept in (its row of controls:
// 像素修正 path, 补丁文件…, status), the strokes of the pointer on a glyph, and
// their undo stack. Every change is written to the patch file at once.
class PatchEditor : public QObject {
    Q_OBJECT

  public:
    PatchEditor(QObject* parent, const FileChooser& chooser);

    // The row of controls, made once, for the window to place.
    QWidget* row() const { return row_; }
    QUndoStack* undoStack() const { return undo_; }
    const PatchSet& patches() const { return patches_; }
    QString path() const;

    // Reads a patch file (a missing one is an empty set); one that cannot be
    // read is neither used nor overwritten.
    void open(const QString& path);

    // A stroke on one glyph: its pixels before, then each pixel painted.
    // paint() refuses a pixel of another glyph than the stroke began in.
    void startStroke();
    bool paint(int glyph, const PixelGrid& pixels, int x, int y, bool on);
    // The glyph the stroke began in, or -1.
    int strokeGlyph() const { return glyph_; }
    // Ends the stroke as one step of undo for the fix under `key`.
    void endStroke(const PatchKey& key, bool wasPatched);
    // One step of undo from `before` to `after`.
    void edit(const PatchKey& key, PixelGrid before, bool wasPatched, PixelGrid after);

  signals:
    // The fix of `key` is now `pixels` (patched) or gone (the font's glyph
    // `pixels` again).
    void fixChanged(const PatchKey& key, const PixelGrid& pixels, bool patched);
    // Another patch file was opened.
    void patchesReplaced();

  private:
    class Stroke;

    void apply(const PatchKey& key, const PixelGrid& pixels, bool patched);
    void save();

    const FileChooser& chooser_;
    QWidget* row_ = nullptr;
    QLineEdit* file_ = nullptr;
    QLabel* status_ = nullptr;
    QUndoStack* undo_ = nullptr;
    PatchSet patches_;
    bool readable_ = true;
    std::optional<PixelGrid> before_;
    std::optional<PixelGrid> stroke_;
    int glyph_ = -1;
};

}  // namespace dotmold::workbench
