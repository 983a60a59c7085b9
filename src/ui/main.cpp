#include <QApplication>
#include <QFile>
#include <filesystem>
#include <iostream>
#include <string>

#include "core/application_directory.h"
#include "core/version.h"
#include "ui/fonts.h"
#include "ui/main_window.h"
#include "ui/message_box.h"

namespace {

// The directory that holds the executable: font files are read from it and
// images are written to it.
std::filesystem::path applicationDirectory() {
    return std::filesystem::path(
        QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString());
}

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("dotmold"));
    QApplication::setApplicationVersion(QString::fromLatin1(dotmold::dotmoldVersion()));
    QApplication::setDesktopFileName(QStringLiteral("dotmold"));
    dotmold::setUpFonts();

    const dotmold::Expected<std::filesystem::path> directory =
        dotmold::resolveApplicationDirectory(applicationDirectory());
    if (!directory) {
        // Without its per-user directory an installed window would have to
        // write into the package's files: it says why and does not open.
        std::cerr << "dotmold: " << directory.message() << '\n';
        dotmold::WindowMessageBox(nullptr).showMessage(directory.message());
        return 1;
    }
    dotmold::Form1 window(*directory);
    window.show();
    return QApplication::exec();
}
