#pragma once

#include <QWidget>

#include "core/glyph_orders.h"
#include "ui/workbench/glyph_pipeline.h"

namespace dotmold::workbench {

// A display of a few dozen to a few hundred pixels each way, drawn large: lit
// pixels light on a dark glass, as a monochrome OLED shows them; grey levels
// between the glass and the light, as a grey OLED shows them.
class MockScreen : public QWidget {
    Q_OBJECT

  public:
    explicit MockScreen(QWidget* parent = nullptr);

    void setScreen(const PixelGrid& pixels);
    void setGreyScreen(const GreyScreen& screen);
    // The pixels lit, at any level.
    const PixelGrid& screen() const { return pixels_; }
    // The colour a pixel of that level of `bpp` bits shows.
    static QColor shade(int level, int bpp);
    QSize sizeHint() const override;

    static inline const QColor kLit{140, 230, 255};
    static inline const QColor kGlass{8, 16, 40};

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    int scale() const;
    PixelGrid pixels_{128, 64};
    std::vector<std::uint8_t> levels_;  // in grey, row by row; else empty
    int bpp_ = 1;
};

}  // namespace dotmold::workbench
