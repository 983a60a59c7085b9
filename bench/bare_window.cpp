// The references for the window's start-up time: a bare Qt window of a given
// fixed size and nothing in it, or with one label showing a text in the
// application's default font (what any Qt window that shows Chinese text
// pays: fontconfig's configuration, a font and its glyphs).
// Usage: bare_window WIDTH HEIGHT [TEXT]

#include <QApplication>
#include <QLabel>
#include <QWidget>
#include <cstdlib>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    if (argc != 3 && argc != 4) return 2;
    QWidget window;
    window.setFixedSize(std::atoi(argv[1]), std::atoi(argv[2]));
    if (argc == 4) (new QLabel(QString::fromUtf8(argv[3]), &window))->move(10, 10);
    window.show();
    return QApplication::exec();
}
