#pragma once

#include <QPlainTextEdit>
#include <QString>
#include <string>

#include "core/text_boxes.h"

namespace dotmold {

// The one place where the core's texts (UTF-8, every line break CR LF) meet
// Qt's QString and QPlainTextEdit.

// A core text as a QString, line breaks kept as they are.
QString fromCore(const std::string& text);

// The whole text of a box, every line break as CR LF.
std::string readBox(const QPlainTextEdit& box);

// Makes a box show exactly the given core text.
void replaceBox(QPlainTextEdit& box, const std::string& text);

// Sets up a box as the window's text boxes behave: multi-line, a vertical
// scroll bar, long lines wrapped at the right edge, Tab moving the focus.
void configureTextBox(QPlainTextEdit& box);

// A text box of the window. Copying a selection (Ctrl+C, or dragging it)
// gives the same CR LF line breaks as the copy button, since the box holds
// CR LF text.
class CrLfTextBox : public QPlainTextEdit {
  public:
    using QPlainTextEdit::QPlainTextEdit;

  protected:
    QMimeData* createMimeDataFromSelection() const override;
};

// The window's three text boxes as the commands see them.
class WindowTextBoxes : public TextBoxInterface {
  public:
    WindowTextBoxes(QPlainTextEdit& text2, QPlainTextEdit& text3, QPlainTextEdit& text4);

    std::string readText(Box box) const override;
    void replaceText(Box box, std::string text) override;

  private:
    QPlainTextEdit& boxFor(Box box) const;

    QPlainTextEdit& text2_;
    QPlainTextEdit& text3_;
    QPlainTextEdit& text4_;
};

}  // namespace dotmold
