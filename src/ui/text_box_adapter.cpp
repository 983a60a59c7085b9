#include "ui/text_box_adapter.h"

#include <QMimeData>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>

namespace dotmold {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

}  // namespace

QString fromCore(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::string readBox(const QPlainTextEdit& box) {
    // Block by block rather than toPlainText(), which would turn non-breaking
    // spaces into spaces and give LF between paragraphs.
    QString text;
    const QTextDocument& document = *box.document();
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (block != document.begin()) text += kCrLf;
        QString line = block.text();
        // Shift+Enter breaks a line inside a paragraph; it is a line break too.
        line.replace(QChar::LineSeparator, kCrLf);
        text += line;
    }
    return text.toStdString();
}

QMimeData* CrLfTextBox::createMimeDataFromSelection() const {
    // selectedText() keeps every character as the box holds it (non-breaking
    // spaces too) and marks each line break by a paragraph or line separator.
    QString selected = textCursor().selectedText();
    selected.replace(QChar::ParagraphSeparator, kCrLf);
    selected.replace(QChar::LineSeparator, kCrLf);
    auto* data = new QMimeData;
    data->setText(selected);
    return data;
}

void replaceBox(QPlainTextEdit& box, const std::string& text) {
    // Each CR LF becomes a paragraph break, so readBox gives the same text back.
    box.setPlainText(fromCore(text));
}

void configureTextBox(QPlainTextEdit& box) {
    box.setLineWrapMode(QPlainTextEdit::WidgetWidth);
    box.setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    box.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    box.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    box.setTabChangesFocus(true);
    box.setUndoRedoEnabled(true);
}

WindowTextBoxes::WindowTextBoxes(QPlainTextEdit& text2, QPlainTextEdit& text3,
                                 QPlainTextEdit& text4)
    : text2_(text2), text3_(text3), text4_(text4) {}

QPlainTextEdit& WindowTextBoxes::boxFor(Box box) const {
    switch (box) {
        case Box::Input:
            return text2_;
        case Box::Result:
            return text3_;
        case Box::Status:
            break;
    }
    return text4_;
}

std::string WindowTextBoxes::readText(Box box) const { return readBox(boxFor(box)); }

void WindowTextBoxes::replaceText(Box box, std::string text) { replaceBox(boxFor(box), text); }

}  // namespace dotmold
