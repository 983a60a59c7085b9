#include <QApplication>
#include <QFile>
#include <filesystem>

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

    dotmold::Form1 window(dotmold::resolveApplicationDirectory(applicationDirectory()));
    window.show();
    return QApplication::exec();
}
