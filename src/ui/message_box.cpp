/*
 * Shows messages as modal dialogs and records their texts; the record and a preset answer that
 * replaces the next dialog are static, shared by all instances.
 */
#include "ui/message_box.h"

#include "ui/text_box_adapter.h"

namespace dotmold {

namespace {

QMessageBox::StandardButton& nextAnswer() {
    static QMessageBox::StandardButton answer = QMessageBox::NoButton;
    return answer;
}

QStringList& texts() {
    static QStringList shown;
    return shown;
}

}  // namespace

WindowMessageBox::WindowMessageBox(QWidget* parent) : parent_(parent) {}

void WindowMessageBox::showMessage(const std::string& text) {
    const QString message = fromCore(text);
    // Recorded before the dialog opens, so the text can be read while exec() is still waiting.
    texts().append(message);
    // A preset answer serves one message: after it is used, the next one opens a dialog again.
    if (nextAnswer() != QMessageBox::NoButton) {
        nextAnswer() = QMessageBox::NoButton;
        return;
    }
    QMessageBox box(QMessageBox::NoIcon, QString::fromUtf8(kApplicationTitle), message,
                    QMessageBox::Ok, parent_);
    box.setObjectName(QStringLiteral("MessageBox"));
    box.setWindowModality(Qt::ApplicationModal);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

void WindowMessageBox::setNextAnswer(QMessageBox::StandardButton answer) { nextAnswer() = answer; }

const QStringList& WindowMessageBox::shownTexts() { return texts(); }

void WindowMessageBox::clearShownTexts() { texts().clear(); }

}  // namespace dotmold
