#include <QApplication>
#include <QtTest>
#include <cstdio>
#include <vector>

#include "ui/fonts.h"
#include "ui_fixture.h"

// Runs every test class of the window, or with a class name as its first
// argument that class alone (the rest going to Qt Test); any failure reaches
// the exit status.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    dotmold::setUpFonts();
    const bool oneClass = argc > 1 && argv[1][0] != '-';
    const QByteArray chosen = oneClass ? QByteArray(argv[1]) : QByteArray();
    std::vector<char*> arguments(argv, argv + argc);
    if (oneClass) arguments.erase(arguments.begin() + 1);
    int failures = 0;
    int run = 0;
    for (const dotmold::testing::TestFactory& create : dotmold::testing::uiTests()) {
        std::unique_ptr<QObject> test = create();
        const QByteArray name = test->metaObject()->className();  // with its namespace
        if (oneClass && name != chosen && !name.endsWith("::" + chosen)) continue;
        ++run;
        failures += QTest::qExec(test.get(), static_cast<int>(arguments.size()), arguments.data());
    }
    if (run == 0) {
        std::fprintf(stderr, "no test class %s\n", chosen.constData());
        return 1;
    }
    return failures == 0 ? 0 : 1;
}
