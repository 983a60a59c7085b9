#pragma once

#include <QFutureWatcher>
#include <QString>
#include <QWidget>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "core/layout.h"
#include "patch/patch_file.h"
#include "ui/workbench/glyph_pipeline.h"
#include "ui/workbench/picture_pipeline.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QSlider;
class QSpinBox;
class QTabWidget;
class QTimer;
class QUndoStack;

namespace dotmold::workbench {

class GlyphSheet;
class MockScreen;

// How the workbench is opened from the first window: its input text and the
// layout its options give, with the Hzk16 font file of its application
// directory at 16x16.
struct WorkbenchStart {
    QString text;
    QString font;
    CellSize size;
    Layout layout;
};

// The output of one run off the UI thread.
struct JobOutput {
    std::optional<TextResult> result;
    std::string error;
    bool cancelled = false;
};

// 字模工作台: the glyphs of a text in any font, size and layout, seen as
// pixels, on a mock screen and as C text; pixel fixes kept in a patch file.
// Controls have object names (textInput, fontChoice, cellWidth, scan, ...)
// that tests find them by. Settings and geometry are remembered in QSettings
// under "workbench/".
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
    QUndoStack* undoStack() const { return undo_; }
    const PatchSet& patches() const { return patches_; }
    TextRequest request() const;
    PictureRequest pictureRequest() const;

    // Asks for a file: (caption, filter, mode) -> path, or empty to give up.
    // Tests replace the file dialog with it.
    enum class FileMode { Open, Save, OpenOrNew };
    using FileChooser = std::function<QString(const QString&, const QString&, FileMode)>;
    void setFileChooser(FileChooser chooser) { chooseFile_ = std::move(chooser); }

    // Applies a stroke to one glyph, as the pointer does: the pixels given
    // take the value given. Pushed on the undo stack as one step.
    void editPixels(char32_t character, const std::vector<std::pair<int, int>>& pixels, bool on);

  signals:
    void resultReady();

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    class PixelStroke;

    QWidget* createTextTab();
    QWidget* createLayoutGroup();
    QWidget* createPictureTab();
    bool showsPicture() const;
    QWidget* createPreview();
    QWidget* createOutput();
    void connectControls();
    void loadSettings();
    void saveSettings() const;
    void loadFontFamilies();

    std::optional<Layout> layoutFromControls() const;
    void showLayout(const Layout& layout);
    void applyDisplayPreset(int index);
    void layoutControlChanged();
    int pageHeight() const;

    void scheduleRender();
    void startRender();
    void finishRender();
    void showResult();
    void showBusy(bool busy);

    void strokeStarted();
    void pixelPainted(int glyph, int x, int y, bool on);
    void strokeEnded();
    void fixesChanged(const PatchKey& key, const PixelGrid& pixels, bool patched);
    void savePatchFile();
    void openPatchFile(const QString& path);
    void pointedAt(int glyph, int byte, int x, int y);

    void copyOutput();
    void saveOutput(const QString& caption, const QString& filter,
                    const std::vector<std::uint8_t>& bytes);
    void saveText(const QString& caption, const QString& filter, const std::string& text);
    void showSaveStatus(const QString& text, bool failed);
    QString chooseFile(const QString& caption, const QString& filter, FileMode mode);

    std::filesystem::path applicationDirectory_;

    QTabWidget* tabs_ = nullptr;
    QPlainTextEdit* textInput_ = nullptr;
    QLineEdit* fontFilter_ = nullptr;
    QListWidget* fontList_ = nullptr;
    QLineEdit* fontChoice_ = nullptr;
    QSpinBox* cellWidth_ = nullptr;
    QSpinBox* cellHeight_ = nullptr;
    QComboBox* display_ = nullptr;
    QComboBox* scan_ = nullptr;
    QComboBox* bitOrder_ = nullptr;
    QComboBox* polarity_ = nullptr;
    QComboBox* word_ = nullptr;
    QComboBox* rotation_ = nullptr;
    QCheckBox* mirror_ = nullptr;
    QLabel* layoutName_ = nullptr;
    QCheckBox* proportional_ = nullptr;
    QComboBox* style_ = nullptr;
    QLineEdit* arrayName_ = nullptr;

    QLabel* pictureFile_ = nullptr;
    QSpinBox* canvasWidth_ = nullptr;
    QSpinBox* canvasHeight_ = nullptr;
    QComboBox* fit_ = nullptr;
    QSlider* threshold_ = nullptr;
    QComboBox* dither_ = nullptr;
    QCheckBox* invert_ = nullptr;
    QComboBox* pictureRotation_ = nullptr;
    QPushButton* saveHeader_ = nullptr;

    GlyphSheet* sheet_ = nullptr;
    QSpinBox* zoom_ = nullptr;
    QLabel* pointed_ = nullptr;
    QPushButton* undoButton_ = nullptr;
    QPushButton* redoButton_ = nullptr;
    QLineEdit* patchFile_ = nullptr;
    QLabel* patchStatus_ = nullptr;
    QComboBox* screenSize_ = nullptr;
    MockScreen* screen_ = nullptr;

    QPlainTextEdit* output_ = nullptr;
    QLabel* message_ = nullptr;
    QLabel* saveStatus_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QPushButton* cancel_ = nullptr;

    QTimer* renderTimer_ = nullptr;
    QTimer* busyTimer_ = nullptr;
    QFutureWatcher<JobOutput>* watcher_ = nullptr;
    bool jobRunning_ = false;
    bool renderAgain_ = false;
    QUndoStack* undo_ = nullptr;

    TextRequest pendingRequest_;
    TextRequest shownRequest_;
    bool pendingPicture_ = false;
    bool shownPicture_ = false;
    TextResult result_;
    QString error_;
    PatchSet patches_;
    bool patchFileReadable_ = true;
    std::optional<PixelGrid> strokeBefore_;
    std::optional<PixelGrid> strokeGlyph_;
    int strokeIndex_ = -1;
    FileChooser chooseFile_;
};

}  // namespace dotmold::workbench
