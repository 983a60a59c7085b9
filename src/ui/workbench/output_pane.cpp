/*
 * Shows generated source text and lets the user copy it or save the source, header or font image.
 * show() must come before any copy or save, because the buttons read the result through result_ at
 * the moment they are used. The three save buttons end in save(), which refuses while error_ is
 * set.
 */
#include "ui/workbench/output_pane.h"

#include <QClipboard>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QShortcut>
#include <QVBoxLayout>

#include "core/files.h"
#include "ui/workbench/controls.h"

namespace dotmold::workbench {

namespace {

// The first window's line breaks are CR LF; the output pane shows plain lines.
QString shownText(const std::string& source) {
    QString shown = fromStd(source);
    // Only the shown text is changed; copying and saving take the result's source with its own
    // line breaks.
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return shown;
}

}  // namespace

OutputPane::OutputPane(const FileChooser& chooser) : chooser_(chooser) {
    auto* layout = new QVBoxLayout(this);
    output_ = new QPlainTextEdit;
    output_->setObjectName(QStringLiteral("output"));
    output_->setReadOnly(true);
    output_->setLineWrapMode(QPlainTextEdit::NoWrap);
    output_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    layout->addWidget(output_, 1);
    auto* buttons = new QHBoxLayout;
    auto* copyButton = button("copyButton", "复制");
    auto* saveC = button("saveCButton", "保存 C…");
    saveHeader_ = button("saveHeaderButton", "保存头文件…");
    auto* saveBin = button("saveBinButton", "保存字库 (.bin)…");
    status_ = new QLabel;
    status_->setObjectName(QStringLiteral("saveStatus"));
    status_->setWordWrap(true);
    for (QPushButton* each : {copyButton, saveC, saveHeader_, saveBin}) buttons->addWidget(each);
    buttons->addWidget(status_, 1);
    layout->addLayout(buttons);
    // Off until show() brings a result that has a header.
    saveHeader_->setEnabled(false);
    saveHeader_->setToolTip(text("sdcc、c、arduino 风格才有头文件"));

    connect(copyButton, &QPushButton::clicked, this, &OutputPane::copy);
    auto* copyKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C), this);
    connect(copyKey, &QShortcut::activated, this, &OutputPane::copy);
    copyButton->setToolTip(text("复制 C 文本（Ctrl+Shift+C）"));
    // The lambda looks up result_ when clicked, so it saves the latest result shown, not the one
    // from when it was connected.
    connect(saveC, &QPushButton::clicked, this, [this] {
        saveText(text("保存 C 源文件"), text("C 源文件 (*.c);;所有文件 (*)"), result_->source);
    });
    connect(saveHeader_, &QPushButton::clicked, this, [this] {
        saveText(text("保存头文件"), text("C 头文件 (*.h);;所有文件 (*)"), result_->header);
    });
    connect(saveBin, &QPushButton::clicked, this,
            [this] { save(text("保存字库"), text("字库 (*.bin);;所有文件 (*)"), result_->image); });
}

void OutputPane::show(const TextResult& result, const QString& error) {
    // Only the address is kept. The caller's TextResult must stay alive and in place until the
    // next show() or the end of the pane's use.
    result_ = &result;
    // What was copied or saved is no news beside a new error.
    if (!error.isEmpty() && error != error_) showStatus(QString(), false);
    // Stored after the comparison above, so showing the same error again leaves the status line
    // alone. save() reads it too.
    error_ = error;
    saveHeader_->setEnabled(!result.header.empty());
    output_->setPlainText(shownText(result.source));
}

void OutputPane::copy() {
    QGuiApplication::clipboard()->setText(fromStd(result_->source), QClipboard::Clipboard);
    showStatus(text("已复制"), false);
}

// The bytes go out as they are, with no change of encoding or line breaks.
void OutputPane::saveText(const QString& caption, const QString& filter,
                          const std::string& source) {
    save(caption, filter, std::vector<std::uint8_t>(source.begin(), source.end()));
}

void OutputPane::save(const QString& caption, const QString& filter,
                      const std::vector<std::uint8_t>& bytes) {
    // Checked before the file dialog, so nobody picks a name for output that cannot be saved.
    if (!error_.isEmpty()) {
        showStatus(text("没有可保存的输出：") + error_, true);
        return;
    }
    const QString path = chooseFile(this, chooser_, caption, filter, FileMode::Save);
    // No path chosen means nothing is written, and the earlier status stays.
    if (path.isEmpty()) return;
    // The failure message below tells the user the old file is untouched; that rests on this write
    // being atomic, so a plain write would make it untrue.
    const Status written = writeFileAtomically(toStd(path), bytes);
    if (written.ok()) {
        showStatus(text("已保存 %1（%2 字节）").arg(path).arg(bytes.size()), false);
    } else {
        showStatus(text("保存失败，原文件未动：") + fromStd(written.message()), true);
    }
}

// Failures are red and successes green. The `failed` property records the same outcome on the
// label, where it can be read without comparing colours.
void OutputPane::showStatus(const QString& shown, bool failed) {
    status_->setText(shown);
    QPalette palette = status_->palette();
    palette.setColor(QPalette::WindowText, failed ? QColor(190, 0, 0) : QColor(0, 110, 0));
    status_->setPalette(palette);
    status_->setProperty("failed", failed);
}

}  // namespace dotmold::workbench
