/*
 * Draws a small display enlarged by a whole factor inside a dark bezel. setScreen() and
 * setGreyScreen() both fill pixels_ with what is lit; levels_ is filled only in grey, and its
 * being empty tells paintEvent() to use the single lit colour.
 */
#include "ui/workbench/mock_screen.h"

#include <QPainter>
#include <algorithm>

namespace dotmold::workbench {

namespace {
constexpr int kBezel = 6;
}

MockScreen::MockScreen(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    // Room for 128×64 pixels at one to one with the bezel: 140 by 76.
    setMinimumSize(2 * kBezel + 128, 2 * kBezel + 64);
}

void MockScreen::setScreen(const PixelGrid& pixels) {
    pixels_ = pixels;
    // Without this, levels from an earlier grey screen would still colour the new one.
    levels_.clear();
    bpp_ = 1;
    updateGeometry();
    update();
}

// `levels` must hold width times height entries, row by row. Any level above 0 counts as lit.
void MockScreen::setGreyScreen(const GreyScreen& screen) {
    pixels_ = PixelGrid(screen.width, screen.height);
    for (int y = 0; y < screen.height; ++y) {
        for (int x = 0; x < screen.width; ++x) {
            if (screen.levels[static_cast<std::size_t>(y * screen.width + x)] > 0) {
                pixels_.set(x, y, true);
            }
        }
    }
    levels_ = screen.levels;
    bpp_ = screen.bpp;
    updateGeometry();
    update();
}

// Level 0 is the glass and the top level the full light. With 2 bits, level 1 has red 8 + 132 * 1
// / 3 = 52. bpp must be at least 1, or top is 0.
QColor MockScreen::shade(int level, int bpp) {
    const int top = (1 << bpp) - 1;
    const auto mix = [&](int glass, int lit) { return glass + (lit - glass) * level / top; };
    return {mix(kGlass.red(), kLit.red()), mix(kGlass.green(), kLit.green()),
            mix(kGlass.blue(), kLit.blue())};
}

// 128×64 pixels get a dot of min(420 / 128, 200 / 64) = 3, hence 396 by 204; 256×64 get a dot of
// 1. The inner max() guards against an empty grid.
QSize MockScreen::sizeHint() const {
    const int dot = std::clamp(
        std::min(420 / std::max(pixels_.width(), 1), 200 / std::max(pixels_.height(), 1)), 1, 3);
    return {2 * kBezel + dot * pixels_.width(), 2 * kBezel + dot * pixels_.height()};
}

// Rounded down so that all dots are equally large. It never falls below 1, so a screen larger than
// the widget is cut off at the edge.
int MockScreen::scale() const {
    const int across = (width() - 2 * kBezel) / std::max(pixels_.width(), 1);
    const int down = (height() - 2 * kBezel) / std::max(pixels_.height(), 1);
    return std::max(1, std::min(across, down));
}

void MockScreen::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const int dot = scale();
    const QRect glass(kBezel, kBezel, pixels_.width() * dot, pixels_.height() * dot);
    painter.fillRect(glass.adjusted(-kBezel, -kBezel, kBezel, kBezel), QColor(30, 30, 30));
    painter.fillRect(glass, kGlass);
    for (int y = 0; y < pixels_.height(); ++y) {
        for (int x = 0; x < pixels_.width(); ++x) {
            // The glass is already painted, so unlit pixels need nothing.
            if (!pixels_.at(x, y)) continue;
            const QColor colour =
                levels_.empty()
                    ? kLit
                    : shade(levels_[static_cast<std::size_t>(y * pixels_.width() + x)], bpp_);
            painter.fillRect(glass.left() + x * dot, glass.top() + y * dot, dot, dot, colour);
        }
    }
}

}  // namespace dotmold::workbench
