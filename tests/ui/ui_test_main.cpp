#include <QApplication>
#include <QtTest>

#include "ui/fonts.h"
#include "ui_fixture.h"

// Runs every test class of the window; any failure reaches the exit status.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    dotmold::setUpFonts();
    int failures = 0;
    for (const dotmold::testing::TestFactory& create : dotmold::testing::uiTests()) {
        std::unique_ptr<QObject> test = create();
        failures += QTest::qExec(test.get(), argc, argv);
    }
    return failures == 0 ? 0 : 1;
}
