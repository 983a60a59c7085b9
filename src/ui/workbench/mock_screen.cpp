#include "ui/workbench/mock_screen.h"

#include <QPainter>
#include <algorithm>

namespace dotmold::workbench {

namespace {
constexpr int kBezel = 6;
}

MockScreen::MockScreen(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    setMinimumSize(2 * kBezel + 128, 2 * kBezel + 64);
}

void MockScreen::setScreen(const PixelGrid& pixels) {
    pixels_ = pixels;
    updateGeometry();
    update();
}

QSize MockScreen::sizeHint() const {
    const int dot = std::clamp(
        std::min(420 / std::max(pixels_.width(), 1), 200 / std::max(pixels_.height(), 1)), 1, 3);
    return {2 * kBezel + dot * pixels_.width(), 2 * kBezel + dot * pixels_.height()};
}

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
            if (!pixels_.at(x, y)) continue;
            painter.fillRect(glass.left() + x * dot, glass.top() + y * dot, dot, dot, kLit);
        }
    }
}

}  // namespace dotmold::workbench
