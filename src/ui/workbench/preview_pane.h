#pragma once

#include <QSize>
#include <QWidget>
#include <optional>

#include "ui/workbench/glyph_pipeline.h"

class QCheckBox;
class QComboBox;
class QScrollArea;
class QLabel;
class QPushButton;
class QSettings;
class QSpinBox;
class QUndoStack;

namespace dotmold::workbench {

class GlyphSheet;
class MockScreen;

// The glyphs seen as pixels (zoom, undo and redo, the byte under the
// pointer), the patch file's row, and the mock screen with its size.
class PreviewPane : public QWidget {
    Q_OBJECT

  public:
    PreviewPane(QWidget* patchRow, QUndoStack* undo);

    GlyphSheet* sheet() const { return sheet_; }
    // Shows glyphs on the sheet, zoomed to fit the pane unless a zoom was
    // chosen (适应窗口 unticked).
    void showGlyphs(const std::vector<WorkbenchGlyph>& glyphs, const std::vector<ByteMap>& bytes);
    QSize screenSize() const;
    void showScreen(const PixelGrid& screen);
    void showGreyScreen(const GreyScreen& screen);
    // Shows which byte of the glyph a pixel lands in, and its value; in grey
    // also the pixel's level.
    void showPointed(const std::vector<std::uint8_t>* bytes, int byte, int x, int y,
                     std::optional<int> level = std::nullopt);

    void load(const QSettings& settings);
    void save(QSettings& settings) const;

  signals:
    void screenSizeChanged();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void refit();

    GlyphSheet* sheet_ = nullptr;
    QSpinBox* zoom_ = nullptr;
    QCheckBox* fit_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QLabel* pointed_ = nullptr;
    QComboBox* screenSize_ = nullptr;
    MockScreen* screen_ = nullptr;
};

}  // namespace dotmold::workbench
