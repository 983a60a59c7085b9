// Shows the workbench with a text in a font at a cell size, waits for its
// glyphs and saves what the screen shows of the window.
// Usage: dotmold_workbench_shot APPLICATION_DIRECTORY FONT SIZE TEXT OUTPUT.png
#include <QApplication>
#include <QFile>
#include <QScreen>
#include <QSettings>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest>
#include <cstdio>

#include "ui/fonts.h"
#include "ui/workbench/workbench_window.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    if (argc != 6) {
        std::fprintf(stderr, "usage: %s APPLICATION_DIRECTORY FONT SIZE TEXT OUTPUT.png\n",
                     argv[0]);
        return 2;
    }
    // Remembered settings of the user must not change the picture.
    QTemporaryDir settings;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    QSettings::setDefaultFormat(QSettings::NativeFormat);
    dotmold::setUpFonts();

    const dotmold::Expected<dotmold::CellSize> size = dotmold::parseCellSize(argv[3]);
    if (!size) {
        std::fprintf(stderr, "%s\n", size.message().c_str());
        return 2;
    }
    dotmold::workbench::WorkbenchWindow window{std::filesystem::path(argv[1])};
    dotmold::workbench::WorkbenchStart start;
    start.text = QString::fromUtf8(argv[4]);
    start.font = QString::fromUtf8(argv[2]);
    start.size = *size;
    start.layout = dotmold::layoutOf(dotmold::GlyphOrder::ColumnLsb);
    window.start(start);
    // Small enough that whole 24-pixel glyphs fit the preview.
    window.findChild<QSpinBox*>(QStringLiteral("zoom"))->setValue(7);
    window.resize(1010, 750);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) return 1;
    QTest::qWait(200);
    if (!QTest::qWaitFor([&] { return !window.isBusy(); }, 20000)) return 1;
    if (!window.error().isEmpty()) {
        std::fprintf(stderr, "%s\n", window.error().toUtf8().constData());
        return 1;
    }
    QTest::qWait(300);
    const QPixmap picture = window.screen()->grabWindow(window.winId());
    if (!picture.save(QFile::decodeName(argv[5]), "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", argv[5]);
        return 1;
    }
    return 0;
}
