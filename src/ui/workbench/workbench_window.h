#pragma once

#include <QString>
#include <QWidget>
#include <filesystem>

#include "core/layout.h"
#include "patch/patch_file.h"
#include "ui/workbench/file_chooser.h"
#include "ui/workbench/glyph_pipeline.h"
#include "ui/workbench/picture_pipeline.h"
#include "ui/workbench/render_runner.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QUndoStack;

namespace dotmold::workbench {

class LayoutControls;
class OutputPane;
class PatchEditor;
class PictureControls;
class PreviewPane;
class TextControls;

// How the workbench is opened from the first window: its input text and the
// layout its options give, with the Hzk16 font file of its application
// directory at 16x16.
struct WorkbenchStart {
    QString text;
    QString font;
    CellSize size;
    Layout layout;
};

// 字模工作台: the glyphs of a text in any font, size and layout, seen as
// pixels, on a mock screen and as C text; pixel fixes kept in a patch file.
// Controls have object names (textInput, fontChoice, cellWidth, scan, ...)
// that tests find them by. Settings and geometry are remembered in QSettings
// under "workbench/". The window puts its parts together: the settings
// (TextControls, PictureControls, LayoutControls), the runs (RenderRunner),
// the fixes (PatchEditor), the preview (PreviewPane) and the output
// (OutputPane).
class WorkbenchWindow : public QWidget {
    Q_OBJECT

  public:
    explicit WorkbenchWindow(std::filesystem::path applicationDirectory, QWidget* parent = nullptr);
    ~WorkbenchWindow() override;

    // Takes the first window's text and options; nothing is remembered of them.
    void start(const WorkbenchStart& start);

    bool isBusy() const;
    const TextResult& result() const { return result_; }
    const QString& error() const { return error_; }
    QUndoStack* undoStack() const;
    const PatchSet& patches() const;
    TextRequest request() const;
    PictureRequest pictureRequest() const;

    using FileMode = workbench::FileMode;
    using FileChooser = workbench::FileChooser;
    void setFileChooser(FileChooser chooser) { chooseFile_ = std::move(chooser); }

    // Applies a stroke to one glyph, as the pointer does: the pixels given
    // take the value given. Pushed on the undo stack as one step.
    void editPixels(char32_t character, const std::vector<std::pair<int, int>>& pixels, bool on);

  signals:
    void resultReady();

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    QWidget* createSettings();
    QWidget* createStatusRow();
    void connectParts();
    void loadSettings();
    void saveSettings() const;

    bool showsPicture() const;
    Work prepareRun();
    void finishRun(const JobOutput& output);
    void showResult();

    void pixelPainted(int glyph, int x, int y, bool on);
    void strokeEnded();
    void fixChanged(const PatchKey& key, const PixelGrid& pixels, bool patched);
    void pointedAt(int glyph, int byte, int x, int y);
    void showPointed();

    std::filesystem::path applicationDirectory_;
    FileChooser chooseFile_;

    QTabWidget* tabs_ = nullptr;
    TextControls* text_ = nullptr;
    PictureControls* picture_ = nullptr;
    LayoutControls* layout_ = nullptr;
    PatchEditor* editor_ = nullptr;
    PreviewPane* preview_ = nullptr;
    OutputPane* output_ = nullptr;
    RenderRunner* runner_ = nullptr;
    QLabel* message_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QPushButton* cancel_ = nullptr;

    TextRequest pendingRequest_;
    TextRequest shownRequest_;
    bool pendingPicture_ = false;
    bool shownPicture_ = false;
    TextResult result_;
    QString error_;
    // The pixel under the pointer, to show its byte again after an edit.
    struct Pointed {
        int glyph = -1;
        int x = -1;
        int y = -1;
    };
    Pointed pointed_;
};

}  // namespace dotmold::workbench
