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

// 布局与输出: the display preset, the bits a pixel, the layout's parts (scan,
// bit order, polarity, word, rotation, mirror), its name, the output style and
// the array name prefix. Says changed() after any of them changes. In grey
// (2, 4 or 8 bits a pixel) the layout is rows-msb or rows-lsb, as glyphs
// --bpp takes it: only the bit order can be chosen; the grey displays' presets
// (SSD1322, SSD1327) set 4 bits a pixel and their order.
class LayoutControls : public QGroupBox {
    Q_OBJECT

  public:
    LayoutControls();

    Layout layout() const;
    // Sets the controls to a layout without a changed() for each of them.
    void showLayout(const Layout& layout);
    // Bits a pixel: 1, 2, 4 or 8.
    int bpp() const;
    // Sets the bits a pixel without a changed(); a grey one makes the layout a
    // row layout of the bit order shown.
    void showBpp(int bpp);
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
    // The display box's data of the grey displays: this plus their index in
    // greyDisplays(), beside the one-bit presets' own indexes.
    static constexpr int kGreyDisplay = 1000;

    void applyDisplayPreset(int index);
    void partChanged();
    void bppChanged();
    // Selects the bits a pixel without a changed() and enables the parts for it.
    void selectBpp(int bpp);
    // Only the bit order is chosen in grey.
    void enableParts();
    // The preset's layout and bits a pixel, for the display box's data.
    bool presetHolds(int preset, const Layout& layout, int bpp) const;

    QComboBox* display_ = nullptr;
    QComboBox* bpp_ = nullptr;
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
