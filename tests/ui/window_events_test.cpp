/*
 * Drives the main window with simulated mouse and keyboard input and checks the workspace, the
 * text boxes and the focus afterwards. Before each test, init writes fresh font files and opens a
 * new window on them, so ticked options and box contents do not carry over. Several tests rest on
 * the difference between a mouse press, which empties a box for some buttons, and a click, which
 * runs the command; a key press causes the click alone. Expected tables and status lines are built
 * by helpers that assume the start-up settings.
 */
#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTextBlock>
#include <QTextLayout>
#include <QtTest>
#include <memory>

#include "generators/workspace.h"
#include "ui/main_window.h"
#include "ui/message_box.h"
#include "ui/text_box_adapter.h"
#include "ui_fixture.h"

namespace dotmold {

namespace {

// The status lines of an ASCII table with the start-up settings and writeBin.
QByteArray statusLines(const std::filesystem::path& directory, const char* base) {
    // The mode label is part of the file name: base ASCII_8x12 gives ASCII_8x12横向取模.bin. Both
    // lines end in a break, so the result can follow earlier status text directly.
    return QByteArray::fromStdString("已创建文件：" + directory.string() + "/" + base +
                                     "横向取模.bin\r\n地址计算：字模地址 = ASC码 - 0x20\r\n");
}

// The 8x16 table of an all-zero font with the start-up settings.
QByteArray zeroTable16() {
    // Codes 0x20 to 0x7F make 96 lines of 16 bytes, the last one naming the DEL character itself.
    // The closing "};" has no line break, which matters to text appended after it.
    QByteArray table = "UBYTE code ASC_MSK[96*16]={ \r\n/*--  8x16横向取模，显示为8x16    --*/\r\n";
    for (int code = 0x20; code <= 0x7F; ++code) {
        for (int i = 0; i < 16; ++i) table += "0x00,";
        table += "// '";
        table += char(code);
        table += "'\r\n";
    }
    return table + "};";
}

}  // namespace

// Keyboard and mouse presses as the window receives them, the option controls,
// and the text boxes' keys.
class WindowEventsTest : public QObject, protected testing::WindowDriver {
    Q_OBJECT

  private:
    // The click toggles, so this expects the box to be unticked, as in a new window. A failed
    // QVERIFY returns from this helper only; the calling test goes on.
    void tickWriteBin() {
        QTest::mouseClick(control("Check2"), Qt::LeftButton);
        QVERIFY(workspace().writeBin);
    }

  private slots:
    void init() {
        // The list of shown messages is not tied to one window, so texts from an earlier test
        // would break the isEmpty() checks.
        WindowMessageBox::clearShownTexts();
        directory_ = std::make_unique<testing::TempDir>();
        testing::writeFixtureFonts(directory_->path());
        // Replaces the fixture's patterned font with zeros of the same size, which is what
        // zeroTable16() expects.
        testing::writeFile(directory_->file("GBASCII_8x16.fnb"), testing::Bytes(1'536, 0));
        // Glyph 3 of the numbered file: the top-left pixel, row 4 column 3 and
        // the bottom-right pixel.
        testing::Bytes numbered(1'232, 0);
        // A glyph takes 16 bytes, one per row, so glyph 3 starts at 3 * 16 = 48. The highest bit
        // is the leftmost pixel, which puts 0x10 in column 3.
        numbered[48 + 0] = 0x80;
        numbered[48 + 4] = 0x10;
        numbered[48 + 15] = 0x01;
        testing::writeFile(directory_->file("My_asc.fnb"), numbered);
        window_ = std::make_unique<Form1>(directory_->path());
        window_->show();
        window_->activateWindow();
        // Key presses go to the application's focus widget, so the window has to be active before
        // a test sends one.
        QVERIFY(QTest::qWaitForWindowActive(window_.get()));
    }

    void cleanup() {
        // The window goes first, while the directory it was opened on still exists.
        window_.reset();
        directory_.reset();
    }

    void remainingControlsSitWhereTheTablePutsThem_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QRect>("geometry");
        // Twips divided by 15 by hand.
        QTest::newRow("Text2") << "Text2"
                               << "QPlainTextEdit" << QRect(120, 24, 609, 57);
        QTest::newRow("Label4") << "Label4"
                                << "QLabel" << QRect(32, 504, 161, 17);
        QTest::newRow("Label5") << "Label5"
                                << "QLabel" << QRect(32, 480, 185, 25);
        QTest::newRow("Label6") << "Label6"
                                << "QLabel" << QRect(32, 528, 209, 17);
        QTest::newRow("Label7") << "Label7"
                                << "QLabel" << QRect(32, 544, 209, 17);
    }

    void remainingControlsSitWhereTheTablePutsThem() {
        QFETCH(QString, name);
        QFETCH(QString, kind);
        QFETCH(QRect, geometry);
        QWidget* widget = control(name.toUtf8().constData());
        // className() gives the exact class, so a subclass with its own Q_OBJECT would not match.
        QCOMPARE(QString::fromUtf8(widget->metaObject()->className()), kind);
        QCOMPARE(widget->geometry(), geometry);
        // A widget's geometry is relative to its parent, so the expected positions hold only for
        // direct children of the window.
        QCOMPARE(widget->parentWidget(), window_.get());
    }

    void onlyButtonsBoxesAndOptionsTakeTheFocus() {
        for (const char* name : {"Label1", "Label2", "Label3", "Label4", "Label5", "Label6",
                                 "Label7", "Image1", "Frame1"}) {
            QVERIFY2(control(name)->focusPolicy() == Qt::NoFocus, name);
        }
        for (const char* name :
             {"Command1", "Command2", "Command3", "Command4", "Command5", "Command6", "Command7",
              "Command8", "Text2", "Text3", "Text4", "Option1", "Option2", "Check1", "Check2"}) {
            // Tests the Tab bit alone, so policies that also accept clicks or the wheel pass.
            QVERIFY2(control(name)->focusPolicy() & Qt::TabFocus, name);
        }
    }

    void optionControlsSetTheWorkspace() {
        // Option2 comes first so that the later click on Option1 is a real change and not a click
        // on the option already chosen.
        QTest::mouseClick(control("Option2"), Qt::LeftButton);
        QVERIFY(!workspace().horizontalScan);
        QCOMPARE(workspace().modeLabel, std::string("纵向取模"));
        QVERIFY(!control<QRadioButton>("Option1")->isChecked());
        QTest::mouseClick(control("Option1"), Qt::LeftButton);
        QVERIFY(workspace().horizontalScan);
        QCOMPARE(workspace().modeLabel, std::string("横向取模"));

        QTest::mouseClick(control("Check1"), Qt::LeftButton);
        QVERIFY(workspace().byteReverse);
        QCOMPARE(workspace().reverseSuffix, std::string("_字节倒序"));
        QTest::mouseClick(control("Check1"), Qt::LeftButton);
        QVERIFY(!workspace().byteReverse);
        // Without reversal the suffix is a single space, not an empty string.
        QCOMPARE(workspace().reverseSuffix, std::string(" "));

        tickWriteBin();
        QTest::mouseClick(control("Check2"), Qt::LeftButton);
        QVERIFY(!workspace().writeBin);
    }

    // MouseDown empties Text4 before Click runs the command.
    void asciiMouseClickWithBinShowsOnlyItsStatusLines_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("base");
        QTest::newRow("Command5") << "Command5"
                                  << "ASCII_8x12";
        QTest::newRow("Command7") << "Command7"
                                  << "ASCII_8x16";
    }

    void asciiMouseClickWithBinShowsOnlyItsStatusLines() {
        QFETCH(QString, name);
        QFETCH(QString, base);
        tickWriteBin();
        setText("Text4", "earlier status\r\n");
        // A full click is a press followed by a release: the press removes the earlier status and
        // the click then writes the new lines.
        QTest::mouseClick(button(name.toUtf8().constData()), Qt::LeftButton);
        QCOMPARE(text("Text4"), statusLines(directory_->path(), base.toUtf8().constData()));
        QVERIFY(WindowMessageBox::shownTexts().isEmpty());
    }

    // A key press is a Click alone: the status box keeps what it held.
    void asciiKeyPressWithBinKeepsEarlierStatus_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("base");
        QTest::addColumn<int>("key");
        QTest::newRow("Command5 space") << "Command5"
                                        << "ASCII_8x12" << int(Qt::Key_Space);
        QTest::newRow("Command5 Enter") << "Command5"
                                        << "ASCII_8x12" << int(Qt::Key_Return);
        QTest::newRow("Command7 space") << "Command7"
                                        << "ASCII_8x16" << int(Qt::Key_Space);
        QTest::newRow("Command7 keypad Enter") << "Command7"
                                               << "ASCII_8x16" << int(Qt::Key_Enter);
    }

    void asciiKeyPressWithBinKeepsEarlierStatus() {
        QFETCH(QString, name);
        QFETCH(QString, base);
        QFETCH(int, key);
        tickWriteBin();
        setText("Text4", "earlier status\r\n");
        // pressKey names no widget, so the key reaches whichever control has the focus.
        focusOn(name.toUtf8().constData());
        // Qt reports the keypad's Enter as Key_Enter with the keypad modifier, and the main Return
        // key as Key_Return without it.
        const Qt::KeyboardModifiers modifiers =
            key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier;
        pressKey(Qt::Key(key), modifiers);
        QCOMPARE(text("Text4"),
                 "earlier status\r\n" + statusLines(directory_->path(), base.toUtf8().constData()));
    }

    void mouseDownIgnoresModifierKeys_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("mouseButton");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("Command6 ctrl left")
            << "Command6" << int(Qt::LeftButton) << int(Qt::ControlModifier);
        QTest::newRow("Command5 shift middle")
            << "Command5" << int(Qt::MiddleButton) << int(Qt::ShiftModifier);
        QTest::newRow("Command7 alt right")
            << "Command7" << int(Qt::RightButton) << int(Qt::AltModifier);
    }

    void mouseDownIgnoresModifierKeys() {
        QFETCH(QString, name);
        QFETCH(int, mouseButton);
        QFETCH(int, modifiers);
        tickWriteBin();
        setText("Text4", "earlier status\r\n");
        QPushButton* pressed = button(name.toUtf8().constData());
        QSignalSpy clicks(pressed, &QPushButton::clicked);
        QTest::mousePress(pressed, Qt::MouseButton(mouseButton), Qt::KeyboardModifiers(modifiers));
        // Checked between press and release, so the emptying is the work of the press alone.
        QCOMPARE(text("Text4"), QByteArray());
        // Letting go outside the button cancels the click, so the command does not run; the spy
        // confirms it.
        QTest::mouseRelease(pressed, Qt::MouseButton(mouseButton), Qt::KeyboardModifiers(modifiers),
                            QPoint(-20, -20));
        QCOMPARE(clicks.count(), 0);
    }

    // Only Command5, Command6 and Command7 act on a mouse press.
    void otherButtonsIgnoreTheMousePress() {
        // writeBin is on here as in the tests where a press empties Text4, so the buttons are
        // compared under the same setting.
        tickWriteBin();
        setText("Text3", "result\r\n");
        setText("Text4", "earlier status\r\n");
        for (const char* name : {"Command2", "Command3", "Command4"}) {
            for (Qt::MouseButton mouseButton : {Qt::LeftButton, Qt::RightButton}) {
                QTest::mousePress(button(name), mouseButton);
                // Released outside the button, so that no command runs and changes the boxes
                // itself.
                QTest::mouseRelease(button(name), mouseButton, {}, QPoint(-20, -20));
                QCOMPARE(text("Text3"), QByteArray("result\r\n"));
                QCOMPARE(text("Text4"), QByteArray("earlier status\r\n"));
            }
        }
    }

    // Command4 has no MouseDown action: even with writeBin its blocks follow
    // what the boxes hold, and after a table the first one continues "};".
    void command4AppendsAfterTheTable_data() {
        QTest::addColumn<int>("key");
        QTest::newRow("space") << int(Qt::Key_Space);
        QTest::newRow("Enter") << int(Qt::Key_Return);
    }

    void command4AppendsAfterTheTable() {
        QFETCH(int, key);
        // The table is made before writeBin is ticked. The mouse press of this click can empty
        // boxes, so the earlier status is set after it.
        QTest::mouseClick(button("Command7"), Qt::LeftButton);
        QCOMPARE(text("Text3"), zeroTable16());
        tickWriteBin();
        setText("Text4", "earlier status\r\n");
        setText("Text2", "3");
        // Reaches Command4 by Tab from Text4, which checks the tab order and involves no mouse
        // press.
        focusOn("Text4");
        pressKey(Qt::Key_Tab);
        QCOMPARE(focused(), QStringLiteral("Command4"));
        pressKey(Qt::Key(key));
        const QByteArray head = "UBYTE code gm1[]={ \r\n/*--  文字:  3  --*/\r\n";
        // Text3 scans by columns, the top pixel in the lowest bit, the upper eight rows before the
        // lower eight. Row 0 of column 0 gives 0x1 in byte 0, row 4 of column 3 gives 0x10 in byte
        // 3, and row 15 of column 7 gives 0x80 in byte 8 + 7 = 15.
        QCOMPARE(text("Text3"),
                 zeroTable16() + head +
                     "0x1,0x0,0x0,0x10,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x80};\r\n");
        // Text4 holds the glyph's bytes in file order, one per row: 0x80 in row 0, 0x10 in row 4
        // and 0x1 in row 15.
        QCOMPARE(text("Text4"),
                 "earlier status\r\n" + head +
                     "0x80,0x0,0x0,0x0,0x10,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x1};\r\n");
        QCOMPARE(text("Text2"), QByteArray("3"));
        QVERIFY(WindowMessageBox::shownTexts().isEmpty());
    }

    void enterBreaksTheLineAndTabMovesOn_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("next");
        QTest::newRow("Text2") << "Text2"
                               << "Text3";
        QTest::newRow("Text3") << "Text3"
                               << "Text4";
        QTest::newRow("Text4") << "Text4"
                               << "Command4";
    }

    void enterBreaksTheLineAndTabMovesOn() {
        QFETCH(QString, name);
        QFETCH(QString, next);
        const QByteArray boxName = name.toUtf8();
        setText(boxName.constData(), "");
        focusOn(boxName.constData());
        QTest::keyClicks(box(boxName.constData()), QStringLiteral("12"));
        pressKey(Qt::Key_Return);
        QTest::keyClicks(box(boxName.constData()), QStringLiteral("34"));
        pressKey(Qt::Key_Tab);
        QCOMPARE(focused(), next);
        // The text is compared after Tab and again after the way back, so a tab character inserted
        // by either key would show.
        QCOMPARE(text(boxName.constData()), QByteArray("12\r\n34"));
        pressKey(Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(focused(), name);
        QCOMPARE(text(boxName.constData()), QByteArray("12\r\n34"));
    }

    void longLinesWrapAtTheRightEdge() {
        for (const char* name : {"Text2", "Text3", "Text4"}) {
            QPlainTextEdit* edit = box(name);
            QVERIFY2(!edit->isReadOnly(), name);
            replaceBox(*edit, std::string(400, 'x'));
            // Lets pending layout and scroll bar updates happen before they are measured.
            QApplication::processEvents();
            // The 400 characters form one block, so more than one layout line can come only from
            // wrapping.
            QTextLayout* layout = edit->document()->firstBlock().layout();
            QVERIFY2(layout && layout->lineCount() > 1, name);
            QVERIFY2(edit->verticalScrollBar()->isVisible(), name);
            QVERIFY2(!edit->horizontalScrollBar()->isVisible(), name);
            // Wrapping is display only: reading back must give one line without breaks.
            QCOMPARE(text(name), QByteArray(400, 'x'));
        }
    }
};

namespace {
// Only a factory is stored at this point; main creates the test object after the QApplication
// exists.
const testing::RegisterUiTest<WindowEventsTest> registration;
}

}  // namespace dotmold

#include "window_events_test.moc"
