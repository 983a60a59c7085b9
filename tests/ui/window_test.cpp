/*
 * Drives a real Form1 over fixture fonts with clicks and key presses, then checks its layout,
 * fonts, focus order, message boxes, clipboard and result text. init() gives each test row a new
 * temporary directory and window and cleanup() takes them down, so rows start from the same state.
 * The tests go through the inherited driver, which finds controls by object name and exchanges box
 * contents as bytes with CRLF line breaks. Functions ending in _data supply the rows that the
 * function of the same name fetches by column. Two tests take their expected text from a run of
 * the command-line program on the same directory.
 */
#include <QCheckBox>
#include <QClipboard>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>
#include <memory>

#include "generators/input_check.h"
#include "generators/workspace.h"
#include "ui/fonts.h"
#include "ui/main_window.h"
#include "ui/message_box.h"
#include "ui/text_box_adapter.h"
#include "ui_fixture.h"

namespace dotmold {

namespace {

// Converts at 15 twips to the pixel, which is 1440 twips to the inch at 96 pixels to the inch.
// Command1's row (240, 5400, 1455, 495) becomes (16, 360, 97, 33). The division is integral, so a
// value that is not a multiple of 15 loses its fraction.
QRect twips(int left, int top, int width, int height) {
    return QRect(left / 15, top / 15, width / 15, height / 15);
}

// Qt has no common caption property, so the cast decides which getter to call. QAbstractButton
// covers push buttons, radio buttons and check boxes alike. A control of another kind gives an
// empty string, which would match a row that expects no caption.
QString caption(const QWidget& control) {
    if (auto* button = qobject_cast<const QAbstractButton*>(&control)) return button->text();
    if (auto* label = qobject_cast<const QLabel*>(&control)) return label->text();
    if (auto* frame = qobject_cast<const QGroupBox*>(&control)) return frame->title();
    if (auto* box = qobject_cast<const QPlainTextEdit*>(&control)) return box->toPlainText();
    return QString();
}

}  // namespace

// Holds one slot per behaviour. Qt Test calls the private slots by itself, apart from init,
// cleanup and the _data functions, which it treats specially, so a helper such as typeIntoText2
// must stay outside the slots section.
class WindowTest : public QObject, protected testing::WindowDriver {
    Q_OBJECT

  private:
    // Enters text as a user would: the click gives the box the focus, and selecting everything
    // makes the first typed character replace the old contents. Clicks go to the viewport because
    // that is the widget of a QPlainTextEdit that receives the mouse.
    void typeIntoText2(const QString& input) {
        QTest::mouseClick(box("Text2")->viewport(), Qt::LeftButton);
        box("Text2")->selectAll();
        testing::typeText(box("Text2"), input);
    }

  private slots:
    // Runs before each row. The recorded message texts and the clipboard belong to the whole
    // process rather than to a window, so they are cleared here to keep one row's leftovers out of
    // the next.
    void init() {
        WindowMessageBox::clearShownTexts();
        QGuiApplication::clipboard()->clear();
        directory_ = std::make_unique<testing::TempDir>();
        // The fonts are written before the window is built, so that Form1 finds them in its
        // directory from the start.
        testing::writeFixtureFonts(directory_->path());
        window_ = std::make_unique<Form1>(directory_->path());
        window_->show();
        window_->activateWindow();
        // Key presses and focus checks need an active window, since a widget has the keyboard
        // focus only while its window is active. A failure here makes Qt Test skip the row's test
        // function.
        QVERIFY(QTest::qWaitForWindowActive(window_.get()));
    }

    // Runs after each row, also when a check in it failed. The window goes first so that its
    // directory outlives it.
    void cleanup() {
        window_.reset();
        directory_.reset();
    }

    // Each row gives a control's name, class, caption, geometry and parent. Geometry is relative
    // to the parent, so the rows with Frame1 count from the frame's corner: Option1 at twips (120,
    // 360) sits 8 pixels right of and 24 below it.
    void controlsSitWhereTheTablePutsThem_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<QString>("parent");
        auto row = [](const char* name, const char* kind, const char* caption, QRect geometry,
                      const char* parent = "Form1") {
            QTest::newRow(name) << QString::fromUtf8(name) << QString::fromUtf8(kind)
                                << QString::fromUtf8(caption) << geometry
                                << QString::fromUtf8(parent);
        };
        row("Command1", "dotmold::CommandButton", "汉字单字取模", twips(240, 5400, 1455, 495));
        row("Text3", "QPlainTextEdit", "", twips(1800, 1320, 9135, 3975));
        row("Text4", "QPlainTextEdit", "", twips(3480, 5640, 7380, 2415));
        row("Command4", "dotmold::CommandButton", "字符取模", twips(240, 8520, 1455, 735));
        row("Label1", "QLabel", "汉字输入：", twips(480, 720, 1575, 375));
        row("Label2", "QLabel", "C语言字模：", twips(360, 1320, 1455, 495));
        row("Command5", "dotmold::CommandButton", "ASCII取模8x12", twips(1800, 5400, 1455, 495));
        row("Command6", "dotmold::CommandButton", "生成中文字库", twips(240, 6600, 1455, 495));
        row("Command7", "dotmold::CommandButton", "ASCII取模8x16", twips(1800, 6000, 1455, 495));
        row("Command8", "dotmold::CommandButton", "汉字结构取模", twips(240, 6000, 1455, 495));
        row("Frame1", "QGroupBox", "取模选项", twips(120, 3360, 1575, 1935));
        row("Option1", "QRadioButton", "横向取模", twips(120, 360, 1095, 255), "Frame1");
        row("Option2", "QRadioButton", "纵向取模", twips(120, 720, 1095, 255), "Frame1");
        row("Check1", "QCheckBox", "字节倒序", twips(120, 1080, 1095, 255), "Frame1");
        row("Command3", "dotmold::CommandButton", "清空", twips(360, 1680, 1215, 375));
        row("Check2", "QCheckBox", "生成bin文件", twips(120, 1440, 1335, 375), "Frame1");
        row("Command2", "dotmold::CommandButton", "复制字模", twips(1800, 6600, 1455, 495));
        row("Label3", "QLabel", "状态：", twips(3480, 5400, 1215, 255));
        row("Image1", "QLabel", "", twips(360, 2280, 1335, 975));
    }

    void controlsSitWhereTheTablePutsThem() {
        QFETCH(QString, name);
        QFETCH(QString, kind);
        QFETCH(QString, caption);
        QFETCH(QRect, geometry);
        QFETCH(QString, parent);
        // The byte array behind constData() lives only to the end of this statement. That is
        // enough for the lookup, but the pointer must not be kept.
        QWidget* widget = control(name.toUtf8().constData());
        QCOMPARE(QString::fromUtf8(widget->metaObject()->className()), kind);
        // The fetched column named caption hides the helper function here, hence the qualified
        // call.
        QCOMPARE(::dotmold::caption(*widget), caption);
        QCOMPARE(widget->geometry(), geometry);
        QCOMPARE(widget->parentWidget()->objectName(), parent);
    }

    // Equal minimum and maximum sizes keep the window from being resized, and the flags leave out
    // minimising and maximising while closing stays possible.
    void windowIsFixedWithCaptionAndIcon() {
        QCOMPARE(window_->objectName(), QStringLiteral("Form1"));
        QCOMPARE(window_->windowTitle(), QStringLiteral("字模生成"));
        QCOMPARE(window_->size(), QSize(731, 564));
        QCOMPARE(window_->minimumSize(), QSize(731, 564));
        QCOMPARE(window_->maximumSize(), QSize(731, 564));
        const Qt::WindowFlags flags = window_->windowFlags();
        QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
        QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
        QVERIFY(flags & Qt::WindowCloseButtonHint);
        QVERIFY(flags & Qt::WindowSystemMenuHint);
        const QList<QSize> sizes = window_->windowIcon().availableSizes();
        QVERIFY(sizes.contains(QSize(32, 32)));
        QVERIFY(sizes.contains(QSize(16, 16)));
        // The small icon is the dot-matrix glyph itself: a lit dot on the dark face.
        const QImage small = window_->windowIcon().pixmap(QSize(16, 16)).toImage();
        // The size is checked before the pixels so that the coordinates below address an unscaled
        // 16 by 16 picture.
        QCOMPARE(small.size(), QSize(16, 16));
        QCOMPARE(small.pixelColor(0, 0), QColor(0x0B, 0x2A, 0x12));
        QCOMPARE(small.pixelColor(7, 1), QColor(0x9C, 0xFF, 0x7A));
    }

    // Compares the controls with the workspace behind them, since the two hold the same options
    // separately and must agree before the first click.
    void startsWithTheWorkspaceStartUpState() {
        QVERIFY(control<QRadioButton>("Option1")->isChecked());
        QVERIFY(!control<QRadioButton>("Option2")->isChecked());
        QVERIFY(!control<QCheckBox>("Check1")->isChecked());
        QVERIFY(!control<QCheckBox>("Check2")->isChecked());
        QVERIFY(!text("Text2").isEmpty());
        QCOMPARE(text("Text3"), QByteArray());
        QCOMPARE(text("Text4"), QByteArray());
        QCOMPARE(focused(), QStringLiteral("Command1"));
        QVERIFY(workspace().horizontalScan);
        QVERIFY(!workspace().byteReverse);
        QVERIFY(!workspace().writeBin);
        QCOMPARE(workspace().modeLabel, std::string("横向取模"));
        QCOMPARE(workspace().reverseSuffix, std::string());
        // Goes through all push buttons of the window, including Command4, which lies outside the
        // visible area. The object name is passed on so that a failure tells which button it was.
        for (QPushButton* each : window_->findChildren<QPushButton*>()) {
            QVERIFY2(!each->autoDefault() && !each->isDefault(), qPrintable(each->objectName()));
        }
    }

    void startingKeyPressesCommand1_data() {
        QTest::addColumn<int>("key");
        QTest::newRow("Enter") << int(Qt::Key_Return);
        QTest::newRow("space") << int(Qt::Key_Space);
    }

    // No control is clicked first: the key goes to whatever has the focus at start, which has to
    // be Command1. This relies on setText leaving the focus where it is.
    void startingKeyPressesCommand1() {
        QFETCH(int, key);
        setText("Text2", "中");
        pressKey(Qt::Key(key));
        QVERIFY(
            text("Text3").startsWith("UBYTE code gm0[]={ \r\n/*--  文字:  中  --横向取模  --*/"));
        QVERIFY(WindowMessageBox::shownTexts().isEmpty());
    }

    // QFontInfo reports the family that is really used, whereas font().family() would only repeat
    // the requested name. The pixel sizes follow from points at 96 pixels to the inch: 12 points
    // give 16, 14.25 give 19 and 15.75 give 21.
    void fontsAreTheNamedOnesOrTheirSubstitutes() {
        // WenQuanYi Zen Hei is the last substitute of both, where neither
        // AR PL font is installed.
        const QStringList song = {"宋体", "SimSun", "AR PL UMing CN", "AR PL UMing TW",
                                  "WenQuanYi Zen Hei"};
        const QStringList lishu = {"隶书", "LiSu", "AR PL UKai CN", "AR PL UKai TW",
                                   "WenQuanYi Zen Hei"};
        for (const char* name : {"Text2", "Label1", "Label2"}) {
            QVERIFY2(song.contains(QFontInfo(control(name)->font()).family()), name);
            QCOMPARE(control(name)->font().pixelSize(), 16);
        }
        QVERIFY(lishu.contains(QFontInfo(control("Label4")->font()).family()));
        QVERIFY(lishu.contains(QFontInfo(control("Label5")->font()).family()));
        QCOMPARE(control("Label4")->font().pixelSize(), 19);
        QCOMPARE(control("Label5")->font().pixelSize(), 21);
        // The standard font shows Chinese characters.
        QVERIFY(QFontMetrics(control("Command1")->font()).inFont(QChar(0x5B57)));
        QVERIFY(QFontMetrics(control("Text3")->font()).inFont(QChar(0x6C49)));
    }

    // Guards against a visible change of fonts after start. The first picture is taken with the
    // fonts the constructor chose; then the named fonts are set on the five controls and a second
    // picture must equal it pixel for pixel.
    void firstFrameShowsWhatTheNamedFontsShow() {
        Form1 unshown(directory_->path());
        // grab() draws the window without showing it, so this is the earliest state that can be
        // seen. It must come before the setFont calls below.
        const QImage firstFrame = unshown.grab().toImage();
        const struct {
            const char* control;
            const char* typeface;
            double points;
        } namedFonts[] = {{"Label1", kSongTypeface, 12},
                          {"Label2", kSongTypeface, 12},
                          {"Label4", kLishuTypeface, 14.25},
                          {"Label5", kLishuTypeface, 15.75},
                          {"Text2", kSongTypeface, 12}};
        for (const auto& named : namedFonts) {
            QWidget* control = unshown.findChild<QWidget*>(QString::fromUtf8(named.control));
            QVERIFY(control);
            control->setFont(namedFont(named.typeface, named.points));
        }
        QCOMPARE(firstFrame, unshown.grab().toImage());
    }

    // Text2 changes its font some time after drawing, so the check is repeated while events are
    // processed instead of being made once. family() gives the requested name here, which makes
    // the check independent of the fonts installed.
    void text2GetsTheNamedFontOnceTheFirstFrameIsDrawn() {
        // The box's font then falls back as the named one does for any character typed.
        QTRY_COMPARE(box("Text2")->font().family(), QString::fromUtf8(kSongTypeface));
        QCOMPARE(box("Text2")->font().pixelSize(), 16);
    }

    // The other way to the named font: a change of text brings it at once. The window is never
    // shown and no events are processed between setPlainText and the check, so a delayed switch
    // would fail.
    void text2GetsTheNamedFontWhenItsTextChangesBeforeTheFirstFrame() {
        Form1 unshown(directory_->path());
        auto* text2 = unshown.findChild<QPlainTextEdit*>(QStringLiteral("Text2"));
        // Confirms that the box starts with another family; without this the last check could pass
        // with no switch at all.
        QVERIFY(text2->font().family() != QString::fromUtf8(kSongTypeface));
        text2->setPlainText(QString::fromUtf8("中文"));
        QCOMPARE(text2->font().family(), QString::fromUtf8(kSongTypeface));
    }

    void coloursOfTheStatusBoxAndCredits() {
        QCOMPARE(box("Text4")->palette().color(QPalette::Text), QColor(0, 0, 192));
        for (const char* name : {"Label4", "Label5", "Label6", "Label7"}) {
            QCOMPARE(control(name)->palette().color(QPalette::WindowText), QColor(0, 0, 255));
            QVERIFY(!control<QLabel>(name)->text().isEmpty());
        }
    }

    // Some controls overlap, and the one on top must be the one that takes the mouse. For example,
    // Label3 covers pixel rows 360 to 376 and Text4 starts at row 376, so the point (233, 376)
    // lies in the single row they share.
    void labelsLieBeneathOtherControls() {
        const struct {
            QPoint point;
            const char* above;
        } overlaps[] = {{{125, 60}, "Text2"},     // over Label1
                        {{121, 100}, "Text3"},    // over Label2
                        {{60, 115}, "Command3"},  // over Label2
                        {{233, 376}, "Text4"},    // over Label3
                        {{234, 535}, "Text4"}};   // over Label6
        for (const auto& overlap : overlaps) {
            QWidget* top = window_->childAt(overlap.point);
            QWidget* above = control(overlap.above);
            // childAt returns the innermost widget, which inside a text box can be its viewport,
            // so a descendant of the expected control counts as well.
            QVERIFY2(top == above || above->isAncestorOf(top), overlap.above);
        }
    }

    // The focus starts on Command1, so fourteen presses of Tab make one full round and end there
    // again. Option2 is absent because Tab enters a radio group at its checked option. The three
    // text boxes in a row also show that Tab moves on from them instead of typing a tab character.
    void tabVisitsTheControlsInOrder() {
        const QStringList expected = {"Text2",    "Text3",    "Text4",    "Command4", "Command5",
                                      "Command6", "Command7", "Command8", "Option1",  "Check1",
                                      "Command3", "Check2",   "Command2", "Command1"};
        QStringList visited;
        for (qsizetype i = 0; i < expected.size(); ++i) {
            pressKey(Qt::Key_Tab);
            visited << focused();
        }
        // The whole list is compared after the round, so that one misplaced control does not hide
        // what follows it.
        QCOMPARE(visited, expected);
    }

    // With Option2 checked, Tab stops on it in place of Option1, and the next Tab leaves the group
    // instead of visiting the other option.
    void tabReachesTheSelectedOptionOfTheGroup() {
        QTest::mouseClick(control("Option2"), Qt::LeftButton);
        focusOn("Command8");
        pressKey(Qt::Key_Tab);
        QCOMPARE(focused(), QStringLiteral("Option2"));
        pressKey(Qt::Key_Tab);
        QCOMPARE(focused(), QStringLiteral("Check1"));
    }

    // Command4's top is at 8520 / 15 = 568, below the window height of 564, so the mouse cannot
    // reach it. It must stay enabled and visible in Qt's sense, or Tab would pass over it.
    void command4IsHiddenButPressedFromTheKeyboard() {
        QPushButton* command4 = button("Command4");
        QVERIFY(command4->geometry().top() >= window_->height());
        QVERIFY(!window_->rect().intersects(command4->geometry()));
        QSignalSpy clicks(command4, &QPushButton::clicked);
        setText("Text2", "1");
        // Text4 comes just before Command4 in the tab order, so one Tab is enough.
        focusOn("Text4");
        pressKey(Qt::Key_Tab);
        QCOMPARE(focused(), QStringLiteral("Command4"));
        pressKey(Qt::Key_Space);
        QCOMPARE(clicks.count(), 1);
        QVERIFY(WindowMessageBox::shownTexts().isEmpty());
    }

    // A press empties Text4 before any command runs; a release away from the
    // button, or another mouse button than the left one, runs no command.
    void mouseDownEmptiesTheStatusBox_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("writeBin");
        QTest::addColumn<int>("mouseButton");
        QTest::addColumn<bool>("emptied");
        const int left = Qt::LeftButton, right = Qt::RightButton, middle = Qt::MiddleButton;
        // Command5 and Command7 empty the box only while Check2 is ticked. Command6 empties it in
        // either state, and Command1 and Command8 do not even with Check2 ticked.
        QTest::newRow("Command5 without bin") << "Command5" << false << left << false;
        QTest::newRow("Command5 with bin") << "Command5" << true << left << true;
        QTest::newRow("Command7 without bin") << "Command7" << false << left << false;
        QTest::newRow("Command7 with bin") << "Command7" << true << left << true;
        QTest::newRow("Command7 right with bin") << "Command7" << true << right << true;
        QTest::newRow("Command6 without bin") << "Command6" << false << left << true;
        QTest::newRow("Command6 right") << "Command6" << false << right << true;
        QTest::newRow("Command6 middle") << "Command6" << false << middle << true;
        QTest::newRow("Command1 never") << "Command1" << true << left << false;
        QTest::newRow("Command8 never") << "Command8" << true << left << false;
    }

    void mouseDownEmptiesTheStatusBox() {
        QFETCH(QString, name);
        QFETCH(bool, writeBin);
        QFETCH(int, mouseButton);
        QFETCH(bool, emptied);
        // Check2 is clicked before the status text is set, so that this click cannot affect the
        // contents under test.
        if (writeBin) QTest::mouseClick(control("Check2"), Qt::LeftButton);
        QCOMPARE(workspace().writeBin, writeBin);
        const QByteArray status("earlier status\r\n");
        setText("Text4", status);
        QPushButton* pressed = button(name.toUtf8().constData());
        QSignalSpy clicks(pressed, &QPushButton::clicked);

        QTest::mousePress(pressed, Qt::MouseButton(mouseButton));
        QCOMPARE(text("Text4"), emptied ? QByteArray() : status);
        // The point (-20, -20) is outside the button, so the release cancels the click. What
        // happened to Text4 is then the work of the press alone, and the spy confirms that no
        // command ran.
        QTest::mouseRelease(pressed, Qt::MouseButton(mouseButton), {}, QPoint(-20, -20));
        QCOMPARE(clicks.count(), 0);
        QCOMPARE(text("Text4"), emptied ? QByteArray() : status);
    }

    void leftClickWithoutBinLeavesTheStatusBox_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("Command5") << "Command5";
        QTest::newRow("Command7") << "Command7";
    }

    // Here the click is completed and the command does run. Without bin output neither the press
    // nor the command may touch the earlier status.
    void leftClickWithoutBinLeavesTheStatusBox() {
        QFETCH(QString, name);
        setText("Text4", "earlier status\r\n");
        QSignalSpy clicks(button(name.toUtf8().constData()), &QPushButton::clicked);
        QTest::mouseClick(button(name.toUtf8().constData()), Qt::LeftButton);
        QCOMPARE(clicks.count(), 1);
        QCOMPARE(text("Text4"), QByteArray("earlier status\r\n"));
    }

    // The press empties the box and the click then adds the new report, so a second click gives
    // the same text as the first and not two copies.
    void command6ByMouseShowsOnlyTheLatestPress() {
        setText("Text4", "earlier status\r\n");
        QTest::mouseClick(button("Command6"), Qt::LeftButton);
        const QByteArray onePress = text("Text4");
        QVERIFY(onePress.contains("Hzk16"));
        QVERIFY(!onePress.startsWith("earlier"));
        QTest::mouseClick(button("Command6"), Qt::LeftButton);
        QCOMPARE(text("Text4"), onePress);
    }

    void command6ByKeyboardKeepsEveryPress_data() {
        QTest::addColumn<int>("key");
        QTest::newRow("space") << int(Qt::Key_Space);
        QTest::newRow("Enter") << int(Qt::Key_Return);
    }

    // A key press causes no mouse press, so nothing empties the box and each run adds its report.
    // One click and two keys leave three copies.
    void command6ByKeyboardKeepsEveryPress() {
        QTest::mouseClick(button("Command6"), Qt::LeftButton);
        const QByteArray onePress = text("Text4");
        QVERIFY(onePress.contains("Hzk16"));
        QSignalSpy clicks(button("Command6"), &QPushButton::clicked);
        // The mouse click has left the focus on Command6, which the key presses below depend on.
        QCOMPARE(focused(), QStringLiteral("Command6"));
        QFETCH(int, key);
        pressKey(Qt::Key(key));
        pressKey(Qt::Key(key));
        QCOMPARE(clicks.count(), 2);
        QCOMPARE(text("Text4"), onePress + onePress + onePress);
    }

    void copyPutsTheResultOnTheClipboard_data() {
        QTest::addColumn<QByteArray>("result");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("several lines") << QByteArray("UBYTE a;\r\n0x00,0xFF};\r\n\r\nlast");
    }

    void copyPutsTheResultOnTheClipboard() {
        QFETCH(QByteArray, result);
        // Other text is put on the clipboard first, so that the row with an empty result shows
        // that copying replaces it instead of doing nothing.
        QGuiApplication::clipboard()->setText(QStringLiteral("something else"));
        setText("Text3", result);
        setText("Text4", "status");
        QTest::mouseClick(button("Command2"), Qt::LeftButton);
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        QVERIFY(data->hasText());
        QCOMPARE(data->text().toUtf8(), result);
        QCOMPARE(text("Text3"), result);
        QCOMPARE(text("Text4"), QByteArray("status"));
    }

    // Covers lines that the user typed rather than lines set by the program: the Return key must
    // also come out as CRLF.
    void copyKeepsTypedLinesAsCrLf() {
        QTest::mouseClick(box("Text3")->viewport(), Qt::LeftButton);
        QTest::keyClicks(box("Text3"), QStringLiteral("ab"));
        QTest::keyClick(box("Text3"), Qt::Key_Return);
        QTest::keyClicks(box("Text3"), QStringLiteral("cd"));
        QTest::mouseClick(button("Command2"), Qt::LeftButton);
        QCOMPARE(QGuiApplication::clipboard()->text().toUtf8(), QByteArray("ab\r\ncd"));
    }

    void ctrlCCopiesASelectionWithTheCopyButtonsLineBreaks_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QByteArray>("copied");
        const QByteArray result("UBYTE a;\r\n0x00,0xFF};\r\n\r\nlast");
        // Positions count characters, one for each line break in the box.
        QTest::newRow("the whole result") << "Text3" << result << 0 << 26 << result;
        // Characters 0 to 7 are the first line and 8 is its break; the second line fills 9 to 19
        // and 20 is its break. Positions 7 to 21 therefore take the semicolon, the first break,
        // the whole second line and its break.
        QTest::newRow("across two line breaks")
            << "Text3" << result << 7 << 21 << QByteArray(";\r\n0x00,0xFF};\r\n");
        QTest::newRow("within one line") << "Text3" << result << 9 << 13 << QByteArray("0x00");
        QTest::newRow("the status box")
            << "Text4" << QByteArray("a\r\nb") << 0 << 3 << QByteArray("a\r\nb");
    }

    void ctrlCCopiesASelectionWithTheCopyButtonsLineBreaks() {
        QFETCH(QString, name);
        QFETCH(QByteArray, contents);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QByteArray, copied);
        QGuiApplication::clipboard()->setText(QStringLiteral("something else"));
        setText(name.toUtf8().constData(), contents);
        QPlainTextEdit* edit = box(name.toUtf8().constData());
        edit->setFocus();
        QTextCursor cursor = edit->textCursor();
        cursor.setPosition(from);
        // KeepAnchor leaves the anchor at the first position, so this second move selects the
        // range. The cursor is a copy and has no effect until setTextCursor puts it back.
        cursor.setPosition(to, QTextCursor::KeepAnchor);
        edit->setTextCursor(cursor);
        QTest::keyClick(edit, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text().toUtf8(), copied);
        QCOMPARE(text(name.toUtf8().constData()), contents);
    }

    void clearEmptiesResultAndStatusOnly() {
        const QByteArray input = text("Text2");
        setText("Text3", "result\r\n");
        setText("Text4", "status\r\n");
        QTest::mouseClick(button("Command3"), Qt::LeftButton);
        QCOMPARE(text("Text2"), input);
        QCOMPARE(text("Text3"), QByteArray());
        QCOMPARE(text("Text4"), QByteArray());
    }

    void rejectedInputLeavesEveryBox_data() {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("message");
        // The messages are compared in full, so a change of wording in the program has to be made
        // here too.
        const QString onlyChinese = QString::fromUtf8(kOnlyChineseMessage);
        // 臺 (0xC55F) would take the slot of 疲: GBK, outside GB2312.
        const QString notGb2312 = QString::fromUtf8(
            "字库中没有“臺”的字模（机内码 0xC55F，不是 GB2312 字符：Hzk16 字库只有 GB2312 "
            "的字模）");
        QTest::newRow("a space, single") << QByteArray("中 文") << "Command1" << onlyChinese;
        // The first character is acceptable and the second is not. No array may be written for the
        // good one, as the boxes must stay untouched.
        QTest::newRow("GBK only, single") << QByteArray("中臺") << "Command1" << notGb2312;
        QTest::newRow("GBK only, struct") << QByteArray("臺") << "Command8" << notGb2312;
    }

    void rejectedInputLeavesEveryBox() {
        QFETCH(QByteArray, input);
        QFETCH(QString, button);
        QFETCH(QString, message);
        setText("Text2", input);
        setText("Text3", "result\r\n");
        setText("Text4", "status\r\n");
        // The answer is set beforehand because the message box would otherwise wait for a user in
        // the middle of the click. It is taken back afterwards, so that an answer left unused
        // cannot reach a later box.
        WindowMessageBox::setNextAnswer(QMessageBox::Ok);
        // The column named button hides the driver's method, so the call needs this.
        QTest::mouseClick(this->button(button.toUtf8().constData()), Qt::LeftButton);
        WindowMessageBox::setNextAnswer(QMessageBox::NoButton);  // unused when nothing was shown
        // Comparing with a list of one element also shows that the message appeared exactly once.
        QCOMPARE(WindowMessageBox::shownTexts(), QStringList{message});
        QCOMPARE(text("Text2"), input);
        QCOMPARE(text("Text3"), QByteArray("result\r\n"));
        QCOMPARE(text("Text4"), QByteArray("status\r\n"));
    }

    void messageBoxIsModalWithOneOkButton() {
        setText("Text2", "a");
        bool answered = false;
        // The timer has to be started before the click, since the click does not return while the
        // modal box is open. The box runs its own event loop, and there the timer fires, inspects
        // the box and closes it.
        QTimer::singleShot(0, this, [&] {
            auto* message = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(message);
            QCOMPARE(message->text(), QString::fromUtf8(kOnlyChineseMessage));
            QCOMPARE(message->windowTitle(), QStringLiteral("字模生成"));
            QCOMPARE(message->icon(), QMessageBox::NoIcon);
            QCOMPARE(message->buttons().size(), 1);
            QCOMPARE(message->standardButtons(), QMessageBox::Ok);
            QVERIFY(message->isModal());
            message->button(QMessageBox::Ok)->click();
            answered = true;
        });
        QTest::mouseClick(button("Command1"), Qt::LeftButton);
        // A failed QVERIFY or QCOMPARE inside the lambda leaves only the lambda. This flag is set
        // as its last step and so tells whether it ran to the end.
        QVERIFY(answered);
        QCOMPARE(text("Text3"), QByteArray());
    }

    // The whole road: options clicked, characters typed, Command1, Command2; the
    // clipboard holds byte for byte what dotmold-cli prints for the same clicks.
    void singleArraysReachTheClipboardAsTheCliPrintsThem_data() {
        QTest::addColumn<QStringList>("clicks");
        QTest::addColumn<QStringList>("options");
        QTest::newRow("defaults") << QStringList{} << QStringList{};
        QTest::newRow("vertical") << QStringList{"Option2"} << QStringList{"--vertical"};
        QTest::newRow("byte reverse") << QStringList{"Check1"} << QStringList{"--byte-reverse"};
        QTest::newRow("vertical, byte reverse")
            << QStringList{"Option2", "Check1"} << QStringList{"--vertical", "--byte-reverse"};
        // Two clicks on Check1 bring it back to unticked, so the matching option is the one that
        // turns the reversal off.
        QTest::newRow("reverse ticked and cleared")
            << QStringList{"Check1", "Check1"} << QStringList{"--no-byte-reverse"};
        QTest::newRow("vertical and back")
            << QStringList{"Option2", "Option1"} << QStringList{"--vertical", "--horizontal"};
    }

    void singleArraysReachTheClipboardAsTheCliPrintsThem() {
        QFETCH(QStringList, clicks);
        QFETCH(QStringList, options);
        // Clicks are made in the order of the list, which matters where a later click undoes an
        // earlier one.
        for (const QString& name : clicks) {
            QTest::mouseClick(control(name.toUtf8().constData()), Qt::LeftButton);
        }
        typeIntoText2(QStringLiteral("中文"));
        QTest::mouseClick(button("Command1"), Qt::LeftButton);
        QTest::mouseClick(button("Command2"), Qt::LeftButton);

        int exitCode = -1;
        const QString directory = QString::fromStdString(directory_->path().string());
        // The program reads the same fixture directory as the window, so any difference comes from
        // the path through the window. The exit code starts at -1 so that a value never filled in
        // cannot pass for success.
        const QByteArray expected = testing::runCli(
            QStringList{"--dir", directory} + options + QStringList{"single", "中文"}, &exitCode);
        QCOMPARE(exitCode, 0);
        // Makes sure the expected text holds the array of the second character, so that two empty
        // or cut-off texts cannot count as equal.
        QVERIFY(expected.contains("/*--  文字:  文  --"));
        QCOMPARE(QGuiApplication::clipboard()->text().toUtf8(), expected);
        QVERIFY(WindowMessageBox::shownTexts().isEmpty());
    }

    // The ASCII table holds the raw DEL character; it must survive the box.
    void asciiTableReadsBackAsTheCliPrintsIt() {
        QTest::mouseClick(button("Command7"), Qt::LeftButton);
        int exitCode = -1;
        const QString directory = QString::fromStdString(directory_->path().string());
        const QByteArray expected =
            testing::runCli(QStringList{"--dir", directory, "ascii16"}, &exitCode);
        QCOMPARE(exitCode, 0);
        QCOMPARE(text("Text3"), expected);
        QVERIFY(expected.contains('\x7F'));
        QVERIFY(WindowMessageBox::shownTexts().isEmpty());
    }
};

namespace {
// Nothing here refers to this object by name; constructing it at program start is its whole
// purpose.
const testing::RegisterUiTest<WindowTest> registration;
}

}  // namespace dotmold

#include "window_test.moc"
