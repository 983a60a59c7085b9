#pragma once

#include <QPushButton>

namespace dotmold {

// A push button that reports every mouse press over it (any mouse button)
// before the press is handled, and that is pressed by Enter as well as by the
// space bar. It is never a default button.
class CommandButton : public QPushButton {
    Q_OBJECT

  public:
    explicit CommandButton(const QString& caption, QWidget* parent = nullptr);

  signals:
    void mouseDown();

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace dotmold
