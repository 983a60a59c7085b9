#pragma once

#include <QMessageBox>
#include <QStringList>
#include <string>

#include "core/text_boxes.h"

class QWidget;

namespace dotmold {

// The window's title, which also stands in the message box's title bar.
inline constexpr const char* kApplicationTitle = "字模生成";

// The commands' message box: modal over the window, the given text, one OK
// button, no icon, the application's title.
class WindowMessageBox : public MessageBox {
  public:
    explicit WindowMessageBox(QWidget* parent);

    void showMessage(const std::string& text) override;

    // Test hook: the next message is answered with `answer` at once instead of
    // waiting for a human (QMessageBox::NoButton shows it again as usual).
    static void setNextAnswer(QMessageBox::StandardButton answer);
    // Every text shown so far, answered or not, oldest first.
    static const QStringList& shownTexts();
    static void clearShownTexts();

  private:
    QWidget* parent_;
};

}  // namespace dotmold
