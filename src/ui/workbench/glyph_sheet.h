#pragma once

#include <QWidget>
#include <optional>
#include <vector>

#include "ui/workbench/glyph_pipeline.h"

namespace dotmold::workbench {

// The line above a glyph: the character and its code ("中  U+4E2D"), whether it
// is fixed or missing from the font; a picture's size ("图片 128×64").
QString glyphCaption(const WorkbenchGlyph& glyph);

// The colour a pixel of the glyph is drawn in on the sheet: the ink, or in
// grey its level's share of the ink on the paper.
QColor inkOf(const WorkbenchGlyph& glyph, int x, int y);

// The glyphs as zoomed pixel grids, side by side and wrapped to the width.
// Thin lines part the pixels, thick ones the bytes of the record, and a red
// line every eight rows marks the pages of a page-addressed display. A click
// or a drag sets or clears pixels: the first pixel is flipped, the rest of
// the stroke takes its new value.
class GlyphSheet : public QWidget {
    Q_OBJECT

  public:
    explicit GlyphSheet(QWidget* parent = nullptr);

    void setGlyphs(const std::vector<WorkbenchGlyph>& glyphs, const std::vector<ByteMap>& bytes);
    // Shows a pixel change at once, before the bytes are worked out again.
    void setPixel(int glyph, int x, int y, bool on);
    void setZoom(int pixelsPerDot);
    int zoom() const { return zoom_; }
    // The largest zoom at which one glyph of the sheet, caption and margins
    // included, fits in `area`.
    int zoomToFit(QSize area) const;
    void setEditable(bool editable) { editable_ = editable; }

    // Where the pixel (x, y) of glyph `glyph` is drawn: the centre of its dot.
    QPoint dotCentre(int glyph, int x, int y) const;

    struct Dot {
        int glyph = 0;
        int x = 0;
        int y = 0;
    };
    std::optional<Dot> dotAt(QPoint position) const;

  signals:
    void strokeStarted();
    void pixelPainted(int glyph, int x, int y, bool on);
    void strokeEnded();
    // The byte under the pointer; byte -1 when it is over no glyph.
    void pointedAt(int glyph, int byte, int x, int y);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  public:
    QSize sizeHint() const override;

  private:
    QRect glyphRect(int glyph) const;  // the dots of a glyph, without its caption
    int columns() const;
    int cellWidth() const;
    int cellHeight() const;
    void updateHeight();
    void paintGlyph(QPainter& painter, int index) const;
    void paintTo(const Dot& dot);

    std::vector<WorkbenchGlyph> glyphs_;
    std::vector<ByteMap> bytes_;
    int zoom_ = 12;
    bool editable_ = true;
    std::optional<bool> strokeValue_;
};

}  // namespace dotmold::workbench
