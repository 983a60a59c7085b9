#pragma once

#include <QString>
#include <QWidget>
#include <cstdint>
#include <string>
#include <vector>

#include "ui/workbench/file_chooser.h"
#include "ui/workbench/glyph_pipeline.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace dotmold::workbench {

// The C text of the glyphs, and its buttons: 复制 (also Ctrl+Shift+C),
// 保存 C…, 保存头文件… and 保存字库 (.bin)…, with what the last of them did.
class OutputPane : public QWidget {
    Q_OBJECT

  public:
    explicit OutputPane(const FileChooser& chooser);

    // What the pane shows and saves, kept by the caller while shown; `error`
    // (empty when there is none) keeps the buttons from saving anything.
    void show(const TextResult& result, const QString& error);

  private:
    void copy();
    void save(const QString& caption, const QString& filter,
              const std::vector<std::uint8_t>& bytes);
    void saveText(const QString& caption, const QString& filter, const std::string& text);
    void showStatus(const QString& text, bool failed);

    const FileChooser& chooser_;
    QPlainTextEdit* output_ = nullptr;
    QPushButton* saveHeader_ = nullptr;
    QLabel* status_ = nullptr;
    TextResult none_;
    const TextResult* result_ = &none_;
    QString error_;
};

}  // namespace dotmold::workbench
