#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <cstdio>
#include <vector>

#include "ui/fonts.h"
#include "ui_fixture.h"

namespace {

// The exit status ctest reads as "skipped" (SKIP_RETURN_CODE in CMakeLists.txt).
constexpr int kSkipped = 77;

// How many functions Qt Test skipped, from its plain-text log: Qt Test's own
// result counts them as passed.
int skipsIn(const QString& log) {
    QFile file(log);
    if (!file.open(QIODevice::ReadOnly)) return 0;
    int skips = 0;
    while (!file.atEnd()) {
        if (file.readLine().startsWith("SKIP   :")) ++skips;
    }
    return skips;
}

}  // namespace

// Runs every test class of the window, or with a class name as its first
// argument that class alone (the rest going to Qt Test). Any failure reaches
// the exit status; a class in which a function skipped, and none failed, ends
// with the status ctest shows as skipped, so a skip is never counted a pass.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    dotmold::setUpFonts();
    const bool oneClass = argc > 1 && argv[1][0] != '-';
    const QByteArray chosen = oneClass ? QByteArray(argv[1]) : QByteArray();
    std::vector<char*> arguments(argv, argv + argc);
    if (oneClass) arguments.erase(arguments.begin() + 1);
    QTemporaryDir logs;
    int failures = 0;
    int skips = 0;
    int run = 0;
    for (const dotmold::testing::TestFactory& create : dotmold::testing::uiTests()) {
        std::unique_ptr<QObject> test = create();
        const QByteArray name = test->metaObject()->className();  // with its namespace
        if (oneClass && name != chosen && !name.endsWith("::" + chosen)) continue;
        ++run;
        const QString log = logs.filePath(QString::number(run) + ".txt");
        QByteArray toFile = (log + ",txt").toLocal8Bit();
        QByteArray toScreen("-,txt");
        QByteArray output("-o");
        std::vector<char*> withLogs = arguments;
        for (char* extra : {output.data(), toFile.data(), output.data(), toScreen.data()})
            withLogs.push_back(extra);
        failures += QTest::qExec(test.get(), static_cast<int>(withLogs.size()), withLogs.data());
        skips += skipsIn(log);
    }
    if (run == 0) {
        std::fprintf(stderr, "no test class %s\n", chosen.constData());
        return 1;
    }
    if (failures != 0) return 1;
    if (skips != 0) {
        std::fprintf(stderr, "%d test function(s) skipped: see the SKIP lines above\n", skips);
        return kSkipped;
    }
    return 0;
}
