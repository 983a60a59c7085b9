#pragma once

#include <QGroupBox>
#include <string>

#include "core/layout.h"
#include "jobs/glyphs_job.h"
#include "output/style.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QSettings;

namespace dotmold::workbench {

// 布局与输出: the display preset, the layout's parts (scan, bit order,
// polarity, word, rotation, mirror), its name, the output style and the array
// name prefix. Says changed() after any of them changes.
class LayoutControls : public QGroupBox {
    Q_OBJECT

  public:
    LayoutControls();

    Layout layout() const;
    // Sets the controls to a layout without a changed() for each of them.
    void showLayout(const Layout& layout);
    output::Style style() const;
    // Arrays, or the Adafruit GFX font (the last entry of the style box).
    GlyphsFormat format() const;
    std::string arrayName() const;
    // The rows a line of text starts on: the preset's page, else the page of
    // a page scan.
    int pageHeight(const Layout& shown) const;

    void load(const QSettings& settings);
    void save(QSettings& settings) const;

  signals:
    void changed();

  private:
    // The style box's data of the GFX font entry, beside the styles' own.
    static constexpr int kGfxFont = -1;

    void applyDisplayPreset(int index);
    void partChanged();

    QComboBox* display_ = nullptr;
    QComboBox* scan_ = nullptr;
    QComboBox* bitOrder_ = nullptr;
    QComboBox* polarity_ = nullptr;
    QComboBox* word_ = nullptr;
    QComboBox* rotation_ = nullptr;
    QCheckBox* mirror_ = nullptr;
    QLabel* layoutName_ = nullptr;
    QComboBox* style_ = nullptr;
    QLineEdit* arrayName_ = nullptr;
};

}  // namespace dotmold::workbench
