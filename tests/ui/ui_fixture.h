#pragma once

#include <QApplication>
#include <QByteArray>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringList>
#include <QtTest>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/fixture_fonts.h"
#include "ui/main_window.h"
#include "ui/text_box_adapter.h"

class QObject;
class QWidget;
class QString;

namespace dotmold::testing {

// The Qt Test classes of this executable, each run by the test main.
using TestFactory = std::function<std::unique_ptr<QObject>()>;
std::vector<TestFactory>& uiTests();

template <typename Test>
struct RegisterUiTest {
    RegisterUiTest() {
        uiTests().push_back([] { return std::make_unique<Test>(); });
    }
};

// The glyphs of the fixture font, drawn by hand.
Drawing zhongDrawing();  // 中
Drawing wenDrawing();    // 文

// An application directory with all four font files: an Hzk16 file holding
// 中 and 文, and the three small fonts with a few set pixels.
void writeFixtureFonts(const std::filesystem::path& directory);

// Types a text into a widget as an input method commits it (the way Chinese
// characters reach a text box).
void typeText(QWidget* widget, const QString& text);

// Runs dotmold-cli (path in DOTMOLD_CLI) and returns its standard output.
QByteArray runCli(const QStringList& arguments, int* exitCode = nullptr);

// The window under test with its own application directory, and the small
// helpers the test classes drive it with (controls found by objectName).
class WindowDriver {
  protected:
    std::unique_ptr<TempDir> directory_;
    std::unique_ptr<Form1> window_;

    template <typename T = QWidget>
    T* control(const char* name) const {
        T* found = window_->findChild<T*>(QString::fromUtf8(name));
        if (!found) qFatal("no control %s", name);
        return found;
    }
    QPlainTextEdit* box(const char* name) const { return control<QPlainTextEdit>(name); }
    // The window's own workspace: each window under test starts with a fresh one.
    const Workspace& workspace() const { return window_->workspace(); }
    QPushButton* button(const char* name) const { return control<QPushButton>(name); }
    QByteArray text(const char* name) const {
        return QByteArray::fromStdString(readBox(*box(name)));
    }
    void setText(const char* name, const QByteArray& content) {
        replaceBox(*box(name), content.toStdString());
    }
    static QString focused() {
        QWidget* focus = QApplication::focusWidget();
        return focus ? focus->objectName() : QString();
    }
    static void pressKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(static_cast<QWidget*>(nullptr), key, modifiers);
    }
    void focusOn(const char* name) {
        control(name)->setFocus(Qt::TabFocusReason);
        QCOMPARE(focused(), QString::fromUtf8(name));
    }
};

}  // namespace dotmold::testing
