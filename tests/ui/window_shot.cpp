// Shows the window with the font data of an application directory, presses
// Command1 for the sample text and saves what the screen shows of the window.
// Usage: dotmold_window_shot APPLICATION_DIRECTORY OUTPUT.png
#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QtTest>
#include <cstdio>

#include "ui/fonts.h"
#include "ui/main_window.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s APPLICATION_DIRECTORY OUTPUT.png\n", argv[0]);
        return 2;
    }
    dotmold::setUpFonts();
    dotmold::Form1 window{std::filesystem::path(argv[1])};
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) return 1;
    window.findChild<QPushButton*>(QStringLiteral("Command1"))->click();
    QTest::qWait(500);
    const QPixmap picture = window.screen()->grabWindow(window.winId());
    if (!picture.save(QFile::decodeName(argv[2]), "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
