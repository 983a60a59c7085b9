// A seeded monkey on the window: 10,000 random mouse clicks (left and right),
// key presses, typing and option changes. After every event the workspace
// must match the option controls, and Text2 must hold what the user typed:
// no command changes it. Messages are answered at once through the message
// box's test hook. The seed is printed; DOTMOLD_MONKEY_SEED replays a run and
// DOTMOLD_MONKEY_EVENTS changes the number of events.

#include <unistd.h>
#include <QApplication>
#include <QCheckBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>
#include <random>
#include <string>

#include "generators/workspace.h"
#include "ui/fonts.h"
#include "ui/main_window.h"
#include "ui/message_box.h"
#include "ui/text_box_adapter.h"
#include "ui_fixture.h"

namespace dotmold::testing {
namespace {

// A directory for the fixture fonts and the images the presses write; in
// memory when /dev/shm can be had, since the library press syncs its image.
class ScratchDir {
  public:
    ScratchDir() {
        const bool shm = ::access("/dev/shm", W_OK) == 0;
        std::string pattern =
            ((shm ? std::filesystem::path("/dev/shm") : std::filesystem::temp_directory_path()) /
             "dotmold-monkey-XXXXXX")
                .string();
        // On failure path_ stays empty, which the test checks before it starts and the destructor
        // takes as nothing to remove.
        if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
    }
    ~ScratchDir() {
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

// Typed into the boxes: Chinese characters (through the input method), ASCII,
// digits for the numbered glyph, blanks and line breaks that commands refuse.
const char* const kTypings[] = {"中", "文", "中文", "点阵", "12", "0", "76", "0.5", "A", " ", "齄"};

// Holds the window and what is remembered of Check1 between events. The one test slot loops over
// randomEvent, which acts on a control, and checkWorkspace, which compares the controls with the
// workspace afterwards.
class MonkeyTest : public QObject {
    Q_OBJECT

  private slots:
    void randomEventsKeepTheWindowConsistent();

  private:
    // Looks a control up by object name and type. A missing one ends the whole program through
    // qFatal, so callers use the pointer without a check.
    template <typename T>
    T* child(const char* name) {
        T* found = window_->findChild<T*>(QString::fromLatin1(name));
        if (found == nullptr) qFatal("no control %s", name);
        return found;
    }
    std::string text(const char* box) { return readBox(*child<QPlainTextEdit>(box)); }
    // One random event; returns whether it was the user editing Text2.
    bool randomEvent(std::mt19937& random, QString& description);
    void checkWorkspace(const QString& after);

    std::unique_ptr<Form1> window_;
    // Turns true at the first change of Check1 and stays so. lastCheck1_ starts false, so a box
    // ticked from the start would count as changed.
    bool check1Touched_ = false;
    bool lastCheck1_ = false;
};

// Draws one of ten cases: three in ten are left clicks, one another mouse button, three Space or
// Enter on a control, and one each typing, an editing key, and Tab moves. The description is
// filled in before the final action, so a failure can name it.
bool MonkeyTest::randomEvent(std::mt19937& random, QString& description) {
    // Gives 0 to n - 1; n must be above zero. The modulo is used on the raw mt19937 output, which
    // the standard fixes, so a seed gives the same draws with any library. Adding, removing or
    // reordering a draw changes what existing seeds replay.
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    // The order matters: the right and middle clicks below draw from the first seven entries, the
    // Command names, and so never hit an option or check box.
    static const char* const kMouseTargets[] = {"Command1", "Command2", "Command3", "Command5",
                                                "Command6", "Command7", "Command8", "Option1",
                                                "Option2",  "Check1",   "Check2"};
    static const char* const kKeyTargets[] = {"Command1", "Command3", "Command4", "Command5",
                                              "Command6", "Command7", "Command8", "Option1",
                                              "Option2",  "Check1",   "Check2"};
    // Text2 is listed three times, so it gets three in five of these events.
    static const char* const kBoxes[] = {"Text2", "Text2", "Text2", "Text3", "Text4"};
    switch (pick(10)) {
        case 0:
        case 1:
        case 2: {
            const char* name = kMouseTargets[pick(std::size(kMouseTargets))];
            description = QStringLiteral("left click on %1").arg(name);
            QTest::mouseClick(child<QWidget>(name), Qt::LeftButton);
            return false;
        }
        case 3: {
            const char* name = kMouseTargets[pick(7)];
            const Qt::MouseButton button = pick(2) == 0 ? Qt::RightButton : Qt::MiddleButton;
            description = QStringLiteral("right or middle click on %1").arg(name);
            QTest::mouseClick(child<QWidget>(name), button);
            return false;
        }
        case 4:
        case 5:
        case 6: {
            const char* name = kKeyTargets[pick(std::size(kKeyTargets))];
            const Qt::Key key = pick(2) == 0 ? Qt::Key_Space : Qt::Key_Return;
            description =
                QStringLiteral("%1 on %2").arg(key == Qt::Key_Space ? "space" : "Enter", name);
            QTest::keyClick(child<QWidget>(name), key);
            return false;
        }
        case 7: {
            const char* name = kBoxes[pick(std::size(kBoxes))];
            const QString typed = QString::fromUtf8(kTypings[pick(std::size(kTypings))]);
            description = QStringLiteral("typing %1 into %2").arg(typed, name);
            QPlainTextEdit* box = child<QPlainTextEdit>(name);
            box->moveCursor(pick(2) == 0 ? QTextCursor::End : QTextCursor::Start);
            // The first character decides for the whole string: "0.5" goes in as key clicks, "中文"
            // through typeText. An entry in kTypings must therefore not be empty or mix the two
            // kinds.
            if (typed.at(0).unicode() < 0x80) {
                QTest::keyClicks(box, typed);
            } else {
                typeText(box, typed);
            }
            return std::string(name) == "Text2";
        }
        case 8: {
            const char* name = kBoxes[pick(std::size(kBoxes))];
            const int choice = pick(3);
            QPlainTextEdit* box = child<QPlainTextEdit>(name);
            // With the cursor at the end, Return adds a line and Backspace removes the last
            // character. Home changes no text, but still counts as an edit of Text2, which only
            // skips one comparison.
            box->moveCursor(QTextCursor::End);
            const Qt::Key key = choice == 0   ? Qt::Key_Return
                                : choice == 1 ? Qt::Key_Backspace
                                              : Qt::Key_Home;
            description = QStringLiteral("key %1 in %2").arg(int(key)).arg(name);
            QTest::keyClick(box, key);
            return std::string(name) == "Text2";
        }
        default: {
            // Moves the keyboard focus and presses the control that gets it.
            QWidget* from = child<QWidget>(kKeyTargets[pick(std::size(kKeyTargets))]);
            from->setFocus(Qt::OtherFocusReason);
            const int steps = 1 + pick(4);
            // The focus is looked up again for each key, since a Tab can move it; with no focus
            // the key goes to the starting control.
            for (int i = 0; i < steps; ++i)
                QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : from,
                                Qt::Key_Tab);
            QWidget* focused = QApplication::focusWidget();
            description = QStringLiteral("Tab %1 times, then space on %2")
                              .arg(steps)
                              .arg(focused ? focused->objectName() : QStringLiteral("nothing"));
            if (focused == nullptr) return false;
            const bool isTextBox = qobject_cast<QPlainTextEdit*>(focused) != nullptr;
            QTest::keyClick(focused, Qt::Key_Space);
            // A space that lands in Text2 is typed text, so the caller must not expect the old
            // contents.
            return isTextBox && focused->objectName() == QLatin1String("Text2");
        }
    }
}

// Must run after each event, because it notices a change of Check1 only by comparing with the
// previous call.
void MonkeyTest::checkWorkspace(const QString& after) {
    const Workspace& ws = window_->workspace();
    const bool horizontal = child<QRadioButton>("Option1")->isChecked();
    const bool check1 = child<QCheckBox>("Check1")->isChecked();
    if (check1 != lastCheck1_) check1Touched_ = true;
    lastCheck1_ = check1;
    // The suffix has three states. It is empty until Check1 first changes, then follows the box:
    // ticking gives kReverseTickedSuffix, and unticking gives kReverseClearedSuffix, not the empty
    // text again.
    const std::string suffix = !check1Touched_ ? ""
                               : check1        ? kReverseTickedSuffix
                                               : kReverseClearedSuffix;
    const QByteArray where = after.toUtf8();
    // Exactly one of the two options must be on; both or neither fails here.
    QVERIFY2(horizontal != child<QRadioButton>("Option2")->isChecked(), where);
    QVERIFY2(ws.horizontalScan == horizontal, where);
    QVERIFY2(ws.modeLabel == (horizontal ? kHorizontalLabel : kVerticalLabel), where);
    QVERIFY2(ws.byteReverse == check1, where);
    QVERIFY2(ws.reverseSuffix == suffix, where);
    QVERIFY2(ws.writeBin == child<QCheckBox>("Check2")->isChecked(), where);
}

// Each round copies the three boxes, sends one event and compares. The fonts are written before
// the window is built on their directory, and the window must be exposed before events are sent.
void MonkeyTest::randomEventsKeepTheWindowConsistent() {
    ScratchDir dir;
    QVERIFY(!dir.path().empty());
    writeFixtureFonts(dir.path());
    window_ = std::make_unique<Form1>(dir.path());
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));

    const unsigned seed = qEnvironmentVariableIsSet("DOTMOLD_MONKEY_SEED")
                              ? qEnvironmentVariableIntValue("DOTMOLD_MONKEY_SEED")
                              : 20'240'611u;
    const int events = qEnvironmentVariableIsSet("DOTMOLD_MONKEY_EVENTS")
                           ? qEnvironmentVariableIntValue("DOTMOLD_MONKEY_EVENTS")
                           : 10'000;
    // Printed before the first event, so the seed is known even when the run crashes.
    qInfo("monkey seed %u, %d events", seed, events);
    std::mt19937 random(seed);
    WindowMessageBox::clearShownTexts();
    int messages = 0;
    for (int i = 0; i < events; ++i) {
        const std::string text2 = text("Text2");
        const std::string text3 = text("Text3");
        const std::string text4 = text("Text4");
        const qsizetype shownBefore = WindowMessageBox::shownTexts().size();
        // Set before the event, as a message can open while the press is still being handled.
        WindowMessageBox::setNextAnswer(QMessageBox::Ok);
        QString description;
        const bool editsText2 = randomEvent(random, description);
        // Names the failing step and how to replay it, for example "event 41 (seed 20240611): left
        // click on Command1".
        const QString after =
            QStringLiteral("event %1 (seed %2): %3").arg(i).arg(seed).arg(description);

        checkWorkspace(after);
        // QVERIFY2 returns only from the function it stands in, so a failure inside checkWorkspace
        // has to stop the loop here.
        if (QTest::currentTestFailed()) return;
        if (!editsText2) QVERIFY2(text("Text2") == text2, after.toUtf8());
        // The list of shown texts grows over the run, so the difference in size tells how many
        // messages this event opened. One event may open at most one.
        const qsizetype shown = WindowMessageBox::shownTexts().size() - shownBefore;
        QVERIFY2(shown <= 1, after.toUtf8());
        // A refused press changes no box (the refusing commands have no mouse-press action).
        if (shown == 1) {
            ++messages;
            QVERIFY2(text("Text3") == text3 && text("Text4") == text4, after.toUtf8());
        }
        QVERIFY2(QApplication::activeModalWidget() == nullptr, after.toUtf8());
        // The result and status boxes are cleared now and then, as a user would.
        if (text("Text3").size() > 200'000 || text("Text4").size() > 200'000) {
            // Comes after the checks, and the next round takes new copies, so this clearing is not
            // mistaken for an effect of a random event. It also bounds the text that is copied
            // each round.
            QTest::mouseClick(child<QWidget>("Command3"), Qt::LeftButton);
        }
    }
    qInfo("%d messages answered", messages);
}

}  // namespace
}  // namespace dotmold::testing

int main(int argc, char** argv) {
    // QApplication picks its platform plugin when it is built, so this must come first. A value
    // already set wins, which lets the run be watched on a real display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    dotmold::setUpFonts();
    // Declared after the application, so the test and the window it owns are destroyed before it,
    // as Qt widgets need.
    dotmold::testing::MonkeyTest test;
    // qExec returns the number of failures. An exit status keeps only eight bits, so 256 would
    // read as 0 without this mapping.
    return QTest::qExec(&test, argc, argv) == 0 ? 0 : 1;
}

#include "monkey_test.moc"
