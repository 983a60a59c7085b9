/*
 * Checks the conversion between a text box and the byte strings the program works with: UTF-8 text
 * whose line breaks are CR LF, whatever the box holds inside. Text goes in through replaceBox,
 * appendText or simulated typing and is read back for comparison. The last tests cover the box
 * settings and the mapping from Box values to the three widgets.
 */
#include <QPlainTextEdit>
#include <QtTest>

#include "ui/text_box_adapter.h"
#include "ui_fixture.h"

namespace dotmold {

namespace {

QByteArray bytes(const std::string& text) { return QByteArray::fromStdString(text); }

}  // namespace

class TextBoxAdapterTest : public QObject {
    Q_OBJECT

  private slots:
    void replacedTextReadsBackUnchanged_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("one line without break") << QByteArray("UBYTE code gm0[]={ ");
        QTest::newRow("lines and a final break") << QByteArray("a\r\nb\r\n");
        QTest::newRow("last line without break") << QByteArray("a\r\n\r\nlast");
        QTest::newRow("only breaks") << QByteArray("\r\n\r\n");
        QTest::newRow("DEL of an ASCII table") << QByteArray("/*-- \x7F --*/\r\n0x00,\r\n");
        QTest::newRow("Chinese and double spaces")
            << QByteArray("/*--  文字:  中  --横向取模  --*/\r\n");
        // U+00A0 must survive, although QPlainTextEdit::toPlainText() turns it into an ordinary
        // space. The literal is split because \xA0c would be read as one hex escape.
        QTest::newRow("tab and no-break space") << QByteArray(
            "a\tb\xC2\xA0"
            "c");
    }

    void replacedTextReadsBackUnchanged() {
        QFETCH(QByteArray, text);
        QPlainTextEdit box;
        replaceBox(box, text.toStdString());
        QCOMPARE(bytes(readBox(box)), text);
    }

    // A lone LF gains a CR, while an existing CR LF stays a single break.
    void everyLineBreakReadsAsCrLf() {
        QPlainTextEdit box;
        replaceBox(box, "one\ntwo\r\nthree");
        QCOMPARE(bytes(readBox(box)), QByteArray("one\r\ntwo\r\nthree"));
    }

    // Return starts a new block, but Shift+Return puts a line separator inside the current one.
    // Both, like the keypad's Enter, must read as CR LF. The Chinese text is committed as by an
    // input method, since it has no keys to click.
    void typedLineBreaksReadAsCrLf() {
        QPlainTextEdit box;
        configureTextBox(box);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        testing::typeText(&box, QStringLiteral("中文"));
        QTest::keyClick(&box, Qt::Key_Return);
        QTest::keyClicks(&box, QStringLiteral("ab"));
        QTest::keyClick(&box, Qt::Key_Return, Qt::ShiftModifier);
        QTest::keyClicks(&box, QStringLiteral("c"));
        QTest::keyClick(&box, Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(bytes(readBox(box)), QByteArray("中文\r\nab\r\nc\r\n"));
    }

    void boxesWrapWithOnlyAVerticalScrollBar() {
        QPlainTextEdit box;
        configureTextBox(box);
        QCOMPARE(box.lineWrapMode(), QPlainTextEdit::WidgetWidth);
        QCOMPARE(box.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QCOMPARE(box.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        // Tab leaves the box instead of inserting a tab character.
        QVERIFY(box.tabChangesFocus());
        QVERIFY(!box.isReadOnly());
    }

    void windowBoxesReachTheirOwnBox() {
        QPlainTextEdit text2, text3, text4;
        WindowTextBoxes boxes(text2, text3, text4);
        boxes.replaceText(Box::Result, "three");
        boxes.replaceText(Box::Status, "four");
        appendText(boxes, Box::Status, "\r\nmore");
        // Text2 was not written to, so it shows that the other two writes did not stray.
        QCOMPARE(bytes(boxes.readText(Box::Input)), QByteArray());
        QCOMPARE(text3.toPlainText(), QStringLiteral("three"));
        QCOMPARE(bytes(boxes.readText(Box::Status)), QByteArray("four\r\nmore"));
    }
};

namespace {
const testing::RegisterUiTest<TextBoxAdapterTest> registration;
}

}  // namespace dotmold

#include "text_box_adapter_test.moc"
