#pragma once

#include <QWidget>

#include "core/glyph_orders.h"

namespace dotmold::workbench {

// A display of a few dozen to a few hundred pixels each way, drawn large: lit
// pixels light on a dark glass, as a monochrome OLED shows them.
class MockScreen : public QWidget {
    Q_OBJECT

  public:
    explicit MockScreen(QWidget* parent = nullptr);

    void setScreen(const PixelGrid& pixels);
    const PixelGrid& screen() const { return pixels_; }
    QSize sizeHint() const override;

    static inline const QColor kLit{140, 230, 255};
    static inline const QColor kGlass{8, 16, 40};

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    int scale() const;
    PixelGrid pixels_{128, 64};
};

}  // namespace dotmold::workbench
