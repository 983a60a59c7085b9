/*
 * Checks that Qt's own context menu and file dialog appear in Chinese once the translations are
 * installed. Setup redirects the settings to a temporary directory and installs the translation,
 * so it has to run before both tests. The tests open a window, find the popup among the
 * application's top-level widgets and look for a Chinese character in each text read from it. The
 * save dialog is modal, so a timer callback gathers its texts and the checks follow after it has
 * closed.
 */
#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "ui/qt_translations.h"
#include "ui/workbench/workbench_window.h"
#include "ui_fixture.h"

namespace dotmold {

namespace {

// One character in the range is enough, so a text such as 撤销(&U) passes although its mnemonic is
// Latin; an empty text gives false.
bool hasHanzi(const QString& text) {
    for (QChar c : text) {
        if (c.unicode() >= 0x4E00 && c.unicode() <= 0x9FFF) return true;
    }
    return false;
}

// An open menu is a top-level widget, so the application's list is searched. The result is null
// while none is visible, which lets a caller poll.
QMenu* shownMenu() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* menu = qobject_cast<QMenu*>(widget); menu && menu->isVisible()) return menu;
    }
    return nullptr;
}

QFileDialog* shownFileDialog() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* dialog = qobject_cast<QFileDialog*>(widget); dialog && dialog->isVisible()) {
            return dialog;
        }
    }
    return nullptr;
}

}  // namespace

// Qt's own menus and dialogs in the window's language: the result box's
// context menu and the workbench's save dialog. Run on the offscreen platform
// and, by xvfb_translations_test.sh, on a real X server.
class QtTranslationsTest : public QObject, protected testing::WindowDriver {
    Q_OBJECT

    QTemporaryDir settings_;

  private slots:
    void initTestCase() {
        // Has to come before the QSettings objects it is meant for, because setPath does not
        // affect existing ones.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings_.path());
        QVERIFY2(installQtTranslations(*QCoreApplication::instance()),
                 "qtbase_zh_CN.qm is not installed (qt6-translations-l10n)");
    }

    void theResultBoxsContextMenuIsChinese() {
        directory_ = std::make_unique<testing::TempDir>();
        testing::writeFixtureFonts(directory_->path());
        window_ = std::make_unique<Form1>(directory_->path());
        window_->show();
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
        setText("Text3", QByteArray("0x00"));
        QWidget* viewport = box("Text3")->viewport();
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(20, 20),
                                viewport->mapToGlobal(QPoint(20, 20)));
        QApplication::sendEvent(viewport, &event);
        QMenu* menu = nullptr;
        // The condition assigns menu again on each retry, so the loop below uses the pointer that
        // ended the wait.
        QTRY_VERIFY_WITH_TIMEOUT((menu = shownMenu()) != nullptr, 10000);
        int entries = 0;
        for (QAction* action : menu->actions()) {
            if (action->isSeparator()) continue;
            ++entries;
            QVERIFY2(hasHanzi(action->text()), qPrintable(action->text()));
        }
        // The loop above also passes for a menu without entries; this count does not.
        QVERIFY2(entries >= 7,
                 "undo, redo, cut, copy, paste, delete, select all and the workbench");
        menu->close();
        window_.reset();
    }

    void theWorkbenchsSaveDialogIsChinese() {
        directory_ = std::make_unique<testing::TempDir>();
        testing::writeFixtureFonts(directory_->path());
        QSettings().setValue(QStringLiteral("workbench/patchFile"),
                             QString::fromStdString(directory_->file("fixes.patch")));
        workbench::WorkbenchWindow workbench(directory_->path());
        workbench.show();
        QVERIFY(QTest::qWaitForWindowExposed(&workbench));
        QTRY_VERIFY_WITH_TIMEOUT(!workbench.isBusy(), 20000);
        QStringList seen;
        bool answered = false;
        // The dialog is modal: it is read and closed from the event loop it runs.
        std::function<void()> answer = [&] {
            QFileDialog* dialog = shownFileDialog();
            if (!dialog) {
                // The dialog is not up yet, so try again in 20 ms. The callback holds the test's
                // locals by reference, itself included, so they must live until it has answered.
                QTimer::singleShot(20, answer);
                return;
            }
            for (const char* name : {"lookInLabel", "fileNameLabel", "fileTypeLabel"}) {
                if (auto* label = dialog->findChild<QLabel*>(QString::fromUtf8(name))) {
                    seen << label->text();
                }
            }
            if (auto* buttons = dialog->findChild<QDialogButtonBox*>()) {
                for (QAbstractButton* button : buttons->buttons()) seen << button->text();
            }
            answered = true;
            dialog->reject();
        };
        // Queued before the click, because the click does not return while the modal dialog runs
        // its event loop.
        QTimer::singleShot(0, answer);
        QTest::mouseClick(workbench.findChild<QPushButton*>(QStringLiteral("saveCButton")),
                          Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(answered, 10000);
        // Three labels and two buttons make five. A dialog lacking these child widgets leaves the
        // list short, and the loop below would then prove little.
        QVERIFY2(seen.size() >= 5, qPrintable(seen.join(QStringLiteral(" | "))));
        for (const QString& shown : seen) QVERIFY2(hasHanzi(shown), qPrintable(shown));
    }
};

namespace {
// The constructor adds the class to uiTests() before main runs, and main runs what it finds there.
const testing::RegisterUiTest<QtTranslationsTest> registration;
}

}  // namespace dotmold

#include "qt_translations_test.moc"
