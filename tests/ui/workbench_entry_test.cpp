/*
 * Checks the way from the result box's context menu to the workbench: the workbench must take over
 * the text, the font and the bit order that belong to the result on show. Each test builds its own
 * directory and window, makes a result or sets options, sends a context menu event to Text3 and
 * triggers the menu's last entry. It then waits until the workbench is shown and idle before
 * reading its controls and bytes. The two helpers find the menu and the workbench among the
 * application's top-level widgets, since the tests get no pointer to either.
 */
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include "ui/workbench/workbench_entry.h"
#include "ui/workbench/workbench_window.h"
#include "ui_fixture.h"

namespace dotmold {

namespace {

// Returns null while no menu is visible, which lets callers poll it. Hidden menus are passed over
// because one may still exist after closing.
QMenu* shownMenu() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* menu = qobject_cast<QMenu*>(widget); menu && menu->isVisible()) return menu;
    }
    return nullptr;
}

// Only a visible window counts, so after close() this gives null even if the object has not been
// deleted yet.
workbench::WorkbenchWindow* shownWorkbench() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* found = qobject_cast<workbench::WorkbenchWindow*>(widget);
        if (found && found->isVisible()) return found;
    }
    return nullptr;
}

}  // namespace

// The one change to the first window: Text3's context menu opens the workbench.
class WorkbenchEntryTest : public QObject, protected testing::WindowDriver {
    Q_OBJECT

    QTemporaryDir settings_;

  private slots:
    // Sends the settings to a temporary directory, so that the tests neither read nor change the
    // user's own. QSettings::setPath affects only objects made after the call, hence its place
    // before all tests.
    void initTestCase() {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings_.path());
    }

    void theResultBoxsMenuOpensTheWorkbenchWithTheTextAndOptions() {
        directory_ = std::make_unique<testing::TempDir>();
        testing::writeFixtureFonts(directory_->path());
        // The patch file is directed into this test's directory before the window exists, so that
        // corrections saved elsewhere cannot alter the glyphs compared below.
        QSettings().setValue(QStringLiteral("workbench/patchFile"),
                             QString::fromStdString(directory_->file("fixes.patch")));
        window_ = std::make_unique<Form1>(directory_->path());
        window_->show();
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
        setText("Text2", QByteArray("中文"));
        // 纵向取模 with 字节倒序: the single-character arrays come out in column-msb.
        QTest::mouseClick(control<QRadioButton>("Option2"), Qt::LeftButton);
        QTest::mouseClick(control<QCheckBox>("Check1"), Qt::LeftButton);

        QWidget* viewport = box("Text3")->viewport();
        // The event is built by hand with both the local and the global position and goes to the
        // viewport, where a real right click would arrive. sendEvent returns only after handling,
        // so the menu has to open without blocking.
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(20, 20),
                                viewport->mapToGlobal(QPoint(20, 20)));
        QApplication::sendEvent(viewport, &event);
        QMenu* menu = nullptr;
        // The assignment inside the condition is repeated on each try, so the pointer is set as
        // soon as the menu appears.
        QTRY_VERIFY((menu = shownMenu()) != nullptr);
        QAction* open = menu->findChild<QAction*>(QStringLiteral("openInWorkbench"));
        QVERIFY(open);
        QCOMPARE(open->text(), QString::fromUtf8("在工作台中打开…"));
        QCOMPARE(menu->actions().last(), open);
        QVERIFY2(menu->actions().size() > 2, "the standard entries stay");
        // The action is a child of the menu, so it is triggered before the menu is closed and may
        // go away.
        open->trigger();
        menu->close();

        workbench::WorkbenchWindow* workbench = nullptr;
        QTRY_VERIFY((workbench = shownWorkbench()) != nullptr);
        // The result is complete only when the workbench is no longer busy. The longer limit of 20
        // seconds leaves time for that work on a slow machine.
        QTRY_VERIFY_WITH_TIMEOUT(!workbench->isBusy(), 20000);
        QCOMPARE(workbench->findChild<QPlainTextEdit*>(QStringLiteral("textInput"))->toPlainText(),
                 QString::fromUtf8("中文"));
        QCOMPARE(workbench->findChild<QLineEdit*>(QStringLiteral("fontChoice"))->text(),
                 QString::fromStdString(directory_->file("Hzk16.fnb")));
        QCOMPARE(workbench->findChild<QLabel*>(QStringLiteral("layoutName"))->text(),
                 QStringLiteral("pages-msb"));
        // 中's column 8, rows 0..7 ".#######" with bit 7 the top row: 0x7F.
        QCOMPARE(int(workbench->result().glyphs.at(0).bytes.at(8)), 0x7F);
        // The bytes are those Command1 writes for the same options.
        QTest::mouseClick(button("Command1"), Qt::LeftButton);
        const QByteArray pressed = text("Text3");
        // This is a reference into the workbench's result, so it must be used before the workbench
        // is closed.
        const std::vector<std::uint8_t>& image = workbench->result().image;
        QByteArray fromWorkbench;
        for (std::uint8_t byte : image) {
            // Every byte becomes four characters, with a leading zero where needed: 15 gives 0x0F.
            // Without the padding the text could not match the literals cut from the box.
            fromWorkbench += "0x" + QByteArray::number(byte, 16).toUpper().rightJustified(2, '0');
        }
        QByteArray literals;
        // Collects the 0x literals and skips comments, braces and commas, so that only the byte
        // values and their order are compared.
        for (qsizetype at = pressed.indexOf("0x"); at >= 0; at = pressed.indexOf("0x", at + 2)) {
            literals += pressed.mid(at, 4);
        }
        QCOMPARE(literals, fromWorkbench);
        workbench->close();
        QTRY_VERIFY(shownWorkbench() == nullptr);
        window_.reset();
    }

    // Each press writes its own order (glyph_orders.h's table); the workbench
    // opened after it shows that order and the press's bytes of 中.
    void theWorkbenchTakesTheOrderOfThePressThatWroteTheResult_data() {
        QTest::addColumn<QString>("press");
        QTest::addColumn<bool>("vertical");
        QTest::addColumn<bool>("reversed");
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QByteArray>("input");
        // The same options mean different orders for different commands: vertical with reversal is
        // pages-msb for Command1 but pages-lsb for Command8, which gives pages-msb without
        // reversal.
        QTest::newRow("single vertical reversed")
            << "Command1" << true << true << "pages-msb" << QByteArray("中");
        QTest::newRow("struct vertical reversed")
            << "Command8" << true << true << "pages-lsb" << QByteArray("中");
        QTest::newRow("struct vertical")
            << "Command8" << true << false << "pages-msb" << QByteArray("中");
        QTest::newRow("struct horizontal reversed")
            << "Command8" << false << true << "rows-lsb" << QByteArray("中");
        QTest::newRow("ascii 8x16 vertical reversed")
            << "Command7" << true << true << "pages-lsb" << QByteArray("中");
        QTest::newRow("ascii 8x12 vertical")
            << "Command5" << true << false << "pages-msb" << QByteArray("中");
        // Command4's order does not follow the options: the row selects horizontal and still
        // expects pages-lsb.
        QTest::newRow("numbered, whatever the options")
            << "Command4" << false << true << "pages-lsb" << QByteArray("3");
    }

    void theWorkbenchTakesTheOrderOfThePressThatWroteTheResult() {
        QFETCH(QString, press);
        QFETCH(bool, vertical);
        QFETCH(bool, reversed);
        QFETCH(QString, layout);
        QFETCH(QByteArray, input);
        directory_ = std::make_unique<testing::TempDir>();
        testing::writeFixtureFonts(directory_->path());
        QSettings().setValue(QStringLiteral("workbench/patchFile"),
                             QString::fromStdString(directory_->file("fixes.patch")));
        window_ = std::make_unique<Form1>(directory_->path());
        window_->show();
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
        setText("Text2", input);
        QTest::mouseClick(control<QRadioButton>(vertical ? "Option2" : "Option1"), Qt::LeftButton);
        if (reversed) QTest::mouseClick(control<QCheckBox>("Check1"), Qt::LeftButton);
        QTest::mouseClick(button(press.toUtf8().constData()), Qt::LeftButton);
        // The press must have written a result before Check1 is toggled below. That toggle makes
        // the live option differ from the one used, so a workbench that read the current options
        // would show the wrong order or bytes.
        QVERIFY(!text("Text3").isEmpty());
        // Options changed after the press do not change what the result box holds.
        QTest::mouseClick(control<QCheckBox>("Check1"), Qt::LeftButton);

        QWidget* viewport = box("Text3")->viewport();
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(20, 20),
                                viewport->mapToGlobal(QPoint(20, 20)));
        QApplication::sendEvent(viewport, &event);
        QMenu* menu = nullptr;
        QTRY_VERIFY((menu = shownMenu()) != nullptr);
        QAction* open = menu->findChild<QAction*>(QStringLiteral("openInWorkbench"));
        QVERIFY(open);
        open->trigger();
        menu->close();
        workbench::WorkbenchWindow* workbench = nullptr;
        QTRY_VERIFY((workbench = shownWorkbench()) != nullptr);
        QTRY_VERIFY_WITH_TIMEOUT(!workbench->isBusy(), 20000);
        QCOMPARE(workbench->findChild<QLabel*>(QStringLiteral("layoutName"))->text(), layout);
        // Only these two presses write the array of the typed character, so only their rows
        // compare bytes; the others check the layout name.
        if (press == QStringLiteral("Command1") || press == QStringLiteral("Command8")) {
            // The 32 bytes of 中 stand in the result box as the workbench has them.
            QByteArray zhong;
            for (std::uint8_t byte : workbench->result().glyphs.at(0).bytes) {
                zhong += "0x" + QByteArray::number(byte, 16).toUpper().rightJustified(2, '0');
            }
            QByteArray literals;
            const QByteArray pressed = text("Text3");
            for (qsizetype at = pressed.indexOf("0x"); at >= 0;
                 at = pressed.indexOf("0x", at + 2)) {
                literals += pressed.mid(at, 4);
            }
            // The glyph's literals must stand in the box as one unbroken run, 32 times four
            // characters. A search is used instead of equality so that other literals around them
            // do no harm.
            QVERIFY2(literals.contains(zhong), literals.constData());
        }
        workbench->close();
        QTRY_VERIFY(shownWorkbench() == nullptr);
        // The window is released here, before the next row replaces its directory.
        window_.reset();
    }
};

namespace {
const testing::RegisterUiTest<WorkbenchEntryTest> registration;
}

}  // namespace dotmold

#include "workbench_entry_test.moc"
