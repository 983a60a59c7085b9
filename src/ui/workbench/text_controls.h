#pragma once

#include <QWidget>
#include <string>

#include "core/layout.h"
#include "engine/glyph_source.h"
#include "ui/workbench/file_chooser.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QSettings;
class QSpinBox;

namespace dotmold::workbench {

// The 文字 tab: the text, the font (a name, a file, or one of the installed
// families, filtered), the cell size, proportional width, half-width cells
// and whether ink outside the cell is cut off. Says changed()
// after any of them changes.
class TextControls : public QWidget {
    Q_OBJECT

  public:
    explicit TextControls(const FileChooser& chooser);

    QString text() const;
    std::string font() const;
    CellSize size() const;
    bool proportional() const;
    // Columns right and rows down (the columns 0 for proportional glyphs).
    int offsetX() const;
    int offsetY() const;
    HalfWidth halfwidth() const;
    Overflow overflow() const;

    void setText(const QString& text);
    void setFont(const QString& font);
    void setSize(CellSize size);

    // Fills the family list from fontconfig, off the UI thread.
    void loadFontFamilies();

    void load(const QSettings& settings, const QString& defaultFont);
    void save(QSettings& settings) const;

  signals:
    void changed();

  private:
    void filterFonts(const QString& filter);
    // Keeps the cell square while 正方形 is ticked: `changed` was set, the
    // other side follows.
    void keepSquare(QSpinBox* changed);

    const FileChooser& chooser_;
    QPlainTextEdit* textInput_ = nullptr;
    QLineEdit* fontFilter_ = nullptr;
    QListWidget* fontList_ = nullptr;
    QLineEdit* fontChoice_ = nullptr;
    QSpinBox* cellWidth_ = nullptr;
    QSpinBox* cellHeight_ = nullptr;
    QCheckBox* square_ = nullptr;
    QCheckBox* proportional_ = nullptr;
    QSpinBox* offsetX_ = nullptr;
    QSpinBox* offsetY_ = nullptr;
    QCheckBox* halfwidth_ = nullptr;
    QComboBox* overflow_ = nullptr;
};

}  // namespace dotmold::workbench
