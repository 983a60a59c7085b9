#pragma once

#include <QWidget>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "core/glyph_orders.h"
#include "core/layout.h"
#include "generators/command_context.h"
#include "generators/workspace.h"
#include "ui/message_box.h"
#include "ui/text_box_adapter.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QRadioButton;

namespace dotmold {

class CommandButton;

// The program's only window. Its controls keep the names Command1 to Command8,
// Text2 to Text4, Check1, Check2, Option1, Option2, Frame1, Label1 to Label7 and
// Image1 as object names. Font files are read from and images written to the
// given application directory.
class Form1 : public QWidget {
    Q_OBJECT

  public:
    explicit Form1(std::filesystem::path applicationDirectory, QWidget* parent = nullptr);

    const std::filesystem::path& applicationDirectory() const { return applicationDirectory_; }
    // The window's one workspace, which its options set and its commands use.
    const Workspace& workspace() const { return workspace_; }

  protected:
    bool event(QEvent* event) override;

  private:
    void createTextBoxes();
    void createButtons();
    void createOptions();
    void createLabels();
    void lowerLabels();
    void setTabOrder();
    void connectEvents();
    void load();
    void giveText2ItsNamedFont();

    CommandButton* addButton(const char* name, const QString& caption, QRect geometry);
    QLabel* addLabel(const char* name, const QString& text, QRect geometry);
    QPlainTextEdit* addTextBox(const char* name, QRect geometry);

    void runCommand(const std::function<void(const CommandContext&)>& command);
    // The layout of the result box's bytes: the order of the press that wrote
    // them, with the options it ran with (before any press, 汉字单字取模's
    // with the options as they are).
    Layout resultLayout() const;
    void emptyStatus();
    void emptyStatusWhenWritingBin();
    void copyResult();
    void clearResult();

    std::filesystem::path applicationDirectory_;
    Workspace workspace_;

    QPlainTextEdit* text2_ = nullptr;
    QPlainTextEdit* text3_ = nullptr;
    QPlainTextEdit* text4_ = nullptr;
    CommandButton* command_[9] = {};  // Command1..Command8 at their numbers
    QGroupBox* frame1_ = nullptr;
    QRadioButton* option1_ = nullptr;
    QRadioButton* option2_ = nullptr;
    QCheckBox* check1_ = nullptr;
    QCheckBox* check2_ = nullptr;

    // The family the window shows its fixed texts in "宋体" with.
    QString songFamily_;
    bool firstFrameDrawn_ = false;

    // The last press, and its options, for the workbench entry.
    struct ResultPress {
        GeneratingCommand command;
        bool horizontalScan;
        bool byteReverse;
    };
    std::optional<ResultPress> resultPress_;
    std::unique_ptr<WindowTextBoxes> boxes_;
    WindowMessageBox messageBox_;
};

}  // namespace dotmold
