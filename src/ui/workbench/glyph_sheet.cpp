/*
 * Shows glyphs as zoomed pixel cells wrapped to the widget's width, and turns mouse strokes into
 * pixel changes. Painting, hit testing and dotCentre() take their positions from glyphRect(),
 * which depends on the zoom, the widget's width and the largest glyph. The sheet edits its own
 * copies of the glyphs and reports each changed pixel by signal; setGlyphs() replaces those
 * copies. A stroke lives in strokeValue_: a press sets it, moves paint with it and the release
 * clears it.
 */
#include "ui/workbench/glyph_sheet.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

namespace dotmold::workbench {

namespace {

constexpr int kMargin = 10;
constexpr int kCaption = 18;
constexpr int kPageRows = 8;

const QColor kInk(20, 20, 20);
const QColor kPaper(250, 250, 245);
const QColor kPatchedPaper(255, 244, 214);
const QColor kPixelLine(205, 205, 205);
const QColor kByteLine(60, 90, 200);
const QColor kPageLine(220, 40, 40);

}  // namespace

// Without levels the pixel is plain ink. Otherwise each channel goes from paper to ink in
// proportion to the level: with 2 bits top is 3, so level 1 gives red 250 + (20 - 250) * 1 / 3 =
// 174. A glyph with levels needs bpp of at least 1, or top is 0 and the division fails.
QColor inkOf(const WorkbenchGlyph& glyph, int x, int y) {
    if (glyph.levels.empty()) return kInk;
    const int top = (1 << glyph.bpp) - 1;
    const int level = glyph.levelAt(x, y);
    const auto mix = [&](int paper, int ink) { return paper + (ink - paper) * level / top; };
    return {mix(kPaper.red(), kInk.red()), mix(kPaper.green(), kInk.green()),
            mix(kPaper.blue(), kInk.blue())};
}

QString glyphCaption(const WorkbenchGlyph& glyph) {
    // A picture is one glyph of no character.
    if (glyph.utf8.empty()) {
        return QString::fromUtf8("图片 %1×%2").arg(glyph.pixels.width()).arg(glyph.pixels.height());
    }
    // The code is padded to four hex digits, so 97 reads U+0061. toUpper() binds to the code part
    // alone; the character before it keeps its case.
    QString text = QString::fromUtf8(glyph.utf8.c_str()) +
                   QStringLiteral("  U+%1")
                       .arg(static_cast<uint>(glyph.character), 4, 16, QLatin1Char('0'))
                       .toUpper();
    if (glyph.patched) text += QString::fromUtf8("  已修正");
    if (glyph.missing) text += QString::fromUtf8("  字体无此字");
    return text;
}

GlyphSheet::GlyphSheet(QWidget* parent) : QWidget(parent) {
    // Without tracking, moves would arrive only while a button is held, and pointedAt() could not
    // follow a hovering pointer.
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

// Leaves strokeValue_ alone, so a drag in progress carries on over the new glyphs.
void GlyphSheet::setGlyphs(const std::vector<WorkbenchGlyph>& glyphs,
                           const std::vector<ByteMap>& bytes) {
    glyphs_ = glyphs;
    bytes_ = bytes;
    updateHeight();
    update();
}

// Emits nothing; paintTo() adds the signal for changes made with the mouse. A glyph index out of
// range is ignored, while x and y go to the grid as given.
void GlyphSheet::setPixel(int glyph, int x, int y, bool on) {
    if (glyph < 0 || glyph >= static_cast<int>(glyphs_.size())) return;
    glyphs_[static_cast<std::size_t>(glyph)].pixels.set(x, y, on);
    // Only this glyph's dots and a rim of 2 are repainted, not the whole sheet.
    update(glyphRect(glyph).adjusted(-2, -2, 2, 2));
}

void GlyphSheet::setZoom(int pixelsPerDot) {
    zoom_ = std::clamp(pixelsPerDot, 2, 40);
    updateHeight();
    update();
}

// For 16×16 glyphs in an area of 400×300, across is 370 / 16 = 23 and down is 262 / 16 = 16, so
// the zoom is 16. The sizes start at 1 so that an empty sheet does not divide by zero. The result
// keeps to setZoom()'s range, so a tiny area still gets 2.
int GlyphSheet::zoomToFit(QSize area) const {
    int widest = 1;
    int tallest = 1;
    for (const WorkbenchGlyph& glyph : glyphs_) {
        widest = std::max(widest, glyph.pixels.width());
        tallest = std::max(tallest, glyph.pixels.height());
    }
    const int across = (area.width() - 3 * kMargin) / widest;
    const int down = (area.height() - kCaption - 2 * kMargin) / tallest;
    return std::clamp(std::min(across, down), 2, 40);
}

// All cells take the widest glyph's width, which keeps the columns aligned. The floor of 90 leaves
// room for the caption over narrow glyphs: 5 pixels at zoom 2 give a cell of 100, 16 pixels at
// zoom 12 one of 202.
int GlyphSheet::cellWidth() const {
    int widest = 1;
    for (const WorkbenchGlyph& glyph : glyphs_) widest = std::max(widest, glyph.pixels.width());
    return std::max(widest * zoom_, 90) + kMargin;
}

int GlyphSheet::cellHeight() const {
    int tallest = 1;
    for (const WorkbenchGlyph& glyph : glyphs_) tallest = std::max(tallest, glyph.pixels.height());
    return kCaption + tallest * zoom_ + kMargin;
}

// At least 1 even when the widget is narrower than a cell, since glyphRect() and updateHeight()
// divide by it.
int GlyphSheet::columns() const { return std::max(1, (width() - kMargin) / cellWidth()); }

// The index must be valid. With 3 columns and 16×16 glyphs at zoom 12 (cells of 202 by 220), glyph
// 4 is in column 1, row 1: left is 10 + 202 = 212, top is 10 + 220 + 18 = 248.
QRect GlyphSheet::glyphRect(int glyph) const {
    const PixelGrid& pixels = glyphs_[static_cast<std::size_t>(glyph)].pixels;
    const int column = glyph % columns();
    const int row = glyph / columns();
    return {kMargin + column * cellWidth(), kMargin + row * cellHeight() + kCaption,
            pixels.width() * zoom_, pixels.height() * zoom_};
}

QSize GlyphSheet::sizeHint() const {
    const int count = std::max<int>(1, static_cast<int>(glyphs_.size()));
    return {kMargin + std::min(count, 4) * cellWidth(), kMargin + cellHeight()};
}

// Must run after any change of glyphs, zoom or width, as each can alter the wrapping. Rows are
// rounded up: 7 glyphs in 3 columns need (7 + 2) / 3 = 3.
void GlyphSheet::updateHeight() {
    const int count = static_cast<int>(glyphs_.size());
    const int rows = std::max(1, (count + columns() - 1) / columns());
    setMinimumHeight(kMargin + rows * cellHeight());
    setMinimumWidth(kMargin + cellWidth());
}

void GlyphSheet::resizeEvent(QResizeEvent*) { updateHeight(); }

// The inverse of dotAt(): at zoom 12 pixel 3 has its centre 36 + 6 = 42 from the edge, and 42 / 12
// is 3 again.
QPoint GlyphSheet::dotCentre(int glyph, int x, int y) const {
    const QRect dots = glyphRect(glyph);
    return {dots.left() + x * zoom_ + zoom_ / 2, dots.top() + y * zoom_ + zoom_ / 2};
}

// Captions and the gaps between cells belong to no dot. Inside the rectangle the offsets are never
// negative and stay below size times zoom, so the divisions give valid pixel coordinates.
std::optional<GlyphSheet::Dot> GlyphSheet::dotAt(QPoint position) const {
    for (int i = 0; i < static_cast<int>(glyphs_.size()); ++i) {
        const QRect dots = glyphRect(i);
        if (!dots.contains(position)) continue;
        return Dot{i, (position.x() - dots.left()) / zoom_, (position.y() - dots.top()) / zoom_};
    }
    return std::nullopt;
}

void GlyphSheet::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    for (int i = 0; i < static_cast<int>(glyphs_.size()); ++i) paintGlyph(painter, i);
}

// Works in layers, each drawn over the last: paper, pixels, pixel lines, byte lines, page lines,
// frame.
void GlyphSheet::paintGlyph(QPainter& painter, int index) const {
    const WorkbenchGlyph& glyph = glyphs_[static_cast<std::size_t>(index)];
    const PixelGrid& pixels = glyph.pixels;
    const QRect dots = glyphRect(index);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(QRect(dots.left(), dots.top() - kCaption, cellWidth(), kCaption),
                     Qt::AlignLeft | Qt::AlignVCenter, glyphCaption(glyph));
    painter.fillRect(dots, glyph.patched ? kPatchedPaper : kPaper);
    for (int y = 0; y < pixels.height(); ++y) {
        for (int x = 0; x < pixels.width(); ++x) {
            if (pixels.at(x, y)) {
                painter.fillRect(dots.left() + x * zoom_, dots.top() + y * zoom_, zoom_, zoom_,
                                 inkOf(glyph, x, y));
            }
        }
    }
    // At zoom 2 or 3 a line one wide would hide a half or a third of every dot.
    if (zoom_ >= 4) {
        painter.setPen(QPen(kPixelLine, 1));
        for (int x = 1; x < pixels.width(); ++x) {
            painter.drawLine(dots.left() + x * zoom_, dots.top(), dots.left() + x * zoom_,
                             dots.bottom());
        }
        for (int y = 1; y < pixels.height(); ++y) {
            painter.drawLine(dots.left(), dots.top() + y * zoom_, dots.right(),
                             dots.top() + y * zoom_);
        }
    }
    // Byte boundaries: between neighbours whose pixels land in different bytes.
    if (const ByteMap* map = byteMapFor(bytes_, pixels.width(), pixels.height())) {
        painter.setPen(QPen(kByteLine, 2));
        for (int y = 0; y < pixels.height(); ++y) {
            for (int x = 0; x < pixels.width(); ++x) {
                const int left = dots.left() + x * zoom_;
                const int top = dots.top() + y * zoom_;
                // Each pixel is compared only with its right and lower neighbours, so a boundary
                // is drawn once and none is drawn on the glyph's outer edge.
                if (x + 1 < pixels.width() && map->at(x, y) != map->at(x + 1, y)) {
                    painter.drawLine(left + zoom_, top, left + zoom_, top + zoom_);
                }
                if (y + 1 < pixels.height() && map->at(x, y) != map->at(x, y + 1)) {
                    painter.drawLine(left, top + zoom_, left + zoom_, top + zoom_);
                }
            }
        }
    }
    painter.setPen(QPen(kPageLine, 1, Qt::DashLine));
    // Starts at the first inner boundary: a glyph of 16 rows gets one line, at row 8, and one of 8
    // rows gets none.
    for (int y = kPageRows; y < pixels.height(); y += kPageRows) {
        painter.drawLine(dots.left() - 4, dots.top() + y * zoom_, dots.right() + 4,
                         dots.top() + y * zoom_);
    }
    painter.setPen(QPen(palette().color(QPalette::Mid), 1));
    painter.setBrush(Qt::NoBrush);
    // drawRect() puts its right and bottom lines one past the rectangle's size; the -1 keeps the
    // frame on the dots.
    painter.drawRect(dots.adjusted(0, 0, -1, -1));
}

// Needs a stroke in progress, as it reads strokeValue_ unchecked. A pixel that already has the
// value is skipped, so moving about within one dot emits pixelPainted() only once.
void GlyphSheet::paintTo(const Dot& dot) {
    const bool on = *strokeValue_;
    if (glyphs_[static_cast<std::size_t>(dot.glyph)].pixels.at(dot.x, dot.y) == on) return;
    setPixel(dot.glyph, dot.x, dot.y, on);
    emit pixelPainted(dot.glyph, dot.x, dot.y, on);
}

void GlyphSheet::mousePressEvent(QMouseEvent* event) {
    if (!editable_ || event->button() != Qt::LeftButton) return;
    const std::optional<Dot> dot = dotAt(event->position().toPoint());
    if (!dot) return;
    const PixelGrid& pixels = glyphs_[static_cast<std::size_t>(dot->glyph)].pixels;
    const ByteMap* map = byteMapFor(bytes_, pixels.width(), pixels.height());
    emit pointedAt(dot->glyph, map ? map->at(dot->x, dot->y) : -1, dot->x, dot->y);
    // Fixed before anything is painted: a press on a lit pixel makes the whole stroke clear, a
    // press on an unlit one makes it set. strokeStarted() then goes out ahead of the first
    // pixelPainted().
    strokeValue_ = !pixels.at(dot->x, dot->y);
    emit strokeStarted();
    paintTo(*dot);
}

// Reports the dot under the pointer whether or not the sheet is editable. Moving off the glyphs
// mid-drag paints nothing but keeps the stroke, which resumes over the next dot.
void GlyphSheet::mouseMoveEvent(QMouseEvent* event) {
    const std::optional<Dot> dot = dotAt(event->position().toPoint());
    if (!dot) {
        emit pointedAt(-1, -1, -1, -1);
        return;
    }
    const PixelGrid& pixels = glyphs_[static_cast<std::size_t>(dot->glyph)].pixels;
    const ByteMap* map = byteMapFor(bytes_, pixels.width(), pixels.height());
    emit pointedAt(dot->glyph, map ? map->at(dot->x, dot->y) : -1, dot->x, dot->y);
    if (strokeValue_ && (event->buttons() & Qt::LeftButton)) paintTo(*dot);
}

// Ends the stroke wherever the pointer is, even off the glyphs. A release with no stroke behind it
// emits nothing.
void GlyphSheet::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !strokeValue_) return;
    strokeValue_.reset();
    emit strokeEnded();
}

void GlyphSheet::leaveEvent(QEvent*) { emit pointedAt(-1, -1, -1, -1); }

}  // namespace dotmold::workbench
