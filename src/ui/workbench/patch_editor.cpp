/*
 * Turns pointer strokes on a glyph into undoable fixes and keeps the patch file in step with them.
 * startStroke(), paint() and endStroke() gather one stroke, which edit() pushes on the undo stack
 * as a Stroke. Pushing, undoing and redoing all go through apply(), which changes patches_, emits
 * fixChanged() and saves. open() replaces the whole set and drops the undo history.
 */
#include "ui/workbench/patch_editor.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QUndoCommand>
#include <QUndoStack>

#include "ui/workbench/controls.h"

namespace dotmold::workbench {

// One stroke of pixel edits on one glyph: its fix before and after.
class PatchEditor::Stroke : public QUndoCommand {
  public:
    // The call is qualified because QUndoCommand::text() would otherwise hide the conversion
    // function.
    Stroke(PatchEditor& editor, PatchKey key, PixelGrid before, bool wasPatched, PixelGrid after)
        : QUndoCommand(workbench::text("修改像素")),
          editor_(editor),
          key_(std::move(key)),
          before_(std::move(before)),
          wasPatched_(wasPatched),
          after_(std::move(after)) {}

    void redo() override { editor_.apply(key_, after_, true); }
    // wasPatched_ matters here: undoing a glyph's first fix erases its entry instead of storing
    // before_ as another fix.
    void undo() override { editor_.apply(key_, before_, wasPatched_); }

  private:
    PatchEditor& editor_;
    PatchKey key_;
    PixelGrid before_;
    bool wasPatched_;
    PixelGrid after_;
};

PatchEditor::PatchEditor(QObject* parent, const FileChooser& chooser)
    : QObject(parent), chooser_(chooser) {
    undo_ = new QUndoStack(this);
    // Made without a parent; the layout that places the row takes ownership of it.
    row_ = new QWidget;
    auto* layout = new QHBoxLayout(row_);
    layout->setContentsMargins(0, 0, 0, 0);
    file_ = new QLineEdit;
    file_->setObjectName(QStringLiteral("patchFile"));
    file_->setReadOnly(true);
    auto* choose = button("patchFileButton", "补丁文件…");
    status_ = new QLabel;
    status_->setObjectName(QStringLiteral("patchStatus"));
    layout->addWidget(new QLabel(text("像素修正：")));
    layout->addWidget(file_, 1);
    layout->addWidget(choose);
    layout->addWidget(status_);
    connect(choose, &QPushButton::clicked, this, [this] {
        const QString path =
            chooseFile(row_, chooser_, text("选择补丁文件"),
                       text("dotmold 补丁 (*.patch);;所有文件 (*)"), FileMode::OpenOrNew);
        if (!path.isEmpty()) open(path);
    });
}

QString PatchEditor::path() const { return file_->text(); }

void PatchEditor::apply(const PatchKey& key, const PixelGrid& pixels, bool patched) {
    if (patched) {
        patches_.put(key, pixels);
    } else {
        patches_.erase(key);
    }
    // patches_ is already changed here, so a slot that reads patches() sees the new state.
    emit fixChanged(key, pixels, patched);
    save();
}

void PatchEditor::startStroke() {
    glyph_ = -1;
    before_.reset();
    stroke_.reset();
}

bool PatchEditor::paint(int glyph, const PixelGrid& pixels, int x, int y, bool on) {
    // The first pixel settles the stroke's glyph and copies `pixels`. Later calls ignore `pixels`
    // and draw on stroke_, so the pixels add up.
    if (glyph_ < 0) {
        glyph_ = glyph;
        before_ = pixels;
        stroke_ = pixels;
    }
    if (glyph != glyph_) return false;
    stroke_->set(x, y, on);
    return true;
}

void PatchEditor::endStroke(const PatchKey& key, bool wasPatched) {
    // A stroke that leaves the glyph as it was makes no undo step and no write.
    if (glyph_ < 0 || !stroke_ || *stroke_ == *before_) return;
    edit(key, *before_, wasPatched, *stroke_);
    glyph_ = -1;
}

void PatchEditor::edit(const PatchKey& key, PixelGrid before, bool wasPatched, PixelGrid after) {
    // QUndoStack::push() calls redo() at once, so this line also applies and saves the fix.
    undo_->push(new Stroke(*this, key, std::move(before), wasPatched, std::move(after)));
}

void PatchEditor::save() {
    const QString path = file_->text();
    if (path.isEmpty()) return;
    // After a failed read patches_ is empty, and writing it would wipe the file that could not be
    // read.
    if (!readable_) {
        status_->setText(text("补丁文件读不出，修正未保存：请另选补丁文件"));
        return;
    }
    const QString directory = QFileInfo(path).absolutePath();
    if (!QFileInfo::exists(directory)) QDir().mkpath(directory);
    const Status written = writePatchFile(toStd(path), patches_);
    status_->setText(written.ok() ? text("%1 处修正").arg(patches_.size())
                                  : text("修正未保存：") + fromStd(written.message()));
}

void PatchEditor::open(const QString& path) {
    file_->setText(path);
    Expected<PatchSet> read = readPatchFile(toStd(path), true);
    // The old steps hold pixels of the previous set; undoing one now would write them into the new
    // file.
    undo_->clear();
    if (read) {
        patches_ = std::move(read.value());
        readable_ = true;
        status_->setText(text("%1 处修正").arg(patches_.size()));
    } else {
        patches_ = PatchSet();
        readable_ = false;
        status_->setText(fromStd(read.message()));
    }
    emit patchesReplaced();
}

}  // namespace dotmold::workbench
