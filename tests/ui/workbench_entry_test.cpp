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

QMenu* shownMenu() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* menu = qobject_cast<QMenu*>(widget); menu && menu->isVisible()) return menu;
    }
    return nullptr;
}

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
    void initTestCase() {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings_.path());
    }

    void theResultBoxsMenuOpensTheWorkbenchWithTheTextAndOptions() {
        directory_ = std::make_unique<testing::TempDir>();
        testing::writeFixtureFonts(directory_->path());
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
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(20, 20),
                                viewport->mapToGlobal(QPoint(20, 20)));
        QApplication::sendEvent(viewport, &event);
        QMenu* menu = nullptr;
        QTRY_VERIFY((menu = shownMenu()) != nullptr);
        QAction* open = menu->findChild<QAction*>(QStringLiteral("openInWorkbench"));
        QVERIFY(open);
        QCOMPARE(open->text(), QString::fromUtf8("在工作台中打开…"));
        QCOMPARE(menu->actions().last(), open);
        QVERIFY2(menu->actions().size() > 2, "the standard entries stay");
        open->trigger();
        menu->close();

        workbench::WorkbenchWindow* workbench = nullptr;
        QTRY_VERIFY((workbench = shownWorkbench()) != nullptr);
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
        const std::vector<std::uint8_t>& image = workbench->result().image;
        QByteArray fromWorkbench;
        for (std::uint8_t byte : image) {
            fromWorkbench += "0x" + QByteArray::number(byte, 16).toUpper().rightJustified(2, '0');
        }
        QByteArray literals;
        for (qsizetype at = pressed.indexOf("0x"); at >= 0; at = pressed.indexOf("0x", at + 2)) {
            literals += pressed.mid(at, 4);
        }
        QCOMPARE(literals, fromWorkbench);
        workbench->close();
        QTRY_VERIFY(shownWorkbench() == nullptr);
        window_.reset();
    }
};

namespace {
const testing::RegisterUiTest<WorkbenchEntryTest> registration;
}

}  // namespace dotmold

#include "workbench_entry_test.moc"
