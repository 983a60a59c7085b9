/*
 * Builds a fixed-size window of labels, text boxes, buttons and scan options, and turns button
 * presses into generator runs. The constructor creates the controls step by step, and later steps
 * use what earlier ones made: fonts, tab order and signal connections need existing widgets.
 * Option toggles write into one workspace. A generating press records its command with the current
 * options, then hands the text boxes, message box, application directory and workspace to the
 * generator. The recorded press later tells the workbench how the bytes in the result box are laid
 * out.
 */
#include "ui/main_window.h"

#include <QCheckBox>
#include <QClipboard>
#include <QGroupBox>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QPalette>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTimer>

#include "generators/ascii_8x12_table.h"
#include "generators/ascii_8x16_table.h"
#include "generators/command_context.h"
#include "generators/numbered_glyph.h"
#include "generators/single_char_arrays.h"
#include "generators/structure_table.h"
#include "generators/workspace.h"
#include "library/chinese_library.h"
#include "ui/command_button.h"
#include "ui/fonts.h"
#include "ui/twips.h"
#include "ui/workbench/workbench_entry.h"

// The icons, as XPM C arrays compiled in. Read from a file or resource, they
// would go through Qt's image reader, which loads every image format plugin
// first to ask each whether it reads them (see cacheStylePictures in warm_up.h).
#include "ui/icons/dotmold-16.xpm"
#include "ui/icons/dotmold-32.xpm"

namespace dotmold {

namespace {

// At 15 twips to a pixel the client area is 10965 / 15 = 731 pixels wide and 8460 / 15 = 564
// pixels high.
constexpr int kClientWidthTwips = 10'965;
constexpr int kClientHeightTwips = 8'460;

// The input box starts with this text. It also goes to fixedTextFamily together with the first two
// captions, so a change here changes the characters that family is asked for.
const char* const kSampleText = "点阵字模";

// The credit lines: the project, its licence, and where to read more.
const char* const kLicenceLine = "许可证：MIT";
const char* const kProjectLine = "dotmold 字模工具";
const char* const kContactLine = "联系：见项目 README";
const char* const kHomeLine = "主页：见项目 README";

QString text(const char* utf8) { return QString::fromUtf8(utf8); }

// Changes a copy of the widget's palette and sets it back. The Disabled group is left out, so a
// disabled widget keeps its usual greyed text.
void setTextColour(QWidget& widget, QPalette::ColorRole role, QColor colour) {
    QPalette palette = widget.palette();
    palette.setColor(QPalette::Active, role, colour);
    palette.setColor(QPalette::Inactive, role, colour);
    widget.setPalette(palette);
}

// Two sizes go into one icon, so that Qt can pick the closer one for each use. QPixmap needs a
// running QGuiApplication, so this cannot be called before one exists.
QIcon applicationIcon() {
    QIcon icon;
    icon.addPixmap(QPixmap(dotmold_32));
    icon.addPixmap(QPixmap(dotmold_16));
    return icon;
}

}  // namespace

// CustomizeWindowHint drops the default decorations, so the window gets a title, a system menu and
// a close button but no minimise or maximise button. messageBox_ merely stores `this` as the
// parent of later dialogs, which is why it can be given the window before its controls exist.
Form1::Form1(std::filesystem::path applicationDirectory, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      applicationDirectory_(std::move(applicationDirectory)),
      messageBox_(this) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(text(kApplicationTitle));
    setWindowIcon(applicationIcon());
    setFixedSize(twipsToPixels(kClientWidthTwips), twipsToPixels(kClientHeightTwips));

    // createLabels comes first because it sets songFamily_, which createTextBoxes reads. The tab
    // order and the connections dereference the control pointers, so they have to follow the steps
    // that create those controls.
    createLabels();
    createTextBoxes();
    createButtons();
    createOptions();
    lowerLabels();
    setTabOrder();
    connectEvents();
    // Option1 was checked before its signal was connected, so that check did not reach the
    // workspace. Its starting values come from this call.
    load();
    // The result box's context menu opens the workbench with this window's text and options.
    workbench::addWorkbenchEntry(
        *text3_,
        [this] {
            // The text and the layout are read when the callback runs, not when it is registered
            // here.
            return workbench::firstWindowStart(text2_->toPlainText(), resultLayout(),
                                               applicationDirectory_);
        },
        applicationDirectory_);
    command_[1]->setFocus(Qt::OtherFocusReason);
}

QLabel* Form1::addLabel(const char* name, const QString& caption, QRect geometry) {
    auto* label = new QLabel(caption, this);
    label->setObjectName(QString::fromUtf8(name));
    label->setGeometry(geometry);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // By default QLabel guesses the format, and a caption that looks like markup would be drawn as
    // rich text.
    label->setTextFormat(Qt::PlainText);
    return label;
}

void Form1::createLabels() {
    QLabel* label1 = addLabel("Label1", text("汉字输入："), twipsRect(480, 720, 1575, 375));
    QLabel* label2 = addLabel("Label2", text("C语言字模："), twipsRect(360, 1320, 1455, 495));
    // The characters are taken from the labels themselves, so an edited caption is covered without
    // a change here. A further fixed text in this family has to be added to the sum.
    songFamily_ =
        fixedTextFamily(kSongTypeface, label1->text() + label2->text() + text(kSampleText));
    for (QLabel* label : {label1, label2}) label->setFont(fontOfSize(songFamily_, 12));
    addLabel("Label3", text("状态："), twipsRect(3480, 5400, 1215, 255));

    const QColor blue(0, 0, 255);
    QLabel* label4 = addLabel("Label4", text(kLicenceLine), twipsRect(480, 7560, 2415, 255));
    QLabel* label5 = addLabel("Label5", text(kProjectLine), twipsRect(480, 7200, 2775, 375));
    // Only Label4 and Label5 use this family, so only their characters are passed. Label6 and
    // Label7 keep the font they inherit from the window.
    const QString lishu = fixedTextFamily(kLishuTypeface, label4->text() + label5->text());
    label4->setFont(fontOfSize(lishu, 14.25));
    label5->setFont(fontOfSize(lishu, 15.75));
    QLabel* label6 = addLabel("Label6", text(kContactLine), twipsRect(480, 7920, 3135, 255));
    QLabel* label7 = addLabel("Label7", text(kHomeLine), twipsRect(480, 8160, 3135, 255));
    for (QLabel* label : {label4, label5, label6, label7}) {
        setTextColour(*label, QPalette::WindowText, blue);
    }

    // An empty image area without a border: it shows nothing.
    addLabel("Image1", QString(), twipsRect(360, 2280, 1335, 975));
}

// The box is returned as a plain QPlainTextEdit, but it is a CrLfTextBox, whose virtual override
// gives copied selections their CR LF line breaks. The window owns it as its parent.
QPlainTextEdit* Form1::addTextBox(const char* name, QRect geometry) {
    auto* box = new CrLfTextBox(this);
    box->setObjectName(QString::fromUtf8(name));
    box->setGeometry(geometry);
    configureTextBox(*box);
    return box;
}

void Form1::createTextBoxes() {
    text2_ = addTextBox("Text2", twipsRect(1800, 360, 9135, 855));
    // Until the first frame is drawn the box holds only the sample text; then it
    // gets the named font, whose fallbacks show any character typed into it.
    text2_->setFont(fontOfSize(songFamily_, 12));
    text3_ = addTextBox("Text3", twipsRect(1800, 1320, 9135, 3975));
    text4_ = addTextBox("Text4", twipsRect(3480, 5640, 7380, 2415));
    setTextColour(*text4_, QPalette::Text, QColor(0, 0, 192));
    // The adapter keeps references to the three boxes, so they must exist by now. As a member it
    // is destroyed before the QWidget base class deletes the child boxes.
    boxes_ = std::make_unique<WindowTextBoxes>(*text2_, *text3_, *text4_);
    // The sample text goes in before textChanged is connected. The other way round, it would use
    // up the single-shot connection and bring in the named font before the first frame.
    replaceBox(*text2_, kSampleText);
    // Text put into the box before the first frame gets the named font at once.
    connect(text2_, &QPlainTextEdit::textChanged, this, &Form1::giveText2ItsNamedFont,
            Qt::SingleShotConnection);
}

CommandButton* Form1::addButton(const char* name, const QString& caption, QRect geometry) {
    auto* button = new CommandButton(caption, this);
    button->setObjectName(QString::fromUtf8(name));
    button->setGeometry(geometry);
    return button;
}

// Each index equals the number in the object name, and command_[0] stays null. Command4 starts at
// 8520 / 15 = 568 pixels, four below the bottom edge of the client area at 564.
void Form1::createButtons() {
    command_[1] = addButton("Command1", text("汉字单字取模"), twipsRect(240, 5400, 1455, 495));
    // Below the client area: never seen, never reached by the mouse, yet in the
    // tab order and pressed from the keyboard.
    command_[4] = addButton("Command4", text("字符取模"), twipsRect(240, 8520, 1455, 735));
    command_[5] = addButton("Command5", text("ASCII取模8x12"), twipsRect(1800, 5400, 1455, 495));
    command_[6] = addButton("Command6", text("生成中文字库"), twipsRect(240, 6600, 1455, 495));
    command_[7] = addButton("Command7", text("ASCII取模8x16"), twipsRect(1800, 6000, 1455, 495));
    command_[8] = addButton("Command8", text("汉字结构取模"), twipsRect(240, 6000, 1455, 495));
    command_[3] = addButton("Command3", text("清空"), twipsRect(360, 1680, 1215, 375));
    command_[2] = addButton("Command2", text("复制字模"), twipsRect(1800, 6600, 1455, 495));
}

// The options are children of the frame, so their positions count from its corner. Sharing that
// parent also makes the two radio buttons exclusive: checking one unchecks the other.
void Form1::createOptions() {
    frame1_ = new QGroupBox(text("取模选项"), this);
    frame1_->setObjectName(QStringLiteral("Frame1"));
    frame1_->setGeometry(twipsRect(120, 3360, 1575, 1935));

    option1_ = new QRadioButton(text("横向取模"), frame1_);
    option1_->setObjectName(QStringLiteral("Option1"));
    option1_->setGeometry(twipsRect(120, 360, 1095, 255));
    option1_->setChecked(true);
    option2_ = new QRadioButton(text("纵向取模"), frame1_);
    option2_->setObjectName(QStringLiteral("Option2"));
    option2_->setGeometry(twipsRect(120, 720, 1095, 255));
    check1_ = new QCheckBox(text("字节倒序"), frame1_);
    check1_->setObjectName(QStringLiteral("Check1"));
    check1_->setGeometry(twipsRect(120, 1080, 1095, 255));
    check2_ = new QCheckBox(text("生成bin文件"), frame1_);
    check2_->setObjectName(QStringLiteral("Check2"));
    check2_->setGeometry(twipsRect(120, 1440, 1335, 375));
}

// Each call puts its label at the very bottom, so a label lowered later lies under those lowered
// before it. Labels nested inside other controls are not direct children and stay where they are.
void Form1::lowerLabels() {
    // Labels and the image area lie beneath every other control.
    for (QLabel* label : findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly)) {
        label->lower();
    }
}

void Form1::setTabOrder() {
    const QList<QWidget*> order = {command_[1], text2_,      text3_,      text4_,      command_[4],
                                   command_[5], command_[6], command_[7], command_[8], option1_,
                                   option2_,    check1_,     command_[3], check2_,     command_[2]};
    // Links neighbours pair by pair: Command1 to Text2, Text2 to Text3, and so on to Command2. The
    // qualified name is needed because this class's own setTabOrder() hides the static one in
    // QWidget.
    for (qsizetype i = 1; i < order.size(); ++i) QWidget::setTabOrder(order[i - 1], order[i]);
}

void Form1::connectEvents() {
    // Switching the radio buttons makes both emit toggled, one with true and one with false.
    // Testing `on` lets only the newly checked button set the mode, so the order of the two
    // signals does not matter.
    connect(option1_, &QRadioButton::toggled, this, [this](bool on) {
        if (on) setScanMode(workspace_, true);
    });
    connect(option2_, &QRadioButton::toggled, this, [this](bool on) {
        if (on) setScanMode(workspace_, false);
    });
    connect(check1_, &QCheckBox::toggled, this,
            [this](bool ticked) { setByteReverse(workspace_, ticked); });
    connect(check2_, &QCheckBox::toggled, this,
            [this](bool ticked) { setWriteBin(workspace_, ticked); });

    // Ties a button number, the command recorded for it and the generator to run into one
    // connection. The generator is moved into the slot's closure, since the parameter is gone once
    // onClick returns.
    auto onClick = [this](int number, GeneratingCommand press,
                          std::function<void(const CommandContext&)> command) {
        connect(command_[number], &QPushButton::clicked, this,
                [this, press, command = std::move(command)] {
                    // The options are copied at the press, so a later toggle changes the workspace
                    // but not the layout remembered for the bytes in the result box.
                    resultPress_ =
                        ResultPress{press, workspace_.horizontalScan, workspace_.byteReverse};
                    runCommand(command);
                });
    };
    onClick(1, GeneratingCommand::SingleCharArrays, generateSingleCharArrays);
    onClick(4, GeneratingCommand::NumberedGlyph, generateNumberedGlyph);
    onClick(5, GeneratingCommand::Ascii8x12Table, generateAscii8x12Table);
    onClick(6, GeneratingCommand::ChineseLibrary, generateChineseLibrary);
    onClick(7, GeneratingCommand::Ascii8x16Table, generateAscii8x16Table);
    onClick(8, GeneratingCommand::StructureTable, generateStructureTable);
    // Copying and clearing bypass onClick, so they leave resultPress_ as it was.
    connect(command_[2], &QPushButton::clicked, this, &Form1::copyResult);
    connect(command_[3], &QPushButton::clicked, this, &Form1::clearResult);

    // Command6 empties the status box on every mouseDown, Command5 and Command7 only while
    // writeBin is set. The other buttons have no such handler.
    connect(command_[5], &CommandButton::mouseDown, this, &Form1::emptyStatusWhenWritingBin);
    connect(command_[6], &CommandButton::mouseDown, this, &Form1::emptyStatus);
    connect(command_[7], &CommandButton::mouseDown, this, &Form1::emptyStatusWhenWritingBin);
}

void Form1::load() { initWorkspace(workspace_); }

// The zero timer fires once control is back in the event loop, after this paint event has been
// handled, so setting the font does not hold up the first frame. The flag keeps later paints from
// starting more timers, and the event goes on to QWidget in either case.
bool Form1::event(QEvent* event) {
    if (event->type() == QEvent::Paint && !firstFrameDrawn_) {
        firstFrameDrawn_ = true;
        QTimer::singleShot(0, this, &Form1::giveText2ItsNamedFont);
    }
    return QWidget::event(event);
}

// Called by the first text change and by the timer after the first frame, in whichever order they
// come. The comparison skips setFont, and the new text layout it would cause, when the box already
// has this font.
void Form1::giveText2ItsNamedFont() {
    const QFont named = namedFont(kSongTypeface, 12);
    if (text2_->font() != named) text2_->setFont(named);
}

Layout Form1::resultLayout() const {
    // If a press ran with horizontalScan true and Option2 is chosen afterwards, this branch still
    // reports a horizontal layout, while the workspace already says otherwise.
    if (resultPress_) {
        return workbench::firstWindowLayout(resultPress_->command, resultPress_->horizontalScan,
                                            resultPress_->byteReverse);
    }
    return workbench::firstWindowLayout(GeneratingCommand::SingleCharArrays,
                                        workspace_.horizontalScan, workspace_.byteReverse);
}

// The context is a temporary that lives until the command returns, so a command must not keep a
// reference to it. boxes_ is dereferenced here and has to be set before the first press.
void Form1::runCommand(const std::function<void(const CommandContext&)>& command) {
    command(CommandContext{*boxes_, messageBox_, applicationDirectory_, workspace_});
}

void Form1::emptyStatus() { boxes_->replaceText(Box::Status, std::string()); }

void Form1::emptyStatusWhenWritingBin() {
    if (workspace_.writeBin) emptyStatus();
}

// Reads through the adapter rather than toPlainText(), which keeps non-breaking spaces and gives
// CR LF line breaks. The text goes to the ordinary clipboard, not to the X11 mouse selection.
void Form1::copyResult() {
    QGuiApplication::clipboard()->setText(fromCore(boxes_->readText(Box::Result)),
                                          QClipboard::Clipboard);
}

// The input box keeps its text. Replacing text goes through setPlainText, which also drops the
// undo history, so a cleared result cannot be brought back with undo.
void Form1::clearResult() {
    boxes_->replaceText(Box::Result, std::string());
    boxes_->replaceText(Box::Status, std::string());
}

}  // namespace dotmold
